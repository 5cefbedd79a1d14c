/*
 * The constructor installs the Qt host, prompts, clipboard and settings store and keeps the
 * pointers to those they replace; the destructor drops the forms and puts the old ones back. The
 * QApplication is the first member, so it is made before the other Qt objects and destroyed after
 * them.
 */
#include "platform/qt/application.h"

#include <QApplication>

#include "platform/formkit/forms.h"

namespace pontivo::qtbind {

Application::Application(int& argc, char** argv)
    : app_(std::make_unique<QApplication>(argc, argv)),
      host_(std::make_unique<QtHost>()),
      prompts_(std::make_unique<QtPrompts>()),
      clipboard_(std::make_unique<QtClipboard>()),
      settings_(std::make_unique<QtSettings>()) {
  // The windows are hidden, not closed, by the models; the host decides when to quit.
  QApplication::setQuitOnLastWindowClosed(false);
  host_->SetQuitWhenNoWindow(true);
  previous_host_ = formkit::InstallHost(host_.get());
  previous_prompts_ = formkit::InstallPrompts(prompts_.get());
  previous_clipboard_ = formkit::InstallClipboard(clipboard_.get());
  previous_settings_ = formkit::InstallSettings(settings_.get());
  formkit::SetUserNumberSeparators(LocaleNumberSeparators());
}

Application::~Application() {
  // The forms go first, while the Qt host is still installed.
  formkit::Forms::Reset();
  formkit::InstallHost(previous_host_);
  formkit::InstallPrompts(previous_prompts_);
  formkit::InstallClipboard(previous_clipboard_);
  formkit::InstallSettings(previous_settings_);
}

int Application::Exec() {
  if (host_->Ended()) return host_->ExitStatus();
  if (!formkit::Forms::AnyShown()) return 0;
  return app_->exec();
}

}  // namespace pontivo::qtbind
