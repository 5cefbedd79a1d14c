#pragma once
// What the main design window opens or calls but later work provides: the windows it opens
// (catchment tool, input dialogs, result sheets, report viewer, quantity sheet, password and
// help windows), the calculation behind its Calculate button and its workspace commands. Until
// a part provides the real one, a small stand-in says plainly that it is not available yet.
//
// The windows are reached by name through LinkedWindow, so that a part built on top of the
// design input (the hydraulic design, the report, the catchment tool) can install its window
// at start-up without this library depending on it:
//
//   design_input::ProvideWindow("frmOFL", [] () -> formkit::Form& {
//     return formkit::Forms::Get<hydraulics::FrmOFL>();
//   });
//   design_input::LinkedWindow("frmOFL").Show();   // the installed window, else the stand-in

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/formkit/form.h"

namespace pontivo::design_input {

class FrmData;

using WindowGetter = std::function<formkit::Form&()>;

// Installs the window that answers to `name` (replacing the stand-in). An empty getter puts
// the stand-in back.
void ProvideWindow(std::string name, WindowGetter get);

// The window of that name: the installed one, else its stand-in. Raises std::out_of_range for
// a name that is neither installed nor one of the stand-ins below.
formkit::Form& LinkedWindow(std::string_view name);

// The names that have a stand-in: frmMainCatchment, frmStream, frmFormulas, frmHGrade2,
// frmSilt, frmSurface, frmGrge, frmOFL, frmScore, frmQty, frmReports, frmPwd, frmHelp.
std::vector<std::string> StandInWindowNames();

// A stand-in window: its caption, one line saying that it is not available yet, and one button
// that closes it as the real window's own button does (hides it or unloads it).
class StandInWindow : public formkit::Form {
 public:
  struct Description {
    const char* name;
    const char* caption;
    const char* what;         // "sheet", "dialog", "window"...
    const char* button;       // control name of the closing button
    const char* button_text;  // its caption
    bool hides;               // the button hides the window (it stays loaded) instead of unloading
    const char* text_box;     // a hidden, empty text box that callers read, or nullptr
  };

  explicit StandInWindow(const Description& d) : Form(d.name), d_(d) {}
  const Description& Describe() const { return d_; }

 private:
  void Build() override;
  Description d_;
};

// The Click of cmdCal: the calculation, which the hydraulic design installs at start-up. Until
// one is installed (or after an empty one) the button says that it is not available.
void SetCalculateHandler(std::function<void()> handler);

// The Click of cmdDraw (the general arrangement drawing), of cmdConect (the connection to the
// project drawing) and of cmdExport (the report export), which the drawing and the report
// install at start-up. Until one is installed (or after an empty one) the button says that it
// is not available.
void SetDrawHandler(std::function<void()> handler);
void SetCadConnectHandler(std::function<void()> handler);
void SetExportHandler(std::function<void()> handler);

// What FrmData::Shw does: rebuild the hydraulic calculation report in rtbRes and colour the lamp
// shpSign. The report installs it at start-up; until then (or after an empty one) Shw leaves the
// report box and the lamp as they are.
void SetReportBuilder(std::function<void(FrmData&)> build);

// The design window's workspace commands (Exit, New/Open, Password, Backup, Help), which the
// project workspace attaches over the stand-ins at every load of the window. Until one is set
// (or after an empty one) the stand-ins answer.
void SetWorkspaceCommands(std::function<void(formkit::Form&)> attach);

}  // namespace pontivo::design_input
