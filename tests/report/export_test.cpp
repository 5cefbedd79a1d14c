// The report export: the document made from the report box (document information, page
// border, the report's own RTF or the stored plain text), Hyd.rtf written whole into the
// project folder or not at all, and the open command handed to the opener, which here is a
// fake: no program starts in any test.
#include "report/export.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <utility>
#include <stdexcept>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "platform/rtf/rtf.h"
#include "report_projects.h"
#include "temp_dir.h"

namespace pontivo::report::test {
namespace {

namespace fs = std::filesystem;
using F = FrmData&;
using pontivo::test::FileBytes;

class FakeOpener : public DocumentOpener {
 public:
  void Open(const std::string& command, const fs::path& file,
            std::function<void(int status)> ended) override {
    calls.push_back({command, file, std::move(ended)});
    if (!failure.empty()) throw std::runtime_error(failure);
  }
  struct Call {
    std::string command;
    fs::path file;
    std::function<void(int status)> ended;  // for the test to end the program with a status
  };
  std::vector<Call> calls;
  std::string failure;
};

// Every file of a folder with its bytes.
std::map<std::string, std::string> Folder(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir)) {
    files[e.path().filename().string()] = e.is_regular_file() ? FileBytes(e.path()) : "<folder>";
  }
  return files;
}

class ExportTest : public SectionTest {
 protected:
  void SetUp() override {
    SectionTest::SetUp();
    previous_ = InstallDocumentOpener(&opener_);
  }
  void TearDown() override {
    InstallDocumentOpener(previous_);
    SetOpenCommand({});
    SectionTest::TearDown();
  }

  // The worked trapezoid in the project folder, calculated.
  F Calculated(const std::string& name) {
    F f = Trapezoid();
    f.Txt("txtProjDir").SetText(project_.ProjDirText());
    f.Txt("txtName").SetText(name);
    f.Shw();                                      // the report with this name
    opened_at_ = desk_.prompts().Shown().size();  // Messages() from here on
    return f;
  }

  fs::path Hyd() const { return project_.path() / "Hyd.rtf"; }

  FakeOpener opener_;
  DocumentOpener* previous_ = nullptr;
};

const std::string kBorder = "\\brdrs\\brdrw30\\brsp480\\brdrcf3";

TEST_F(ExportTest, WritesTheReportWithItsInformationAndBorderThenOpensIt) {
  const std::string name = "Culvert {K\\2} at M\xC3\xBChlbach";
  F f = Calculated(name);
  f.Cmd("cmdExport").Click();
  EXPECT_TRUE(Messages().empty());

  const std::string doc = FileBytes(Hyd());
  const std::string& report = Rtf(f);
  const std::string prolog =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Aptos "
      "Display;}}";
  const std::string colours =
      "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;\\red0\\green0\\blue0;}";
  const std::string info =
      "{\\info{\\title Hydraulic calculations}{\\subject Culvert \\{K\\\\2\\} at M\\u252?hlbach}}";
  // A4 upright with margins of 20 mm (1134 twips), inside the border.
  const std::string page = "\\paperw11906\\paperh16838\\margl1134\\margr1134\\margt1134\\margb1134";
  const std::string border = "\\pgbrdropt32\\pgbrdrt" + kBorder + "\\pgbrdrl" + kBorder +
                             "\\pgbrdrb" + kBorder + "\\pgbrdrr" + kBorder + " ";
  const std::string body = report.substr(report.find("\\viewkind4"));
  EXPECT_EQ(doc, prolog + colours + info + page + border + body);
  EXPECT_TRUE(Balanced(doc));
  // The document and nothing else (no temporary file) is in the folder.
  EXPECT_EQ(Folder(project_.path()).size(), 1u);

  ASSERT_EQ(opener_.calls.size(), 1u);
  EXPECT_EQ(opener_.calls[0].command, "xdg-open");
  EXPECT_EQ(opener_.calls[0].file, Hyd());

  // The command is a setting; a second export replaces the first document.
  SetOpenCommand("my-viewer");
  f.Txt("txtName").SetText("second");
  f.Cmd("cmdExport").Click();
  EXPECT_NE(FileBytes(Hyd()).find("{\\subject second}"), std::string::npos);
  ASSERT_EQ(opener_.calls.size(), 2u);
  EXPECT_EQ(opener_.calls[1].command, "my-viewer");
}

