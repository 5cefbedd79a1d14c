#pragma once
// One test's desktop: installs the test host, the scripted prompts and an in-memory clipboard
// for the life of the object, reports their surprises as gtest failures, and at the end
// reports unused answers and scripts, discards every window and puts the previous desktop
// back. Header-only: include it from test code only.
//
//   TEST(FrmData, LoadsDefaults) {
//     formkit::testing::TestDesktop desk;
//     auto& f = formkit::Forms::Get<FrmData>();
//     f.Show();
//     EXPECT_EQ(f.Txt("txtProjDir").Text(), "Quorvel");
//   }

#include <gtest/gtest.h>

#include "platform/formkit/forms.h"
#include "platform/formkit/testing/test_host.h"

namespace pontivo::formkit::testing {

class TestDesktop {
 public:
  TestDesktop()
      : host_([](const std::string& m) { ADD_FAILURE() << m; }),
        prompts_([](const std::string& m) { ADD_FAILURE() << m; }) {
    previous_host_ = InstallHost(&host_);
    previous_prompts_ = InstallPrompts(&prompts_);
    previous_clipboard_ = InstallClipboard(&clipboard_);
  }

  ~TestDesktop() {
    Forms::Reset();
    if (prompts_.Pending() != 0) {
      ADD_FAILURE() << prompts_.Pending() << " scripted prompt answer(s) were never used";
    }
    if (host_.PendingScripts() != 0) {
      ADD_FAILURE() << host_.PendingScripts() << " modal window script(s) never ran";
    }
    InstallHost(previous_host_);
    InstallPrompts(previous_prompts_);
    InstallClipboard(previous_clipboard_);
  }

  TestDesktop(const TestDesktop&) = delete;
  TestDesktop& operator=(const TestDesktop&) = delete;

  TestHost& host() { return host_; }
  ScriptedPrompts& prompts() { return prompts_; }
  MemoryClipboard& clipboard() { return clipboard_; }

 private:
  TestHost host_;
  ScriptedPrompts prompts_;
  MemoryClipboard clipboard_;
  Host* previous_host_ = nullptr;
  Prompts* previous_prompts_ = nullptr;
  Clipboard* previous_clipboard_ = nullptr;
};

}  // namespace pontivo::formkit::testing
