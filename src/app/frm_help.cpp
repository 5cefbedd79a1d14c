#include "app/frm_help.h"

#include <exception>

#include "app/startup.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/prompts.h"
#include "platform/textfile/textfile.h"
#include "platform/vb/error.h"

namespace pontivo::app {

namespace fk = formkit;

namespace {

std::filesystem::path gHelpFile;

}  // namespace

std::filesystem::path HelpFilePath() {
  return gHelpFile.empty() ? ProgramDir() / kHelpFile : gHelpFile;
}

void SetHelpFilePath(std::filesystem::path file) { gHelpFile = std::move(file); }

void ShowHelp() { fk::Forms::Get<FrmHelp>().Show(fk::ShowMode::kModal); }

void FrmHelp::Build() {
  SetCaption("Design Help");
  SetStartUpPosition(fk::StartUpPosition::kCenterScreen);
  Move(0, 0, 11355, 7770);  // outer size
  Add<fk::RichTextBox>("rtbHelp").Move(0, 0, 11295, 7695);
}

void FrmHelp::FormLoad() {
  try {
    // RTF is a byte format; the text reader's 1252 to UTF-8 conversion is undone to get the
    // file's bytes back unchanged.
    const std::string bytes = textfile::Utf8ToCp1252(textfile::ReadAllText(HelpFilePath()));
    Rtb("rtbHelp").SetTextRTF(bytes);
  } catch (const std::exception& e) {
    fk::MsgBoxError(e);
  }
}

void FrmHelp::FormResize() {
  // The view keeps a margin below and to the right; a window at or below a limit leaves that
  // dimension of the view alone.
  try {
    if (Height() > 560) Rtb("rtbHelp").SetHeight(Height() - 520);
    if (Width() > 120) Rtb("rtbHelp").SetWidth(Width() - 250);
  } catch (const std::exception& e) {
    fk::MsgBoxError(e);
  }
}

}  // namespace pontivo::app