TEST_F(ExportTest, TheSubjectIsTheNameOfWorkOnOneLine) {
  // Was: the line breaks of the name went into the subject as \line, and LibreOffice showed
  // them as blank lines at the top of page 1.
  F f = Calculated("Culvert at km 3.2\r\non the Vale road\n\t(north)\r\n");
  f.Cmd("cmdExport").Click();
  const std::string doc = FileBytes(Hyd());
  EXPECT_NE(doc.find("{\\subject Culvert at km 3.2 on the Vale road (north)}"), std::string::npos);
  const std::string info = doc.substr(0, doc.find("\\viewkind4"));
  EXPECT_EQ(info.find("\\line"), std::string::npos);
  EXPECT_EQ(info.find("\\tab"), std::string::npos);
  // The report keeps the name as it was typed, over its lines.
  EXPECT_NE(doc.find("Name of Work : \\b0 Culvert at km 3.2\\line on the Vale road\\line "
                     "\\tab (north)\\line \\cf0"),
            std::string::npos);
}

TEST_F(ExportTest, AReopenedProjectExportsItsStoredTextAsParagraphs) {
  F f = Calculated("Bridge");
  // What reopening a project puts into the box: the plain text Save stored.
  f.Rtb("rtbRes").SetText("Name of Work : {A}\\B\r\nSNo\tChn.\t\r\n30\xC2\xB0\r\n");
  f.Cmd("cmdExport").Click();
  const std::string doc = FileBytes(Hyd());
  EXPECT_NE(doc.find("\\viewkind4\\uc1\\pard\\f0\\fs20 Name of Work : \\{A\\}\\\\B\\par SNo\\tab "
                     "Chn.\\tab \\par 30\\u176?\\par }"),
            std::string::npos);
  EXPECT_TRUE(Balanced(doc));
  const rtf::Document read = rtf::Parse(doc);
  ASSERT_EQ(read.paragraphs.size(), 3u);
  EXPECT_EQ(read.paragraphs[0].Text(), "Name of Work : {A}\\B");
  EXPECT_EQ(read.paragraphs[2].Text(), "30\xC2\xB0");
}

TEST_F(ExportTest, AnEmptyReportBoxStillGivesADocument) {
  F f = Calculated("Bridge");
  f.Rtb("rtbRes").SetText("");
  f.Cmd("cmdExport").Click();
  const std::string doc = FileBytes(Hyd());
  EXPECT_TRUE(doc.ends_with("\\viewkind4\\uc1\\pard\\f0\\fs20 }"));
  EXPECT_EQ(opener_.calls.size(), 1u);
}

TEST_F(ExportTest, TheDocumentGoesIntoTheFolderAlsoWithoutATrailingSeparator) {
  F f = Calculated("Bridge");
  f.Txt("txtProjDir").SetText(project_.path().string());
  f.Cmd("cmdExport").Click();
  EXPECT_TRUE(fs::exists(Hyd()));
  EXPECT_FALSE(fs::exists(project_.path().string() + "Hyd.rtf"));
  EXPECT_FALSE(fs::exists(project_.path().string() + "Hyd"));
}

TEST_F(ExportTest, WithoutAProjectFolderNothingIsWritten) {
  F f = Calculated("Bridge");
  const std::string missing = (project_.path() / "gone").string() + "/";
  f.Txt("txtProjDir").SetText(missing);
  desk_.prompts().ExpectMsgBox("The report cannot be exported: the project folder \"" + missing +
                               "\" does not exist.");
  f.Cmd("cmdExport").Click();
  EXPECT_FALSE(fs::exists(project_.path() / "gone"));
  EXPECT_TRUE(opener_.calls.empty());
}

// A failed write: the message names the file and the reason; the earlier document stays as it
// was and no temporary file is left.
class FailedExportTest : public ExportTest {
 protected:
  void ExpectEarlierDocumentKept(F f, const std::string& message) {
    const auto before = Folder(project_.path());
    desk_.prompts().ExpectMsgBox(message);
    f.Cmd("cmdExport").Click();
    EXPECT_EQ(Folder(project_.path()), before) << "a file changed or a temporary file was left";
    EXPECT_TRUE(opener_.calls.empty());
  }
};

TEST_F(FailedExportTest, AReadOnlyFolder) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser may write into read-only folders";
  F f = Calculated("Bridge");
  WriteFile(Hyd(), "earlier export");
  fs::permissions(project_.path(), fs::perms::owner_read | fs::perms::owner_exec);
  ExpectEarlierDocumentKept(
      f, "The report could not be exported. Permission denied: " + Hyd().string());
  fs::permissions(project_.path(), fs::perms::owner_all);
}

TEST_F(FailedExportTest, AFullDisc) {
  // The file-size limit stands in for a full disc, which the superuser meets too.
  F f = Calculated("Bridge");
  WriteFile(Hyd(), "earlier export");
  rlimit old_limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  const auto old_signal = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old_limit;
  small.rlim_cur = 1000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  ExpectEarlierDocumentKept(f, "The report could not be exported. Disk full: " + Hyd().string());
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_signal);
}

