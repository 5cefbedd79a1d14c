#pragma once
// The Draw run: the Click of the design window's Draw button. It checks the return walls,
// connects to the project drawing, prepares the drawing context and draws the general
// arrangement drawing view by view, then saves the drawing. From the connection on, a statement
// that fails is skipped silently (skip.h); only the CAD link's own routines report their
// failures.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pontivo::cad {
class Block;
}

namespace pontivo::design_input {
class FrmData;
}

namespace pontivo::arrangement_drawing {

// Installs the run behind cmdDraw (design_input::SetDrawHandler).
void InstallDrawing();

// The box round the vertices of the polylines and lines of the space from entity `from` on.
struct DrawnBox {
  double min_x, min_y, max_x, max_y;
};
// Raises 5 when there are no polylines or lines from `from` on.
DrawnBox DrawnExtents(const cad::Block& space, int from);

// The lowest y of the polylines and lines of the space from entity `from` on (the lower extent
// of a box culvert's plan); raises 5 when there are none.
double LowestY(const cad::Block& space, int from);

// Widens the drawing extents gPt2 (lower left) and gPt3 (upper right) so that they take in
// every polyline and line of the space from entity `from` on; never narrows them. The frame
// drawn from the extents then encloses every view, whatever its skew or type.
void TakeInDrawn(const cad::Block& space, int from);

// The run on the design window.
void RunDraw(design_input::FrmData& f);

// What the last run drew, view by view: the entities of the model space (index ranges, end
// excluded) each view consists of, in drawing order; and what a layout step could not do (a
// view or label left where no clear place was found), one line each.
struct SheetView {
  std::string name;
  std::vector<std::pair<int, int>> ranges;
};
struct SheetRecord {
  std::vector<SheetView> views;
  std::vector<std::string> gave_up;
};
SheetRecord& LastSheet();
// View names of the record.
inline constexpr const char* kViewElevation = "elevation";
inline constexpr const char* kViewLevelTable = "level table";
inline constexpr const char* kViewSide = "side view";
inline constexpr const char* kViewPlan = "foundation plan";
inline constexpr const char* kViewFrame = "frame";
inline constexpr const char* kViewTitleColumn = "title column";
inline constexpr const char* kViewSection = "stream section";
inline constexpr const char* kViewMaterial = "material table";
inline constexpr const char* kViewNotes = "general notes";

// The box-return defaults the run writes into the window before it draws: txtNCell "2" and
// txtHCell "3.2" when their value is 0, and the return walls derived from them
// (design_input/return_walls.h). The window's rules have derived them already as they were
// typed, so this finds nothing to change.
void ApplyBoxReturnDefaults(design_input::FrmData& f);

// The message shown when Draw is pressed before a Calculate has completed.
inline constexpr const char* kCalculateFirst = "1st Press Calculate Button...";
inline constexpr const char* kNotConnected = "CAD not Connected...";
// A project folder without a drawing that may not be written: the template is not copied.
inline constexpr const char* kFolderReadOnly =
    "The project folder cannot be written, so the drawing cannot be made there: ";

}  // namespace pontivo::arrangement_drawing
