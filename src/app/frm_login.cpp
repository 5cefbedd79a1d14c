#include "app/frm_login.h"

#include <exception>

#include "app/design_db.h"
#include "app/frm_open_placeholder.h"
#include "app/paths.h"
#include "app/startup.h"
#include "app/user_store.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/host.h"
#include "platform/formkit/prompts.h"
#include "platform/formkit/trap.h"
#include "platform/vb/error.h"

namespace pontivo::app {

namespace fk = formkit;

namespace {

std::function<void()>& AfterLogin() {
  static std::function<void()> next;
  return next;
}

}  // namespace

void SetAfterLogin(std::function<void()> next) { AfterLogin() = std::move(next); }

void FrmLogin::Build() {
  store_.Close();
  rs_pwd_ = {};
  stored_.reset();

  SetCaption("Login");
  SetBackColor(0x00FFC0C0);
  SetBorderStyle(fk::BorderStyle::kFixedDialog);
  SetMinButton(false);
  SetMaxButton(false);
  SetClientSize(3750, 2640);
  SetStartUpPosition(fk::StartUpPosition::kCenterScreen);

  Add<fk::Label>("lblLabels", 2)
      .SetCaption(
          "Please Note : Drawings are made as DXF files, which any CAD program opens. A CAD "
          "program is not part of this software; please use a legally licensed one.")
      .SetAlignment(fk::Alignment::kCenter)
      .SetBackStyle(fk::Label::BackStyle::kTransparent)
      .SetForeColor(0x00C00000)
      .Move(240, 0, 3240, 972);
  Add<fk::Label>("lblLabels", 0)
      .SetCaption("&User Name:")
      .SetBackStyle(fk::Label::BackStyle::kTransparent)
      .SetFontBold(true)
      .Move(120, 1230, 1080, 270);
  Add<fk::TextBox>("txtUserName").Move(1290, 1212, 2325, 345);
  Add<fk::Label>("lblLabels", 1)
      .SetCaption("&Password:")
      .SetBackStyle(fk::Label::BackStyle::kTransparent)
      .SetFontBold(true)
      .Move(105, 1620, 1080, 270);
  Add<fk::TextBox>("txtPassword").SetPasswordChar("*").Move(1290, 1608, 2325, 345);
  Add<fk::CommandButton>("cmdOK").SetCaption("OK").SetDefault(true).Move(480, 2100, 1140, 390);
  Add<fk::CommandButton>("cmdCancel")
      .SetCaption("Cancel")
      .SetCancel(true)
      .Move(2100, 2100, 1140, 390);

  OnClick("cmdOK", [this] { CmdOkClick(); });
  OnClick("cmdCancel", [] { fk::End(); });
}

void FrmLogin::FormLoad() {
  // The first start makes the user store and the home of projects. Without them the program
  // can keep neither a password nor a project: the start cannot go on, and says why.
  const std::filesystem::path path = UserStorePath();
  const std::filesystem::path home = ProjectsHome();
  try {
    CreateUserStoreIfMissing(path);
  } catch (const vb::VbError& e) {
    StartCannotGoOn("Pontivo cannot start: its user store " + path.string() +
                    " cannot be created.\n" + e.description());
    return;
  }
  try {
    CreateFolder(home);
  } catch (const vb::VbError& e) {
    StartCannotGoOn("Pontivo cannot start: the home of the projects " + home.string() +
                    " cannot be created.\n" + e.description() +
                    "\nName a folder that can be made as ProjectsHome in Pontivo's settings.");
    return;
  }
  // A store that is there but cannot be read stops the steps at the failure, which is shown;
  // the window then opens without a stored value, so every password is refused and only Cancel
  // is left.
  fk::Trapped([&] {
    store_ = db::Database::Open(path, /*readOnly=*/true);
    rs_pwd_ = store_.OpenTable("Pwd");
    if (rs_pwd_.RecordCount() > 0) {
      rs_pwd_.MoveFirst();
      stored_ = FldVal(rs_pwd_.Field("pwd")).ToText();
    }
  });
}

void FrmLogin::FormUnload(int& cancel) {
  (void)cancel;
  rs_pwd_ = {};
  store_.Close();
  stored_.reset();
}

void FrmLogin::CmdOkClick() {
  if (stored_ && PasswordMatches(Txt("txtPassword").Text(), *stored_)) {
    Unload();
    if (AfterLogin()) {
      AfterLogin()();
    } else {
      fk::Forms::Get<FrmOpenPlaceholder>().Show(fk::ShowMode::kModeless);
    }
    return;
  }
  fk::MsgBox("Invalid Password, try again!", fk::MsgButtons::kOk, fk::MsgIcon::kNone, "Login");
  Txt("txtPassword").SetFocus();
}

}  // namespace pontivo::app