// When nothing shows the report, the engineer is told that it was written, where, and why it
// is not shown: an open command that cannot start (at once), xdg-open without a program for RTF
// files, or a program of the setting that fails (when it ends). A program that ends well says
// nothing.
TEST_F(ExportTest, AReportNothingShowsIsToldWithWhereItWasWritten) {
  F f = Calculated("Bridge");
  const std::string written = "The report was written to " + Hyd().string() + ".\n";
  const std::string advice =
      ".\nOpen it in a word processor, or name one in the setting OpenCommand.";
  const struct {
    const char* name;
    std::string command;
    std::string cannot_start;  // the opener's failure to start, or empty
    int status;                // the status the program ends with, when it starts
    std::string why;           // empty: nothing told
  } cases[] = {
      {"xdg-open not there", "", "xdg-open: No such file or directory", 0,
       "the program could not be started (xdg-open: No such file or directory)"},
      {"xdg-open shows it", "", "", 0, ""},
      {"xdg-open finds no program for RTF files", "", "", 3,
       "no program to show RTF files was found (xdg-open status 3)"},
      {"xdg-open's program fails", "/usr/bin/xdg-open", "", 4,
       "the program xdg-open chose failed to open it (xdg-open status 4)"},
      {"a program of the setting shows it", "my-writer", "", 0, ""},
      {"a program of the setting fails", "my-writer", "", 1, "my-writer ended with status 1"},
      {"a program of the setting is killed", "/opt/w/bin/my-writer", "", 137,
       "/opt/w/bin/my-writer ended with status 137"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetOpenCommand(c.command);
    opener_.calls.clear();
    opener_.failure = c.cannot_start;
    const std::size_t told = desk_.prompts().Messages().size();
    if (!c.cannot_start.empty()) desk_.prompts().ExpectMsgBox(written + "It could not be shown: " +
                                                              c.why + advice);
    f.Cmd("cmdExport").Click();
    EXPECT_TRUE(fs::exists(Hyd()));
    ASSERT_EQ(opener_.calls.size(), 1u);
    if (c.cannot_start.empty()) {
      EXPECT_EQ(desk_.prompts().Messages().size(), told) << "told before the program ended";
      if (!c.why.empty()) {
        desk_.prompts().ExpectMsgBox(written + "It could not be shown: " + c.why + advice);
      }
      opener_.calls[0].ended(c.status);
    }
    EXPECT_EQ(desk_.prompts().Messages().size(), told + (c.why.empty() ? 0u : 1u));
  }
  // A program that ends after the design window has closed concerns nothing on the screen.
  SetOpenCommand({});
  opener_.calls.clear();
  opener_.failure.clear();
  f.Cmd("cmdExport").Click();
  ASSERT_EQ(opener_.calls.size(), 1u);
  const std::size_t told = desk_.prompts().Messages().size();
  ASSERT_TRUE(f.Unload());
  opener_.calls[0].ended(3);
  EXPECT_EQ(desk_.prompts().Messages().size(), told);
}

// The same with programs started for real: xdg-open (a stand-in first on PATH) ending with its
// status for "no program for this file type", as on a desktop without a word processor, a
// setting naming a program that fails, and one naming a program that is not there.
TEST_F(ExportTest, RealProgramsThatShowNothingAreTold) {
  F f = Calculated("Bridge");
  InstallDocumentOpener(nullptr);  // programs start for real
  pontivo::test::TempDir bin;
  for (const auto& [name, status] : {std::pair<const char*, int>{"xdg-open", 3}, {"writer", 1}}) {
    std::ofstream script(bin / name);
    script << "#!/bin/sh\nexit " << status << "\n";
    script.close();
    fs::permissions(bin / name, fs::perms::owner_all);
  }
  const std::string path_before = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  ::setenv("PATH", (bin.path().string() + ":" + path_before).c_str(), 1);
  const std::string written = "The report was written to " + Hyd().string() + ".\n";
  const std::string advice =
      ".\nOpen it in a word processor, or name one in the setting OpenCommand.";
  const struct {
    std::string command;
    std::string why;
  } cases[] = {
      {"", "no program to show RTF files was found (xdg-open status 3)"},
      {(bin / "writer").string(), (bin / "writer").string() + " ended with status 1"},
      {"pontivo-no-such-writer",
       "the program could not be started (pontivo-no-such-writer: No such file or directory)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    SetOpenCommand(c.command);
    fs::remove(Hyd());
    desk_.prompts().ExpectMsgBox(written + "It could not be shown: " + c.why + advice);
    f.Cmd("cmdExport").Click();
    EXPECT_TRUE(fs::exists(Hyd()));
    // A program's end is told through the window's queue.
    EXPECT_TRUE(desk_.host().PumpUntil([&] { return desk_.prompts().Pending() == 0; },
                                       std::chrono::seconds(30)));
  }
  ::setenv("PATH", path_before.c_str(), 1);
  InstallDocumentOpener(&opener_);
}

}  // namespace
}  // namespace pontivo::report::test
