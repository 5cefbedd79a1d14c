#pragma once
// A test desktop with a per-user data folder of its own holding a last-project file, for the
// tests of the main design window.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/num_helper.h"
#include "design_input/design_globals.h"
#include "design_input/frm_data.h"
#include "design_input/project_files.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/testing/gtest_desktop.h"

namespace pontivo::design_input::test {

namespace fk = formkit;

class FrmDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("pontivo-frmdata-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" +
            info->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    SetUserDataDir(dir_);
    // A project folder whose "Data.vpd" holds no items: the load finds a project and keeps
    // every stored default.
    project_ = (dir_ / "Bridge7").string() + "/";
    std::filesystem::create_directories(project_);
    WriteProjectFiles(project_, {{kVpdFile, VpdFileText({})}});
    WriteLastProject(project_ + "\r\n");
    app::gNumHelper = std::make_unique<app::NumHelper>();
  }

  void TearDown() override {
    app::gNumHelper.reset();
    SetUserDataDir({});
    SetContactPhone("");
    std::filesystem::remove_all(dir_);
  }

  // Replaces the last-project file with exactly these bytes.
  void WriteLastProject(const std::string& bytes) {
    std::ofstream out(dir_ / "Vorlen.tmp", std::ios::binary | std::ios::trunc);
    out << bytes;
  }

  // Shows the window as the project browser does (modeless), which loads it.
  FrmData& Open() {
    auto& f = fk::Forms::Get<FrmData>();
    f.Show(fk::ShowMode::kModeless);
    return f;
  }

  fk::testing::TestDesktop desk_;
  std::filesystem::path dir_;
  std::string project_;  // the project folder named by the last-project file
};

}  // namespace pontivo::design_input::test
