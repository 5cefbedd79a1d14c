/*
 * Carries form-kit prompt requests to Qt dialogs that block until the user answers, and clipboard
 * calls to the application's clipboard. The owner window is looked up anew for each dialog, so
 * nothing is kept between calls. A cancelled input, file or folder dialog comes back as an empty
 * string, the same value as an accepted empty entry. A message box instead reports one of the
 * answers of its button set, or the set's dismiss answer.
 */
#include "platform/qt/qt_prompts.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QUrl>

#include "platform/qt/detail/convert.h"

namespace pontivo::qtbind {

using detail::Q;
using detail::S;
using formkit::Answer;
using formkit::MsgButtons;

namespace {

// The active window, while it is on the screen: a box is shown and answered also when no window
// is (one window was just closed and the next is still loading); it is then a window of its own.
QWidget* Owner() {
  // activeWindow() is null while another program has the focus; the dialog then has no parent
  // either.
  QWidget* active = QApplication::activeWindow();
  return active != nullptr && active->isVisible() ? active : nullptr;
}

}  // namespace

QString QtFileFilter(const std::string& filter) {
  const QStringList parts = Q(filter).split(QLatin1Char('|'));
  QStringList out;
  // Parts are taken in pairs of description and patterns. The bound i + 1 drops a description left
  // without patterns: "A|*.a|B" gives the one entry "A (*.a)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    // The description usually repeats the patterns in brackets; Qt reads the patterns from
    // the brackets, separated by blanks, so they are written there once, as Qt wants them.
    const qsizetype bracket = description.lastIndexOf(QLatin1Char('('));
    // lastIndexOf gives -1 without a bracket, and 0 when the description is nothing but the
    // bracket, which then stays so that the entry keeps a name. Only the last bracket goes: "Grid
    // (old) (*.grd)" becomes "Grid (old)".
    if (bracket > 0 && description.endsWith(QLatin1Char(')'))) {
      description = description.left(bracket).trimmed();
    }
    QString patterns = parts[i + 1].trimmed();
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    out << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  return out.join(QStringLiteral(";;"));
}

Answer QtPrompts::Message(const formkit::MessageRequest& request) {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (request.icon) {
    case formkit::MsgIcon::kCritical:
      icon = QMessageBox::Critical;
      break;
    case formkit::MsgIcon::kQuestion:
      icon = QMessageBox::Question;
      break;
    case formkit::MsgIcon::kExclamation:
      icon = QMessageBox::Warning;
      break;
    case formkit::MsgIcon::kInformation:
      icon = QMessageBox::Information;
      break;
    case formkit::MsgIcon::kNone:
      break;
  }
  using SB = QMessageBox::StandardButton;
  // Used twice: to add the buttons and to turn the clicked one back into an answer. The order
  // matters, since default_button counts positions in this list.
  std::vector<std::pair<SB, Answer>> buttons;
  switch (request.buttons) {
    case MsgButtons::kOk:
      buttons = {{SB::Ok, Answer::kOk}};
      break;
    case MsgButtons::kOkCancel:
      buttons = {{SB::Ok, Answer::kOk}, {SB::Cancel, Answer::kCancel}};
      break;
    case MsgButtons::kAbortRetryIgnore:
      buttons = {
          {SB::Abort, Answer::kAbort}, {SB::Retry, Answer::kRetry}, {SB::Ignore, Answer::kIgnore}};
      break;
    case MsgButtons::kYesNoCancel:
      buttons = {{SB::Yes, Answer::kYes}, {SB::No, Answer::kNo}, {SB::Cancel, Answer::kCancel}};
      break;
    case MsgButtons::kYesNo:
      buttons = {{SB::Yes, Answer::kYes}, {SB::No, Answer::kNo}};
      break;
    case MsgButtons::kRetryCancel:
      buttons = {{SB::Retry, Answer::kRetry}, {SB::Cancel, Answer::kCancel}};
      break;
  }
  QMessageBox box(icon, Q(request.title), Q(request.text), QMessageBox::NoButton, Owner());
  for (const auto& [button, answer] : buttons) box.addButton(button);
  // default_button counts from 1: with Yes and No, 2 selects No. A number outside the set, such as
  // 0 or 3 here, falls back to the first button.
  const bool in_set = request.default_button >= 1 &&
                      static_cast<std::size_t>(request.default_button) <= buttons.size();
  box.setDefaultButton(
      buttons[in_set ? static_cast<std::size_t>(request.default_button) - 1 : 0].first);
  box.exec();
  // Without a clicked button standardButton gives NoButton, which matches no entry, so the loop
  // ends and the dismiss answer is returned.
  const auto clicked = box.standardButton(box.clickedButton());
  for (const auto& [button, answer] : buttons) {
    if (button == clicked) return answer;
  }
  return formkit::DismissAnswer(request.buttons);
}

std::string QtPrompts::Input(const formkit::InputRequest& request) {
  bool ok = false;
  const QString text = QInputDialog::getText(Owner(), Q(request.title), Q(request.prompt),
                                             QLineEdit::Normal, Q(request.default_text), &ok);
  return ok ? S(text) : std::string();
}

std::string QtPrompts::OpenFile(const formkit::FileRequest& request) {
  return S(QFileDialog::getOpenFileName(Owner(), Q(request.title), Q(request.initial_dir),
                                        QtFileFilter(request.filter)));
}

std::string QtPrompts::SaveFile(const formkit::FileRequest& request) {
  // A dialog object takes the suffix and the preselected name before it runs. The folder comes
  // from the default path; for a bare file name that is ".".
  QFileDialog dialog(Owner(), Q(request.title), QFileInfo(Q(request.default_path)).path(),
                     QtFileFilter(request.filter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // AnyFile also accepts the name of a file that does not exist yet.
  dialog.setFileMode(QFileDialog::AnyFile);
  // Qt appends this suffix to a typed name that has none: "map" with "tif" is returned as
  // "map.tif".
  if (!request.default_ext.empty()) dialog.setDefaultSuffix(Q(request.default_ext));
  if (!request.default_path.empty()) dialog.selectFile(Q(request.default_path));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return S(dialog.selectedFiles().front());
}

std::string QtPrompts::PickFolder(const std::string& title, const std::string& initial_dir) {
  return S(QFileDialog::getExistingDirectory(Owner(), Q(title), Q(initial_dir)));
}

void QtPrompts::ShellOpen(const std::string& target) {
  const QString t = Q(target);
  // Only text with "://" or a leading "mailto:" is parsed as a URL. Other targets are file paths
  // and go through fromLocalFile, because QUrl(t) would read a # in a file name as the start of a
  // fragment.
  const QUrl url = t.contains(QStringLiteral("://")) || t.startsWith(QStringLiteral("mailto:"))
                       ? QUrl(t)
                       : QUrl::fromLocalFile(t);
  QDesktopServices::openUrl(url);
}

// text() is empty when the clipboard holds no text, for example only an image.
std::string QtClipboard::GetText() const { return S(QGuiApplication::clipboard()->text()); }
void QtClipboard::SetText(const std::string& text) {
  QGuiApplication::clipboard()->setText(Q(text));
}
void QtClipboard::Clear() { QGuiApplication::clipboard()->clear(); }

}  // namespace pontivo::qtbind
