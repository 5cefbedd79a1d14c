/*
 * Builds a form with a fixed set of controls and turns what happens to it into text lines that a
 * test can compare. Build creates the controls with their starting values and then attaches
 * handlers, which find the controls again by name. The handlers and the load and unload overrides
 * append to one public log, so its order is the order in which they ran. Two counters tell
 * building from loading, and a flag makes the form refuse to close.
 */
#pragma once
// Small windows used by the window-layer tests. Every handler writes a line to `log`, so a
// test can check which events ran and in which order.

#include <string>
#include <vector>

#include "platform/formkit/form.h"
#include "platform/formkit/forms.h"
#include "platform/vb/error.h"

namespace pontivo::formkit::test {

// A control outside an array passes kNoIndex and gives "Click optA"; index 1 gives "Click
// optA(1)".
inline std::string Tagged(const std::string& event, const std::string& name, int index) {
  return event + " " + name + (index == kNoIndex ? "" : "(" + std::to_string(index) + ")");
}

// A window with one control of most kinds, each handler logging.
class EventForm : public Form {
 public:
  EventForm() : Form("frmEvents") {}
  std::vector<std::string> log;
  int builds = 0;
  int loads = 0;
  bool refuse_unload = false;

 private:
  void Build() override {
    ++builds;
    SetCaption("Events");
    SetClientSize(6000, 4000);
    Add<TextBox>("txtA").Move(120, 120, 1200, 285).SetText("start");
    Add<TextBox>("txtMax").Move(120, 450, 1200, 285).SetMaxLength(3);
    Add<CheckBox>("chkA").Move(1500, 120, 1200, 285).SetCaption("&Check");
    Add<Frame>("fraA").Move(120, 900, 2400, 1200).SetCaption("Group");
    Add<OptionButton>("optA", 0).SetContainer("fraA").Move(120, 240, 1000, 285).SetValue(true);
    Add<OptionButton>("optA", 1).SetContainer("fraA").Move(120, 600, 1000, 285);
    Add<OptionButton>("optOut").Move(2700, 900, 1000, 285).SetValue(true);
    Add<ListBox>("lstA").Move(2700, 1300, 1200, 800).AddItem("one").AddItem("two");
    Add<ComboBox>("cboUnit")
        .Move(4000, 120, 1500, 315)
        .SetStyle(ComboBox::Style::kDropdownList)
        .AddItem("Sq.Miles")
        .AddItem("Hectares");
    Add<ComboBox>("cboFree").Move(4000, 500, 1500, 315).AddItem("7.50").AddItem("10.00");
    // The indexes leave a gap, so the array is sparse. The ones digit picks the column and the
    // tens digit the row: index 12 lands at left 120 + 400 * 2 = 920, top 2300 + 300 = 2600.
    for (int i : {0, 1, 2, 3, 10, 11, 12, 13}) {
      Add<Label>("lblOArea", i).Move(120 + 400 * (i % 10), 2300 + 300 * (i / 10), 350, 255);
    }
    Add<CommandButton>("cmdOK").Move(120, 3400, 1000, 375).SetCaption("OK").SetDefault(true);
    Add<CommandButton>("cmdCancel")
        .Move(1300, 3400, 1000, 375)
        .SetCaption("Cancel")
        .SetCancel(true);
    Add<CommandButton>("cmdFail").Move(2500, 3400, 1000, 375).SetCaption("Fail");
    Add<Timer>("tmrA").SetInterval(1000);

    // Attached after SetText("start") above, so that first text finds no handler here.
    OnChange("txtA", [this] { log.push_back("Change txtA=" + Txt("txtA").Text()); });
    // Digits, the point and backspace (8) pass unchanged. The log line has to come before key = 0,
    // which overwrites the character it reports.
    OnKeyPress("txtA", [this](int& key) {
      if (key >= '0' && key <= '9') return;
      if (key == '.' || key == 8) return;
      log.push_back("discard " + std::string(1, static_cast<char>(key)));
      key = 0;
    });
    OnClick("chkA", [this] { log.push_back("Click chkA=" + std::to_string(Chk("chkA").Value())); });
    OnClick("optA", [this](int i) { log.push_back(Tagged("Click", "optA", i)); });
    OnClick("optOut", [this] { log.push_back("Click optOut"); });
    OnClick("lstA", [this] { log.push_back("Click lstA=" + Lst("lstA").Text()); });
    OnClick("cboUnit", [this] { log.push_back("Click cboUnit=" + Cbo("cboUnit").Text()); });
    OnChange("cboFree", [this] { log.push_back("Change cboFree=" + Cbo("cboFree").Text()); });
    OnClick("lblOArea", [this](int i) { log.push_back(Tagged("Click", "lblOArea", i)); });
    OnClick("cmdOK", [this] { log.push_back("Click cmdOK"); });
    OnClick("cmdCancel", [this] { log.push_back("Click cmdCancel"); });
    // Throws instead of logging, so a click here leaves no line of its own.
    OnClick("cmdFail", [] { throw vb::VbError(53, "File not found"); });
    OnTimer("tmrA", [this] {
      log.push_back("Timer");
      Tmr("tmrA").SetEnabled(false);  // fires once, like a splash delay
    });
  }
  void FormLoad() override {
    ++loads;
    log.push_back("Load");
  }
  // Logs before it looks at the flag, so a refused close leaves its line too.
  void FormQueryUnload(int& cancel, UnloadMode mode) override {
    log.push_back("QueryUnload " + std::to_string(static_cast<int>(mode)));
    if (refuse_unload) cancel = 1;
  }
  void FormUnload(int&) override { log.push_back("Unload"); }
};

}  // namespace pontivo::formkit::test
