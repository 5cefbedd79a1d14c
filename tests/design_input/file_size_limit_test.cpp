// A Save that meets the file-size limit (ulimit -f) in a child process: with the process prepared
// as the program prepares it, the save fails with the usual message, the project's files stay as
// the previous save left them and the window keeps what was typed; without it the signal of the
// limit ends the process.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "app/startup.h"
#include "frm_data_fixture.h"
#include "support/file_bytes.h"

namespace pontivo::design_input::test {
namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> FolderContent(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    files[entry.path().filename().string()] =
        entry.is_regular_file() ? ::pontivo::test::FileBytes(entry.path()) : "(folder)";
  }
  return files;
}

class FileSizeLimitTest : public FrmDataTest {
 protected:
  void SetUp() override {
    FrmDataTest::SetUp();
    std::FILE* drawing = std::fopen((dir_ / "Pontiv.dxf").c_str(), "wb");
    ASSERT_NE(drawing, nullptr);
    std::fputs("0\r\nEOF\r\n", drawing);
    std::fclose(drawing);
    SetTemplateDrawingPath(dir_ / "Pontiv.dxf");
  }
  void TearDown() override {
    SetTemplateDrawingPath({});
    FrmDataTest::TearDown();
  }
};

TEST_F(FileSizeLimitTest, ASaveOverTheLimitFailsWithTheUsualMessageAndTheProgramStaysUp) {
  auto& f = OpenSilently();
  f.Txt("txtName").SetText("Saved before the limit");
  f.Cmd("cmdSave").Click();
  const auto before = FolderContent(project_);
  ASSERT_TRUE(before.count("Data.vpd"));
  f.Txt("txtName").SetText("Typed under the limit");

  // Runs in the child: the limit well below the size of Data.vpd, then Save.
  auto save_over_the_limit = [&](bool prepared) {
    if (prepared) app::PrepareProcess();
    const rlimit limit{1024, 1024};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(3);
    desk_.prompts().AnswerMsgBox();
    f.Cmd("cmdSave").Click();
    const auto& messages = desk_.prompts().Messages();
    std::fprintf(stderr, "message: %s\n", messages.empty() ? "(none)" : messages.back().c_str());
    const bool kept = f.Loaded() && f.Txt("txtName").Text() == "Typed under the limit";
    const bool untouched = FolderContent(project_) == before;
    std::fprintf(stderr, "input kept: %d, files untouched: %d\n", kept, untouched);
    std::_Exit(kept && untouched ? 0 : 1);
  };
  EXPECT_EXIT(save_over_the_limit(true), ::testing::ExitedWithCode(0),
              "message: Disk full: .*Data\\.vpd.*\ninput kept: 1, files untouched: 1");
  EXPECT_EXIT(save_over_the_limit(false), ::testing::KilledBySignal(SIGXFSZ), "");

  // This process was never limited: the save goes through.
  f.Cmd("cmdSave").Click();
  EXPECT_NE(::pontivo::test::FileBytes(project_ + "Data.vpd").find("0001. Typed under the limit"),
            std::string::npos);
}

}  // namespace
}  // namespace pontivo::design_input::test
