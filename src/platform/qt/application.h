#pragma once
// The program's desktop: creates the QApplication, installs the Qt host, prompts, clipboard
// and settings store, takes the number separators from the locale, and runs the event loop
// until no window is left visible or End() is called.
//
//   int main(int argc, char** argv) {
//     pontivo::qtbind::Application app(argc, argv);
//     pontivo::formkit::SetAppTitle("Pontivo");
//     pontivo::formkit::Forms::Get<FrmSplash>().Show();
//     return app.Exec();
//   }

#include <memory>

#include "platform/qt/qt_host.h"
#include "platform/qt/qt_prompts.h"
#include "platform/qt/qt_settings.h"

class QApplication;

namespace pontivo::qtbind {

class Application {
 public:
  Application(int& argc, char** argv);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Runs until the last visible window is hidden or unloaded (status 0), or End() (its
  // status); returns at once when no window is shown or the program has already ended.
  int Exec();
  QtHost& Host() { return *host_; }

 private:
  std::unique_ptr<QApplication> app_;
  std::unique_ptr<QtHost> host_;
  std::unique_ptr<QtPrompts> prompts_;
  std::unique_ptr<QtClipboard> clipboard_;
  std::unique_ptr<QtSettings> settings_;
  formkit::Host* previous_host_ = nullptr;
  formkit::Prompts* previous_prompts_ = nullptr;
  formkit::Clipboard* previous_clipboard_ = nullptr;
  formkit::SettingsStore* previous_settings_ = nullptr;
};

}  // namespace pontivo::qtbind
