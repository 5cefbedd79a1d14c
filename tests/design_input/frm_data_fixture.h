#pragma once
// A test desktop with a per-user data folder of its own holding a last-project file, for the
// tests of the main design window.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/num_helper.h"
#include "design_input/design_globals.h"
#include "design_input/frm_data.h"
#include "design_input/project_files.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/prompts.h"
#include "platform/formkit/testing/gtest_desktop.h"
#include "user_data_fixture.h"

namespace pontivo::design_input::test {

namespace fk = formkit;

// Answers every prompt as dismissed, without a word.
class SilentPrompts : public fk::Prompts {
 public:
  fk::Answer Message(const fk::MessageRequest& r) override { return fk::DismissAnswer(r.buttons); }
  std::string Input(const fk::InputRequest&) override { return {}; }
  std::string OpenFile(const fk::FileRequest&) override { return {}; }
  std::string SaveFile(const fk::FileRequest&) override { return {}; }
  std::string PickFolder(const std::string&, const std::string&) override { return {}; }
  void ShellOpen(const std::string&) override {}
};

class FrmDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("pontivo-frmdata-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" +
            info->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    project_ = UseUserDataWithEmptyProject(dir_);
  }

  void TearDown() override {
    ClearUserData();
    SetContactPhone("");
    std::filesystem::remove_all(dir_);
  }

  // Replaces the last-project file with exactly these bytes.
  void WriteLastProject(const std::string& bytes) { WriteLastProjectFile(dir_, bytes); }

  // Shows the window as the project browser does (modeless), which loads it.
  FrmData& Open() {
    auto& f = fk::Forms::Get<FrmData>();
    f.Show(fk::ShowMode::kModeless);
    return f;
  }

  // Opens the window as Open() does, with every prompt of its load dismissed unseen: for the
  // tests that are about what the engineer does afterwards, not about what the load says.
  FrmData& OpenSilently() {
    SilentPrompts silent;
    fk::Prompts* previous = fk::InstallPrompts(&silent);
    FrmData& f = Open();
    fk::InstallPrompts(previous);
    return f;
  }

  fk::testing::TestDesktop desk_;
  std::filesystem::path dir_;
  std::string project_;  // the project folder named by the last-project file
};

}  // namespace pontivo::design_input::test
