/*
 * Replaces the stored password in two stages within one window. FormLoad reads the stored value
 * and keeps the recordset open for the later save. CheckOld compares the typed old password with
 * that value and, on a match, reveals the boxes for the new one. The visibility of txtNew marks
 * the stage, so CmdOkClick tests it to choose between checking the old password and saving the new
 * one.
 */
#include "app/frm_pwd.h"

#include <exception>

#include "app/user_store.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/prompts.h"
#include "platform/vb/error.h"
#include "platform/vb/text.h"

namespace pontivo::app {

namespace fk = formkit;

namespace {

}  // namespace

void ChangePassword() { fk::Forms::Get<FrmPwd>().Show(fk::ShowMode::kModal); }

void FrmPwd::Build() {
  // Starts with no stored value, so that one from an earlier load cannot be compared with if
  // FormLoad then fails.
  store_.Close();
  rs_pwd_ = {};
  stored_.reset();

  SetCaption("Password...");
  SetBackColor(0x00FFC0FF);
  SetMaxButton(false);
  SetClientSize(4875, 2625);
  SetStartUpPosition(fk::StartUpPosition::kCenterScreen);

  const char* const captions[] = {
      "Enter old Passward:", "Enter New Passward:", "ReEnter New Passward:"};
  const char* const boxes[] = {"txtOld", "txtNew", "txtREnt"};
  // The rows start at 120, 720 and 1320, which leaves the next step, 1920, to the buttons.
  for (int i = 0; i < 3; ++i) {
    // The new-password rows appear only once the old password has been confirmed.
    const bool shown = i == 0;
    Add<fk::Label>("lbl", i)
        .SetCaption(captions[i])
        .SetBackStyle(fk::Label::BackStyle::kTransparent)
        .SetVisible(shown)
        .Move(240, 120 + 600 * i, 2295, 255);
    Add<fk::TextBox>(boxes[i]).SetPasswordChar("*").SetVisible(shown).Move(2640, 120 + 600 * i,
                                                                           2000, 285);
  }
  Add<fk::CommandButton>("cmdOK").SetCaption("OK").Move(720, 1920, 1455, 495);
  Add<fk::CommandButton>("cmdCancel")
      .SetCaption("Cancel")

      .Move(2640, 1920, 1455, 495);

  OnKeyPress("txtOld", [this](int& key_ascii) {
    if (key_ascii == 13) CheckOld();
  });
  OnClick("cmdOK", [this] { CmdOkClick(); });
  OnClick("cmdCancel", [this] { Unload(); });
}

void FrmPwd::FormLoad() {
  // A Null stored value has no text: it is reported like any other failure here, and every
  // old password is then refused.
  try {
    store_ = db::Database::Open(UserStorePath(), /*readOnly=*/false);
    rs_pwd_ = store_.OpenTable("Pwd");
    rs_pwd_.MoveFirst();
    stored_ = rs_pwd_.Value("pwd").ToText();
  } catch (const std::exception& e) {
    fk::MsgBoxError(e);
  }
}

void FrmPwd::FormUnload(int& cancel) {
  (void)cancel;
  rs_pwd_ = {};
  store_.Close();
  stored_.reset();
}

void FrmPwd::CheckOld() {
  // stored_ is tested before it is dereferenced, since it is empty after a failed load.
  if (stored_ && PasswordMatches(vb::Trim(Txt("txtOld").Text()), *stored_)) {
    for (int i : {1, 2}) Lbl("lbl", i).SetVisible(true);
    Txt("txtNew").SetVisible(true);
    Txt("txtREnt").SetVisible(true);
    return;
  }
  fk::MsgBox("Your Password is wrong...Try again");
  Txt("txtOld").SetFocus();
}

void FrmPwd::CmdOkClick() {
  if (!Txt("txtNew").Visible()) {
    CheckOld();
    return;
  }
  if (Txt("txtNew").Text() != Txt("txtREnt").Text()) {
    fk::MsgBox("Your ReEntered Passward is wrong..., try again");
    return;
  }
  try {
    // Hashed before Edit, so a failure here leaves no edit begun on the row. The text is trimmed
    // as CheckOld trims the old password, so outer blanks make no difference later.
    const std::string protected_form = ProtectPassword(vb::Trim(Txt("txtNew").Text()));
    rs_pwd_.MoveFirst();
    rs_pwd_.Edit();
    rs_pwd_.Field("pwd").SetValue(protected_form);
    rs_pwd_.Update();
  } catch (const std::exception& e) {
    // The row is left as stored: a half-made change is dropped.
    try {
      // This can fail in its turn; the inner catch drops that error so that the first one is
      // shown.
      rs_pwd_.CancelUpdate();
    } catch (const std::exception&) {
    }
    fk::MsgBoxError(e);
    return;
  }
  fk::MsgBox("Your Passward is successfully changed");
  Unload();
}

}  // namespace pontivo::app
