#pragma once
// The Qt binding (offscreen platform) for one test of the design window or its dialogs: the Qt
// host, prompts that fail the test on anything unexpected, and a per-user data folder whose last
// project is an empty project (the window shows its stored defaults).

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <filesystem>
#include <string>

#include "../user_data_fixture.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/testing/test_host.h"
#include "platform/qt/qt_host.h"

namespace pontivo::design_input::test {

class QtDesktopTest : public ::testing::Test {
 protected:
  // `folder` names the test's temporary folder (the process id is added).
  explicit QtDesktopTest(const std::string& folder)
      : prompts_([](const std::string& m) { ADD_FAILURE() << m; }) {
    previous_host_ = formkit::InstallHost(&host_);
    previous_prompts_ = formkit::InstallPrompts(&prompts_);
    dir_ = std::filesystem::temp_directory_path() / (folder + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    project_ = UseUserDataWithEmptyProject(dir_);
  }
  ~QtDesktopTest() override {
    formkit::Forms::Reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    formkit::InstallHost(previous_host_);
    formkit::InstallPrompts(previous_prompts_);
    ClearUserData();
    std::filesystem::remove_all(dir_);
  }

  qtbind::QtHost host_;
  formkit::testing::ScriptedPrompts prompts_;
  formkit::Host* previous_host_ = nullptr;
  formkit::Prompts* previous_prompts_ = nullptr;
  std::filesystem::path dir_;
  std::string project_;  // the empty project, as ProjDir is written (ending with "/")
};

}  // namespace pontivo::design_input::test
