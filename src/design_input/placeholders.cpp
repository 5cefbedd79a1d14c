// Stand-ins for what later work provides: the windows the main design window opens, the
// procedures it shares with the calculation, its operations that belong to the calculation,
// the report, the grid editing and the project loading, and the handlers of its buttons and
// menu items whose behaviour is not built yet. Each says plainly that it is not available, or
// does nothing where the program's flow only needs it to return.
#include "design_input/placeholders.h"

#include <array>
#include <map>
#include <stdexcept>
#include <utility>

#include "design_input/design_globals.h"
#include "design_input/frm_data.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/host.h"
#include "platform/formkit/prompts.h"

namespace pontivo::design_input {

namespace fk = formkit;

namespace {

constexpr std::array<StandInWindow::Description, 13> kStandIns = {{
    {"frmMainCatchment", "Rivolan - DEM-based watershed delineation", "catchment tool", "cmdClose",
     "Close", false, nullptr},
    {"frmStream", "Stream Data", "dialog", "cmdClose", "Close", false, nullptr},
    {"frmFormulas", "Formula", "sheet", "cmdOK", "OK", false, nullptr},
    {"frmHGrade2", "Hydraulic Gradent", "dialog", "cmdClose", "Close", false, "txtGrade"},
    {"frmSilt", "Silt Factor", "dialog", "cmdClose", "Close", false, nullptr},
    {"frmSurface", "Value of 'N' form Surface", "dialog", "cmdClose", "Close", false, nullptr},
    {"frmGrge", "NalaSection", "plot", "cmdClose", "Close", false, nullptr},
    {"frmOFL", "For OFL Calculation.", "sheet", "cmdOK", "OK", true, nullptr},
    {"frmScore", "for Score Depth & Afflux", "sheet", "cmdClose", "Close", true, nullptr},
    {"frmQty", "Quantity (Measurment Sheet)", "sheet", "cmdClose", "Close", false, nullptr},
    {"frmReports", "Reports", "window", "cmdClose", "Close", false, nullptr},
    {"frmPwd", "Password...", "window", "cmdCancel", "Cancel", false, nullptr},
    {"frmHelp", "Design Help", "window", "cmdClose", "Close", false, nullptr},
}};

// The registry keeps one instance per window class, so each stand-in gets a class of its own
// through its position in the table.
template <std::size_t N>
class StandIn : public StandInWindow {
 public:
  StandIn() : StandInWindow(kStandIns[N]) {}
};

template <std::size_t... N>
fk::Form& StandInAt(std::size_t i, std::index_sequence<N...>) {
  using Getter = fk::Form& (*)();
  static constexpr Getter getters[] = {
      []() -> fk::Form& { return fk::Forms::Get<StandIn<N>>(); }...};
  return getters[i]();
}

std::map<std::string, WindowGetter, std::less<>>& Provided() {
  static std::map<std::string, WindowGetter, std::less<>> provided;
  return provided;
}

std::function<void()>& CalculateHandler() {
  static std::function<void()> handler;
  return handler;
}

std::function<void()>& DrawHandler() {
  static std::function<void()> handler;
  return handler;
}

std::function<void()>& CadConnectHandler() {
  static std::function<void()> handler;
  return handler;
}

std::function<void()>& ExportHandler() {
  static std::function<void()> handler;
  return handler;
}

std::function<void(FrmData&)>& ReportBuilder() {
  static std::function<void(FrmData&)> build;
  return build;
}

std::function<void(fk::Form&)>& WorkspaceCommands() {
  static std::function<void(fk::Form&)> attach;
  return attach;
}

void NotAvailable(const std::string& what) {
  fk::MsgBox(what + " is not available in this version yet.");
}

}  // namespace

void StandInWindow::Build() {
  SetCaption(d_.caption);
  SetBorderStyle(fk::BorderStyle::kFixedDialog);
  SetClientSize(5400, 1800);
  SetStartUpPosition(fk::StartUpPosition::kCenterScreen);
  SetMinButton(false);
  SetMaxButton(false);
  std::string what = d_.what;
  Add<fk::Label>("lblNote")
      .SetCaption("This " + what + " is not available in this version yet.")
      .SetAlignment(fk::Alignment::kCenter)
      .Move(240, 360, 4920, 495);
  if (d_.text_box != nullptr) {
    Add<fk::TextBox>(d_.text_box).Move(240, 960, 1200, 315).SetVisible(false);
  }
  Add<fk::CommandButton>(d_.button)
      .SetCaption(d_.button_text)
      .SetDefault(true)
      .SetCancel(true)
      .Move(2100, 1200, 1200, 375);
  OnClick(d_.button, [this] {
    if (d_.hides) {
      Hide();
    } else {
      Unload();
    }
  });
}

void ProvideWindow(std::string name, WindowGetter get) {
  if (get) {
    Provided()[std::move(name)] = std::move(get);
  } else {
    Provided().erase(name);
  }
}

fk::Form& LinkedWindow(std::string_view name) {
  if (auto it = Provided().find(name); it != Provided().end()) return it->second();
  for (std::size_t i = 0; i < kStandIns.size(); ++i) {
    if (name == kStandIns[i].name) {
      return StandInAt(i, std::make_index_sequence<kStandIns.size()>{});
    }
  }
  throw std::out_of_range("no window named " + std::string(name));
}

std::vector<std::string> StandInWindowNames() {
  std::vector<std::string> names;
  for (const auto& d : kStandIns) names.emplace_back(d.name);
  return names;
}

void SetCalculateHandler(std::function<void()> handler) { CalculateHandler() = std::move(handler); }

void SetDrawHandler(std::function<void()> handler) { DrawHandler() = std::move(handler); }

void SetCadConnectHandler(std::function<void()> handler) {
  CadConnectHandler() = std::move(handler);
}

void SetExportHandler(std::function<void()> handler) { ExportHandler() = std::move(handler); }

void SetReportBuilder(std::function<void(FrmData&)> build) { ReportBuilder() = std::move(build); }

void SetWorkspaceCommands(std::function<void(fk::Form&)> attach) {
  WorkspaceCommands() = std::move(attach);
}

// ---- Operations of the window that other work provides. ------------------------------------

// The report, when one is installed; else the report box and the lamp stay as they are.
void FrmData::Shw() {
  if (ReportBuilder()) ReportBuilder()(*this);
}

// ---- Buttons and menu items whose behaviour is not built yet. -----------------------------

void FrmData::AttachPendingHandlers() {
  OnClick("cmdCal", [] {
    if (CalculateHandler()) {
      CalculateHandler()();
    } else {
      NotAvailable("The calculation");
    }
  });
  OnClick("cmdSave", [] { NotAvailable("Saving a project"); });
  auto installed_or = [](std::function<void()>& (*handler)(), const char* what) {
    return [handler, what] {
      if (handler()) {
        handler()();
      } else {
        NotAvailable(what);
      }
    };
  };
  OnClick("cmdDraw", installed_or(DrawHandler, "The drawing"));
  OnClick("cmdConect", installed_or(CadConnectHandler, "The connection to the CAD program"));
  OnClick("cmdExport", installed_or(ExportHandler, "The report export"));
  for (const char* open : {"cmdOpen", "cmdOpen1", "cmdOpen2", "cmdOpen3"}) {
    OnClick(open, [] { NotAvailable("Reading the area files"); });
  }
  for (const char* edit : {"cmdAdd", "cmdDel", "cmdClear", "cmdSteped"}) {
    OnClick(edit, [] { NotAvailable("Editing the grids"); });
  }
  // Leaving the window: without the project browser to return to, the program ends.
  auto leave = [this] {
    if (!AskToSaveChanges()) return;
    Unload();
    fk::End();
  };
  OnClick("cmdExit", leave);
  OnClick("mnuExit", leave);
  OnClick("mnuNew", [] { NotAvailable("The project browser"); });
  OnClick("mnuPass", [] { LinkedWindow("frmPwd").Show(fk::ShowMode::kModal); });
  OnClick("mnuBak", [] { NotAvailable("The backup"); });
  OnClick("mnuHelp", [] { LinkedWindow("frmHelp").Show(fk::ShowMode::kModal); });
  if (WorkspaceCommands()) WorkspaceCommands()(*this);
}

}  // namespace pontivo::design_input
