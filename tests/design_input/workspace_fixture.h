#pragma once
// A test desktop for the project workspace: a per-user data folder, a home of projects, a
// template drawing and a project list of their own, all in one temporary folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/frm_login.h"
#include "app/num_helper.h"
#include "app/paths.h"
#include "design_input/design_globals.h"
#include "design_input/frm_data.h"
#include "design_input/frm_new_proj.h"
#include "design_input/frm_open.h"
#include "design_input/placeholders.h"
#include "design_input/project_files.h"
#include "design_input/workspace.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/settings.h"
#include "platform/formkit/testing/gtest_desktop.h"
#include "save_run.h"

namespace pontivo::design_input::test {

namespace fk = formkit;
namespace fs = std::filesystem;

inline std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void PutBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Types a section of two rows (level differences 1 and 0.8 over 100 m each) into the gradient
// dialog's grid and presses "&Cal", which writes Data.vd1.
inline void CalculateTwoRowGradient(fk::Form& dialog) {
  auto& g = dialog.Grid("MSFG");
  g.SetRows(4);
  const std::vector<std::vector<std::string>> typed = {{"1", "100", "101", "0", "100"},
                                                       {"2", "75", "100.8", "25", "100"}};
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 5; ++c) g.SetTextMatrix(r + 2, c, typed[r][c]);
  }
  dialog.Cmd("cmdCal").Click();
}

class WorkspaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("pontivo-ws-" + std::to_string(::getpid()) + "-" +
                                        info->test_suite_name() + "-" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "user");
    fs::create_directories(dir_ / "program");
    home_ = dir_ / "Pontivo";
    fs::create_directories(home_);
    SetUserDataDir(dir_ / "user");
    app::SetProjectsHome(home_);
    PutBytes(dir_ / "program" / "Pontiv.dxf", "0\r\nEOF\r\n");
    SetTemplateDrawingPath(dir_ / "program" / "Pontiv.dxf");
    SetProjectListPath(dir_ / "program" / "VPD.VPD");
    app::gNumHelper = std::make_unique<app::NumHelper>();
    previous_settings_ = fk::InstallSettings(&settings_);
    InstallWorkspace();
  }

  void TearDown() override {
    SetWorkspaceCommands({});
    app::SetAfterLogin({});
    app::gNumHelper.reset();
    SetUserDataDir({});
    app::SetProjectsHome({});
    SetTemplateDrawingPath({});
    SetProjectListPath({});
    fk::InstallSettings(previous_settings_);
    fs::remove_all(dir_);
  }

  fs::path LastProject() const { return dir_ / "user" / "Vorlen.tmp"; }

  // A project folder whose Data.vpd holds the given items, in a whole file (WithTheWholeRun).
  fs::path MakeProject(const std::string& name, const std::vector<VpdItem>& items) {
    const fs::path p = home_ / name;
    fs::create_directories(p);
    WriteProjectFiles(p, {{kVpdFile, VpdFileText(WithTheWholeRun(items))}});
    return p;
  }

  // New/Open of the design window, with the browser opening `folder` by its OK.
  void NewOpenFromTheDesignWindow(const fs::path& folder) {
    desk_.host().WhenShown("frmOpen", [folder](fk::Form& f) {
      auto& browser = static_cast<FrmOpen&>(f);
      browser.Cmd("cmdOpen").Click();
      browser.SetDir(folder);
      browser.Cmd("cmdOK").Click();
    });
    fk::Forms::Get<FrmData>().Mnu("mnuNew").Click();
  }

  // New of the design window's New/Open: the new-project window, shown, with the folder and the
  // name of work typed.
  FrmNewProj& NewFromTheDesignWindow(const std::string& path, const std::string& name) {
    desk_.host().WhenShown("frmOpen", [](fk::Form& f) { f.Cmd("cmdNew").Click(); });
    fk::Forms::Get<FrmData>().Mnu("mnuNew").Click();
    auto& w = fk::Forms::Get<FrmNewProj>();
    EXPECT_TRUE(w.Shown());
    w.Txt("txtPath").SetText(path);
    w.Txt("txtPName").SetText(name);
    return w;
  }

  fk::testing::TestDesktop desk_;
  fk::MemorySettings settings_;
  fk::SettingsStore* previous_settings_ = nullptr;
  fs::path dir_;
  fs::path home_;
};

}  // namespace pontivo::design_input::test
