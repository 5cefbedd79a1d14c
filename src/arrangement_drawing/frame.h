#pragma once
// The closing views of the Draw run: the double frame round everything drawn, the name of work
// with the hydraulics table above it, the stream longitudinal section, and the name plate,
// material table and general notes.

#include <string>

namespace pontivo::design_input {
class FrmData;
}

namespace pontivo::arrangement_drawing {

// The block the name plate is inserted from; the drawing provides it.
inline constexpr const char* kNamePlateBlock = "QuorvelNPlate";

// Font file the current text style takes when set and present (empty: the style is left as it
// is).
std::string& TitleFontFile();

// Frame (inner and outer) from the extents gPt2/gPt3, the "Name of Work:" paragraph text and the
// hydraulics table above it, and the text style's font. Adds 5 to the x of gPt3.
void DrawFrameAndTitles(design_input::FrmData& f);

// The stream longitudinal section from the grid of the gradient dialog frmHGrade2, at
// x = chainage / 10 - 100 and its true levels, with its level table, level scale, title, scale
// texts and a second "Name of Work:" paragraph text. The dialog is shown for its grid and
// unloaded again in every case. Nothing is drawn for fewer than two data rows or when no level
// is non-zero.
void DrawStreamLSection(design_input::FrmData& f);

// Name plate at the inner frame's lower right corner (none when the drawing has no such block),
// the material table at (20, 20) and the general notes downwards from the name-plate point.
void PlaceNamePlateAndTables();

}  // namespace pontivo::arrangement_drawing
