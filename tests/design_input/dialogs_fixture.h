#pragma once
// The fixture of the input-dialog tests: the design window loaded for an empty project folder of
// the test's own, the number helper (from FrmDataTest), and the input dialogs installed in place
// of the stand-ins (put back at the end, so that other tests still meet the stand-ins).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "design_input/input_dialogs.h"
#include "design_input/placeholders.h"
#include "frm_data_fixture.h"

namespace pontivo::design_input::test {

namespace fs = std::filesystem;

class DialogsTest : public FrmDataTest {
 protected:
  void SetUp() override {
    FrmDataTest::SetUp();
    project_ = Folder("Project");
    WriteLastProject(project_ + "\r\n");
    InstallInputDialogs();
  }

  void TearDown() override {
    for (const char* name :
         {"frmSilt", "frmSurface", "frmFormulas", "frmHGrade2", "frmStream", "frmGrge"}) {
      ProvideWindow(name, {});
    }
    FrmDataTest::TearDown();
  }

  // The design window loaded for the project folder; what its load says about the (empty)
  // project is not these tests' business.
  FrmData& Open() { return OpenSilently(); }

  // A folder inside the test's folder, written as ProjDir is (ending with "/").
  std::string Folder(const std::string& name) {
    fs::create_directories(dir_ / name);
    return (dir_ / name).string() + "/";
  }

  fs::path ProjectFile(const std::string& name) const { return fs::path(project_) / name; }

  static std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
  }

  std::string project_;
};

}  // namespace pontivo::design_input::test
