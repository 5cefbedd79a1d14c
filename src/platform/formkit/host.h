#pragma once
// The host puts window models on a desktop. Window code never calls it directly: Form::Show,
// Hide and Unload, timers and SendKey go through the installed host. Two hosts exist: the Qt
// binding (pontivo::qtbind::QtHost, real windows, nested event loop for modal windows) and the
// test host (formkit::testing::TestHost, scripted modal windows, timers ticked by hand).
//
// A host draws a loaded window through a FormObserver that it attaches to the form; the model
// tells the observer what changed and the observer redraws just that.
//
// Free functions for window code:
//   formkit::DoEvents();          // let the desktop process pending events (long loops)
//   formkit::SetWaitCursor(true); // hourglass while busy
//   formkit::SetWaitCursor(true, formkit::WaitCursor::kBackground);  // arrow with hourglass: the
//                                 // window stays usable while the work goes on
//   formkit::End();               // end the program
//   formkit::End(1);              // end it with a failure status (a start that cannot go on)

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/formkit/canvas.h"
#include "platform/formkit/events.h"
#include "platform/formkit/font.h"

namespace pontivo::formkit {

class Control;
class Form;

// The working cursors: the hourglass, and the arrow with an hourglass of work going on in the
// background while the window still takes clicks.
enum class WaitCursor { kHourglass, kBackground };
class Timer;

// The view of one loaded window.
class FormObserver {
 public:
  virtual ~FormObserver() = default;
  // `row` and `col` name the cell for Property::kCell, otherwise -1.
  virtual void ControlChanged(Control& control, Property what, int row, int col) = 0;
  virtual void FormChanged(Property what) = 0;
};

class Host {
 public:
  virtual ~Host() = default;

  // The form has become visible. A modal show returns only once the form is hidden or
  // unloaded; a modeless show returns at once (also for a form that was already visible).
  virtual void ShowForm(Form& form, bool modal) = 0;
  virtual void HideForm(Form& form) = 0;
  // The form is being unloaded; its controls are discarded right after this call.
  virtual void UnloadForm(Form& form) = 0;

  // A timer control was created, changed its interval or enabled state, or is going away.
  virtual void TimerChanged(Timer& timer);
  virtual void TimerRemoved(Timer& timer);

  // Runs `task` after the event handler now running has returned (at once when none runs).
  virtual void Post(std::function<void()> task) = 0;
  // Called by the window layer each time the outermost event handler has returned.
  virtual void EventsDone();
  virtual void DoEvents();
  virtual void SetWaitCursor(bool busy, WaitCursor kind = WaitCursor::kHourglass);
  // Size of a text in a font, in twips.
  virtual TextExtent MeasureText(const Font& font, std::string_view text) const;
  // Whether Canvas::DrawImage can draw this image file. Without a desktop: a file that starts
  // with the PNG signature.
  virtual bool CanDrawImage(const std::string& path) const;
  // Makes ready, now, the image a desktop paints a layer from (Canvas::DrawLayer), so that the
  // layer's first paint only copies it. For work off the window's thread: may be called from
  // any thread, with a layer that no one changes any more. Nothing to do without a desktop.
  // Gives up, keeping no image, as soon as it finds `stop` set (null: never).
  virtual void PrepareLayer(const std::shared_ptr<const DrawingList>& layer,
                            const std::atomic<bool>* stop);
  // Ends the program with this exit status.
  virtual void End(int exit_status);
};

// The installed host; a basic headless host until one is installed. InstallHost returns the
// previous one (nullptr restores the basic host).
Host& CurrentHost();
Host* InstallHost(Host* host);

// The host installed now, for work that ends on a thread of its own and may end after that
// host (the window layer, the program) is gone. Post hands the task to the host only while it
// is still the installed one, no other having been installed since; otherwise the task is
// dropped and Post returns false. For threads other than the window thread.
//
//   const formkit::HostTicket host = formkit::HostTicket::Now();   // on the window thread
//   std::thread([host] { ...; host.Post([] { ... }); }).detach();
class HostTicket {
 public:
  static HostTicket Now();
  bool Post(std::function<void()> task) const;

 private:
  std::uint64_t installation_ = 0;
};

// Approximate text size used where no desktop can measure (tests, headless runs): every
// character is 0.6 of the font height wide.
TextExtent ApproximateTextExtent(const Font& font, std::string_view text);

void DoEvents();
void SetWaitCursor(bool busy, WaitCursor kind = WaitCursor::kHourglass);
// Discards every window and ends the program with the exit status.
void End(int exit_status = 0);

}  // namespace pontivo::formkit
