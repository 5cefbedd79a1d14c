#pragma once
// The closing views of the Draw run: the double frame round everything drawn, the name of work
// with the hydraulics table above it, the stream longitudinal section, and the name plate,
// material table and general notes.

#include <array>
#include <string>
#include <vector>

#include "arrangement_drawing/sheet_layout.h"

namespace pontivo::design_input {
class FrmData;
}

namespace pontivo::arrangement_drawing {

// The block the name plate is inserted from; the drawing provides it.
inline constexpr const char* kNamePlateBlock = "QuorvelNPlate";

// Font file the current text style takes when set and present (empty: the style is left as it
// is).
std::string& TitleFontFile();

// The text of a "Name of Work:" paragraph text of the given height and width: the name typed in
// the design window, broken into the lines it is written in (cad::WrapAtWords).
std::string NameOfWork(design_input::FrmData& f, double height, double width);

// The title column over the inner frame's lower right corner, from the bottom up: the name
// plate, the "Name of Work:" paragraph text and the hydraulics table, each clear of the one
// below it; the column grows with the name and the table. Heights are above the corner.
struct TitleColumn {
  double width = 0;      // how far left of the corner it reaches
  double name_top = 0;   // the name of work's insertion point (its upper left corner)
  double table_top = 0;  // the hydraulics table's insertion point (its upper left corner)
  double height = 0;     // its top
};
// Measured from the name plate's block, the name of work and the hydraulics table.
TitleColumn MeasureTitleColumn(design_input::FrmData& f);

// Frame (inner and outer) from the extents gPt2/gPt3, the "Name of Work:" paragraph text and the
// hydraulics table above it (the title column), and the text style's font. Adds 5 to the x of
// gPt3.
void DrawFrameAndTitles(design_input::FrmData& f);

// One data row of the gradient grid: up-stream chainage and level, down-stream chainage and
// level (leading-number values of columns 1 to 4).
struct BedRow {
  double u = 0;
  double gu = 0;
  double d = 0;
  double gd = 0;
};

// The data rows of the gradient dialog frmHGrade2's grid (none for fewer than two). The dialog
// is shown for its grid and unloaded again in every case; gPtCount takes the number of rows.
std::vector<BedRow> ReadStreamBed();

// The stream longitudinal section of the rows, at x = chainage / 10 - 100 and its true levels
// (the sheet layout moves it afterwards), with its level table, level scale, title, scale texts
// and a second "Name of Work:" paragraph text. Nothing is drawn for fewer than two data rows or
// when no level is non-zero.
void DrawStreamLSection(design_input::FrmData& f, const std::vector<BedRow>& rows);
// The same from the gradient dialog's grid.
void DrawStreamLSection(design_input::FrmData& f);

// Where the run puts what it adds round the views. The name plate stands at the inner frame's
// lower right corner with the name of work and the hydraulics table above it (the title
// column); the stream longitudinal section, the material table and the general notes take
// free space beside the views, none of them right of or below the title column, so that the
// frame round everything keeps the name plate in its corner.
struct SheetPlacement {
  double section_dx = 0, section_dy = 0;  // the section's move from where its levels put it
  std::array<double, 2> material{};       // upper left corner of the material table
  std::array<double, 2> notes{};          // the point the general notes go down from
  std::array<double, 2> corner{};         // the inner frame's lower right corner
};

// Lays the sheet out round the views drawn from entity `drawn_from` on up to the stream
// section, which was drawn last (entities section_from to section_to, end excluded) where its
// chainages and levels put it, and sets the extents gPt2 and gPt3 so that the frame
// (DrawFrameAndTitles) encloses the views and everything placed, its lower right corner at the
// name plate. The section's move is measured from what it drew.
SheetPlacement LayOutSheet(int drawn_from, int section_from, int section_to);

// Name plate at the inner frame's lower right corner (none when the drawing has no such block),
// then the material table and the general notes where the placement puts them.
void PlaceNamePlateAndTables(const SheetPlacement& placed);

}  // namespace pontivo::arrangement_drawing
