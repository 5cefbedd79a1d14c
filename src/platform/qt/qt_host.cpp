/*
 * Binds the form model to Qt: forms get a window when first shown, model timers are driven by
 * QTimers, and posted tasks run from the event loop. A modal show keeps its caller in a nested
 * loop, which hiding or unloading the form, or ending the program, makes quit. Hiding and
 * unloading can also schedule a check that ends the program once no form is shown. That check is
 * put off while an event handler is running and is taken up again when the handlers are done.
 */
#include "platform/qt/qt_host.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include "platform/formkit/form.h"
#include "platform/formkit/forms.h"
#include "platform/qt/form_window.h"
#include "platform/qt/qt_canvas.h"

namespace pontivo::qtbind {

QtHost::QtHost() {
  // Read once and used for every prepared layer. A paint on a device with another ratio finds no
  // match and renders its own image.
  if (qGuiApp != nullptr) device_pixel_ratio_ = qGuiApp->devicePixelRatio();
}

void QtHost::PrepareLayer(const std::shared_ptr<const formkit::DrawingList>& layer,
                          const std::atomic<bool>* stop) {
  PrepareLayerImage(layer, device_pixel_ratio_, stop);
}

QtHost::~QtHost() {
  for (auto& [form, window] : windows_) {
    if (window) {
      window->Detach();
      delete window.data();
    }
  }
  for (auto& [timer, qtimer] : timers_) delete qtimer;
  if (wait_cursor_depth_ > 0) QApplication::restoreOverrideCursor();
}

FormWindow* QtHost::WindowOf(const formkit::Form& form) const {
  auto it = windows_.find(&form);
  return it == windows_.end() ? nullptr : it->second.data();
}

QWidget* QtHost::WidgetOf(const formkit::Control& control) const {
  FormWindow* w = WindowOf(control.Parent());
  return w == nullptr ? nullptr : w->WidgetOf(control);
}

void QtHost::ShowForm(formkit::Form& form, bool modal) {
  QPointer<FormWindow>& slot = windows_[&form];
  // The slot is also empty when Qt has already deleted the window, so a later show builds a new
  // one.
  if (!slot) slot = new FormWindow(form, *this);
  slot->ShowModel(modal);
  // If the form is already hidden again or the program has ended by now, the quit for this loop
  // has been and gone, and waiting would have nothing to end it.
  if (!modal || ended_ || !form.Shown()) return;
  // The classic modal show: the caller waits here, in a nested event loop, until the window
  // is hidden or unloaded.
  QEventLoop loop;
  // Entered before the loop runs, so that HideForm, UnloadForm and End can find it, and removed
  // after it, since the loop lives on this stack frame.
  modal_loops_[&form] = &loop;
  loop.exec(QEventLoop::DialogExec);
  modal_loops_.erase(&form);
}

void QtHost::HideForm(formkit::Form& form) {
  if (FormWindow* w = WindowOf(form)) w->hide();
  if (auto it = modal_loops_.find(&form); it != modal_loops_.end()) it->second->quit();
  CheckForWindowsLater();
}

void QtHost::ForgetWindow(formkit::Form& form) {
  auto it = windows_.find(&form);
  if (it == windows_.end()) return;
  if (FormWindow* w = it->second) {
    w->Detach();
    w->deleteLater();  // we may be inside one of its own signals
  }
  windows_.erase(it);
}

void QtHost::UnloadForm(formkit::Form& form) {
  ForgetWindow(form);
  // Otherwise a new form created at the same address would pass for the active one and get no
  // activate event.
  if (last_active_ == &form) last_active_ = nullptr;
  if (auto it = modal_loops_.find(&form); it != modal_loops_.end()) it->second->quit();
  CheckForWindowsLater();
}

void QtHost::TimerChanged(formkit::Timer& timer) {
  QTimer*& q = timers_[&timer];
  if (q == nullptr) {
    q = new QTimer(&context_);
    QObject::connect(q, &QTimer::timeout, &context_, [this, &timer] {
      // The timer is held by reference, so its entry is checked before it is touched; TimerRemoved
      // takes the entry out.
      if (timers_.count(&timer) != 0) timer.Tick();
    });
  }
  q->setInterval(timer.Interval());
  if (timer.Running()) {
    q->start();  // a new interval or a re-enabled timer counts from now
  } else {
    q->stop();
  }
}

void QtHost::TimerRemoved(formkit::Timer& timer) {
  auto it = timers_.find(&timer);
  if (it == timers_.end()) return;
  it->second->stop();
  it->second->deleteLater();  // its timeout may be the caller
  timers_.erase(it);
}

void QtHost::Post(std::function<void()> task) {
  // Queued even when called on the same thread, so the task does not run inside Post but later, on
  // the thread of the context object.
  QMetaObject::invokeMethod(
      &context_, [task = std::move(task)] { formkit::detail::RunGuarded(task); },
      Qt::QueuedConnection);
}

void QtHost::DoEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void QtHost::SetWaitCursor(bool busy, formkit::WaitCursor kind) {
  const Qt::CursorShape shape =
      kind == formkit::WaitCursor::kBackground ? Qt::BusyCursor : Qt::WaitCursor;
  // Qt stacks override cursors, so only the first busy call pushes one and later ones change its
  // shape. The depth stays 0 or 1: three busy calls are undone by a single call with false.
  if (busy && wait_cursor_depth_ == 0) {
    QApplication::setOverrideCursor(shape);
    wait_cursor_depth_ = 1;
  } else if (busy) {
    QApplication::changeOverrideCursor(shape);
  } else if (!busy && wait_cursor_depth_ > 0) {
    QApplication::restoreOverrideCursor();
    wait_cursor_depth_ = 0;
  }
}

formkit::TextExtent QtHost::MeasureText(const formkit::Font& font, std::string_view text) const {
  return MeasureQtText(font, text);
}

bool QtHost::CanDrawImage(const std::string& path) const { return CanDecodeImage(path); }

void QtHost::End(int exit_status) {
  // Set before the loops quit, so that code resuming after a modal show cannot start waiting in
  // another one.
  ended_ = true;
  exit_status_ = exit_status;
  for (auto& [form, loop] : modal_loops_) loop->quit();
  QCoreApplication::exit(exit_status);
}

void QtHost::WindowActivated(FormWindow* window) {
  formkit::Form* form = window->Model();
  if (form == nullptr || form == last_active_) return;
  formkit::Form* previous = nullptr;
  // The previous form is reached through its window and not through the stored pointer, which is
  // only compared.
  for (auto& [f, w] : windows_) {
    if (f == last_active_ && w) previous = w->Model();
  }
  // Updated before the events are raised, so a handler that causes another activation already
  // meets the new state.
  last_active_ = form;
  if (previous != nullptr && previous->Loaded()) previous->RaiseDeactivate();
  form->RaiseActivate();
}

void QtHost::CheckForWindowsLater() {
  if (!quit_when_no_window_) return;
  check_pending_ = true;
  // Two forms hidden in one handler queue two checks; the first to get through clears the flag and
  // the second returns at once.
  QTimer::singleShot(0, &context_, [this] { CheckForWindows(); });
}

void QtHost::CheckForWindows() {
  if (!check_pending_ || ended_) return;
  // A handler that unloads one window and shows the next leaves the program running, also when
  // it asks something in between: the message box's own event loop runs this while the handler
  // still waits. The check comes again once the outermost handler has returned (EventsDone).
  if (formkit::detail::InsideEvent()) return;
  check_pending_ = false;
  if (!modal_loops_.empty() || formkit::Forms::AnyShown()) return;
  End(0);
}

void QtHost::EventsDone() {
  if (check_pending_) QTimer::singleShot(0, &context_, [this] { CheckForWindows(); });
}

}  // namespace pontivo::qtbind
