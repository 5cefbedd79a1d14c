// Work posted to the headless host from other threads: queued, never run on the posting thread,
// and run in order on the window thread by RunPosted or PumpUntil.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/formkit/headless_host.h"

namespace pontivo::formkit {
namespace {

using namespace std::chrono_literals;

TEST(HeadlessHostPost, WorkerPostsRunInOrderOnTheWindowThread) {
  HeadlessHost host;
  const std::thread::id window_thread = std::this_thread::get_id();
  std::vector<int> seen;  // written only by posted tasks, on the window thread
  bool all_on_window_thread = true;
  std::atomic<bool> worker_done{false};
  std::thread worker([&] {
    for (int i = 0; i < 1000; ++i) {
      host.Post([&, i] {
        all_on_window_thread = all_on_window_thread && std::this_thread::get_id() == window_thread;
        seen.push_back(i);
      });
    }
    worker_done = true;
  });
  EXPECT_TRUE(host.PumpUntil([&] { return worker_done && host.PendingPosts() == 0; }, 60s));
  worker.join();
  host.RunPosted();
  ASSERT_EQ(seen.size(), 1000u);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(seen[i], i);
  EXPECT_TRUE(all_on_window_thread);
}

TEST(HeadlessHostPost, PumpUntilGivesUpAtItsTimeLimit) {
  HeadlessHost host;
  EXPECT_FALSE(host.PumpUntil([] { return false; }, 5ms));
  EXPECT_TRUE(host.PumpUntil([] { return true; }, 0ms));
}

}  // namespace
}  // namespace pontivo::formkit
