#pragma once
// The desktop host of the window models on Qt 6 Widgets. It shows each window through a
// FormWindow, runs a nested event loop for a modal Show until the model hides or unloads the
// window, maps timer controls to QTimer, posts work to the Qt event queue, measures text with
// Qt's font metrics and sets the wait cursor.
//
//   pontivo::qtbind::QtHost host;               // needs a QApplication
//   pontivo::formkit::InstallHost(&host);
//   pontivo::formkit::Forms::Get<FrmSplash>().Show();
//
// qtbind::Application does this for the program; tests may install a QtHost themselves.

#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <vector>

#include "platform/formkit/host.h"

class QEventLoop;
class QTimer;
class QWidget;

namespace pontivo::qtbind {

class FormWindow;

class QtHost : public formkit::Host {
 public:
  QtHost();
  ~QtHost() override;
  QtHost(const QtHost&) = delete;
  QtHost& operator=(const QtHost&) = delete;

  void ShowForm(formkit::Form& form, bool modal) override;
  void HideForm(formkit::Form& form) override;
  void UnloadForm(formkit::Form& form) override;
  void TimerChanged(formkit::Timer& timer) override;
  void TimerRemoved(formkit::Timer& timer) override;
  void Post(std::function<void()> task) override;
  void DoEvents() override;
  void SetWaitCursor(bool busy, formkit::WaitCursor kind) override;
  formkit::TextExtent MeasureText(const formkit::Font& font, std::string_view text) const override;
  bool CanDrawImage(const std::string& path) const override;
  // Renders the layer's image for the screen's device pixel ratio (as the host was made).
  void PrepareLayer(const std::shared_ptr<const formkit::DrawingList>& layer,
                    const std::atomic<bool>* stop) override;
  void EventsDone() override;
  // Quits every modal loop and the application's event loop, which returns the exit status.
  void End(int exit_status) override;

  // The Qt window of a loaded window model, once it has been shown (else nullptr).
  FormWindow* WindowOf(const formkit::Form& form) const;
  // The widget that shows a control, once its window has been shown (else nullptr).
  QWidget* WidgetOf(const formkit::Control& control) const;
  // Ends the application's event loop when no window is left visible (the program's host
  // does this; tests leave it off). That is decided only while no event handler runs: a
  // handler may still show the next window, also after a message box of its own, which runs
  // an event loop while the handler waits for the answer.
  void SetQuitWhenNoWindow(bool quit) { quit_when_no_window_ = quit; }
  bool Ended() const { return ended_; }
  int ExitStatus() const { return exit_status_; }

  // Called by FormWindow when its window becomes the active one.
  void WindowActivated(FormWindow* window);

 private:
  void ForgetWindow(formkit::Form& form);
  void CheckForWindowsLater();
  void CheckForWindows();

  QObject context_;  // receiver of queued work and timers; dies with the host
  std::map<const formkit::Form*, QPointer<FormWindow>> windows_;
  std::map<const formkit::Form*, QEventLoop*> modal_loops_;
  std::map<const formkit::Timer*, QTimer*> timers_;
  const formkit::Form* last_active_ = nullptr;
  int wait_cursor_depth_ = 0;
  double device_pixel_ratio_ = 1;  // read on the window thread when the host is made
  bool quit_when_no_window_ = false;
  bool check_pending_ = false;  // a window was hidden or unloaded since the last check
  bool ended_ = false;
  int exit_status_ = 0;
};

}  // namespace pontivo::qtbind
