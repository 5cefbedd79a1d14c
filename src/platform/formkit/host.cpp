/*
 * Supplies the default host behaviour, a host that works without a desktop, and the switch that
 * decides which host is in use. Tasks may enter the headless queue from other threads, but a post
 * from such a thread never runs them; that happens on the window thread, in order of arrival. The
 * free functions reach the host through CurrentHost. A ticket remembers an installation number, so
 * late work can tell that its host has been replaced.
 */
#include "platform/formkit/host.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "platform/formkit/control.h"
#include "platform/formkit/form.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/headless_host.h"

namespace pontivo::formkit {
namespace {

Host* g_host = nullptr;
// Counts the installations; guards g_host against the threads that post through a HostTicket
// (the window thread changes it only under the lock, and reads it without).
std::mutex g_install_mutex;
// Tickets compare this number and not the host's address, because a later host could be allocated
// at the same address.
std::uint64_t g_installation = 0;

}  // namespace

void Host::TimerChanged(Timer&) {}
void Host::TimerRemoved(Timer&) {}
void Host::EventsDone() {}
void Host::DoEvents() {}
void Host::SetWaitCursor(bool, WaitCursor) {}
TextExtent Host::MeasureText(const Font& font, std::string_view text) const {
  return ApproximateTextExtent(font, text);
}
bool Host::CanDrawImage(const std::string& path) const {
  static constexpr unsigned char kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::ifstream in(path, std::ios::binary);
  unsigned char head[8] = {};
  // A missing file, or one shorter than eight bytes, fails the read and counts as not drawable.
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
  return std::equal(std::begin(head), std::end(head), std::begin(kPng));
}
void Host::PrepareLayer(const std::shared_ptr<const DrawingList>&, const std::atomic<bool>*) {}
void Host::End(int) {}

TextExtent ApproximateTextExtent(const Font& font, std::string_view text) {
  // Size 10 gives a height of 240 and 120 for each character, so "Exit" measures 480 by 240.
  const double height = std::round(font.size * 20.0 * 1.2);
  const double width = std::round(font.size * 20.0 * 0.6) * detail::Utf8Length(text);
  return {width, height};
}

void HeadlessHost::ShowForm(Form& form, bool modal) {
  if (modal) {
    throw std::logic_error("no desktop is attached: the modal window '" + form.Name() +
                           "' cannot be shown");
  }
}

void HeadlessHost::HideForm(Form&) {}
void HeadlessHost::UnloadForm(Form&) {}

void HeadlessHost::Post(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    posted_.push_back(std::move(task));
  }
  if (std::this_thread::get_id() != ui_thread_) return;
  // The lock is released by now, as RunPosted takes the same non-recursive mutex. Inside an event
  // the task stays queued until EventsDone.
  if (!detail::InsideEvent()) RunPosted();
}

std::size_t HeadlessHost::PendingPosts() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return posted_.size();
}

bool HeadlessHost::PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    // The limit is checked only between rounds, so a long task can overrun it.
    if (std::chrono::steady_clock::now() >= end) return false;
    RunPosted();
    if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void HeadlessHost::EventsDone() { RunPosted(); }

void HeadlessHost::DoEvents() { RunPosted(); }

void HeadlessHost::End(int exit_status) {
  ended_ = true;
  exit_status_ = exit_status;
}

void HeadlessHost::RunPosted() {
  // A task may itself cause a nested call; returning here leaves the rest to the outer loop and
  // keeps the order.
  if (running_) return;
  running_ = true;
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (posted_.empty()) break;
      // The task is moved out and run after the lock is released, so that it can post more work,
      // which this same loop then runs.
      task = std::move(posted_.front());
      posted_.pop_front();
    }
    detail::RunGuarded(task);
  }
  running_ = false;
}

Host& CurrentHost() {
  // Never destroyed: a thread may still post to it while the program ends.
  static HeadlessHost& fallback = *new HeadlessHost;
  return g_host != nullptr ? *g_host : fallback;
}

Host* InstallHost(Host* host) {
  const std::lock_guard<std::mutex> lock(g_install_mutex);
  // Counts even when the same host is installed again, which makes earlier tickets stale.
  ++g_installation;
  return std::exchange(g_host, host);
}

HostTicket HostTicket::Now() {
  const std::lock_guard<std::mutex> lock(g_install_mutex);
  HostTicket ticket;
  ticket.installation_ = g_installation;
  return ticket;
}

bool HostTicket::Post(std::function<void()> task) const {
  // The lock keeps the host installed, and so alive, while the task is handed over.
  const std::lock_guard<std::mutex> lock(g_install_mutex);
  if (installation_ != g_installation) return false;
  // The mutex is still held here. A task run at once on the window thread would deadlock if it
  // installed a host or took a ticket, hence the rule to post from other threads.
  CurrentHost().Post(std::move(task));
  return true;
}

void DoEvents() { CurrentHost().DoEvents(); }
void SetWaitCursor(bool busy, WaitCursor kind) { CurrentHost().SetWaitCursor(busy, kind); }

void End(int exit_status) {
  Forms::DiscardAll();
  CurrentHost().End(exit_status);
}

}  // namespace pontivo::formkit
