// A Save that meets the file-size limit (ulimit -f) in a child process: with the process prepared
// as the program prepares it, the save fails with the usual message, the project's files stay as
// the previous save left them and the window keeps what was typed; without it the signal of the
// limit ends the process. A load under a memory limit names the file that did not fit.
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

#if !defined(__SANITIZE_ADDRESS__)
// The address space the process holds now, in bytes.
rlim_t AddressSpaceNow() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  long kb = 0;
  char line[256];
  while (status != nullptr && std::fgets(line, sizeof line, status) != nullptr) {
    if (std::sscanf(line, "VmSize: %ld kB", &kb) == 1) break;
  }
  if (status != nullptr) std::fclose(status);
  return static_cast<rlim_t>(kb) * 1024;
}
#endif

// A report too large for the memory left (a memory limit in a child process): the load names
// Data.vd3 and that it did not fit into memory, and Save's refusal names the same file.
TEST_F(FileSizeLimitTest, AReportTooLargeForMemoryIsNamedByTheLoadAndBySave) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's shadow memory needs more than an address-space limit "
                  "leaves";
#else
  {
    std::FILE* report = std::fopen((project_ + "Data.vd3").c_str(), "wb");
    ASSERT_NE(report, nullptr);
    const std::string line(78, 'x');
    for (int i = 0; i < 1280 * 1024; ++i) std::fprintf(report, "%s\r\n", line.c_str());
    std::fclose(report);
  }
  auto load_under_the_limit = [&] {
    const rlimit limit{AddressSpaceNow() + (48 << 20), AddressSpaceNow() + (48 << 20)};
    if (setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(3);
    desk_.prompts().AnswerMsgBox();
    desk_.prompts().AnswerMsgBox();
    auto& f = Open();
    f.Cmd("cmdSave").Click();
    for (const std::string& m : desk_.prompts().Messages()) {
      std::fprintf(stderr, "said: %s\n", m.c_str());
    }
    std::_Exit(0);
  };
  EXPECT_EXIT(load_under_the_limit(), ::testing::ExitedWithCode(0),
              "said: .*Bridge7/Data\\.vd3: the file cannot be read \\(Out of memory\\)\\. Nothing of "
              "the project is loaded.*Close other programs.*said: .*Bridge7/Data\\.vd3 could not "
              "be read when the project was opened \\(out of memory\\): Save is refused");
#endif
}

}  // namespace
}  // namespace pontivo::design_input::test
