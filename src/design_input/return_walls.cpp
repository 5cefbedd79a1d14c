/*
 * Reads the return-wall boxes into a plain struct, runs the rules on that copy, and writes back
 * the texts that differ. The rules themselves touch no control, so they can run without a window.
 * One shared flag, raised by the guard object, keeps the rules from re-entering while boxes are
 * being filled.
 */
#include "design_input/return_walls.h"

#include <span>
#include <utility>

#include "design_input/frm_data.h"
#include "platform/formkit/controls.h"
#include "platform/vb/number.h"

namespace pontivo::design_input {

namespace {

// Set while the rules are held, and while the derivation writes into the window.
bool& Held() {
  // A single flag for the whole process: holding the rules for one window holds them for every
  // other.
  static bool held = false;
  return held;
}

struct Copy {
  int target;
  int source;
};

// The mirror copies in their order.
constexpr Copy kBothMirrors[] = {{1, 0}, {4, 0}, {5, 0}, {3, 2}, {6, 2}, {7, 2}};
// In each table no target is also a source, so the order of copies cannot change the result.
constexpr Copy kUpToDown[] = {{4, 0}, {6, 2}, {5, 1}, {7, 3}};
constexpr Copy kLeftToRight[] = {{1, 0}, {3, 2}, {5, 4}, {7, 6}};

std::span<const Copy> MirrorCopies(bool left_to_right, bool up_to_down) {
  if (left_to_right && up_to_down) return kBothMirrors;
  if (up_to_down) return kUpToDown;
  if (left_to_right) return kLeftToRight;
  return {};
}

constexpr int kBoxReturnHeights[] = {2, 3, 6, 7};

}  // namespace

ReturnWallInputs DerivedReturnWalls(ReturnWallInputs in) {
  if (vb::Val(in.cells) == 0) in.cells = kBoxReturnDefaultCells;
  if (vb::Val(in.cell_height) == 0) in.cell_height = kBoxReturnDefaultCellHeight;
  if (in.box_return) {
    // Int drops a fraction of a cell: "2.7" counts as 2, giving 2 x 2.74 + 1.22 = 6.7.
    const double length = vb::Int(vb::Val(in.cells)) * 2.74 + 2 * 0.61;
    in.walls[0] = in.walls[1] = vb::CStr(length);
    for (int i : kBoxReturnHeights) in.walls[static_cast<std::size_t>(i)] = in.cell_height;
  }
  // Runs after the box-return sizes so that the copies carry them: with only up-to-down ticked,
  // wall 4 also becomes "6.7".
  for (const Copy& c : MirrorCopies(in.mirror_left_to_right, in.mirror_up_to_down)) {
    in.walls[static_cast<std::size_t>(c.target)] = in.walls[static_cast<std::size_t>(c.source)];
  }
  return in;
}

ReturnWallInputs ReturnWallsOf(FrmData& f) {
  ReturnWallInputs in;
  for (int i = 0; i < 8; ++i) in.walls[static_cast<std::size_t>(i)] = f.Txt("txtRW", i).Text();
  in.cells = f.Txt("txtNCell").Text();
  in.cell_height = f.Txt("txtHCell").Text();
  in.box_return = f.Opt("optReturn", 1).Value();
  in.mirror_left_to_right = f.Chk("chkMirLtoR").Value() == formkit::CheckBox::kChecked;
  in.mirror_up_to_down = f.Chk("chkMirUtoD").Value() == formkit::CheckBox::kChecked;
  return in;
}

void DeriveReturnWalls(FrmData& f) {
  if (Held()) return;
  // SetText below can raise a rule that calls back here; the flag makes that call return at once.
  const ReturnWallRulesHeld writing;
  const ReturnWallInputs derived = DerivedReturnWalls(ReturnWallsOf(f));
  // Only a text that differs is written: writing a box puts its caret at the start, which
  // would upset the engineer typing into it.
  auto write = [](formkit::TextBox& box, const std::string& text) {
    if (box.Text() != text) box.SetText(text);
  };
  for (int i = 0; i < 8; ++i) write(f.Txt("txtRW", i), derived.walls[static_cast<std::size_t>(i)]);
  for (auto [name, text] :
       {std::pair{"txtNCell", &derived.cells}, std::pair{"txtHCell", &derived.cell_height}}) {
    formkit::TextBox& box = f.Txt(name);
    if (!box.HasFocus()) write(box, *text);
  }
}

void PutBackThenDeriveReturnWalls(FrmData& f, const std::function<void()>& put_back) {
  {
    // This scope must close before the Raise, or the derivation would find the rules still held.
    // If put_back throws, the hold is released and the Raise skipped.
    const ReturnWallRulesHeld held;
    put_back();
  }
  f.Txt("txtRW", 0).Raise(formkit::Event::kChange);
}

// The earlier state is saved before the flag is set, so an inner guard's end leaves an outer hold
// in force.
ReturnWallRulesHeld::ReturnWallRulesHeld() : was_held_(Held()) { Held() = true; }

ReturnWallRulesHeld::~ReturnWallRulesHeld() { Held() = was_held_; }

}  // namespace pontivo::design_input
