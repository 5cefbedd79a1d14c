// Another copy of the program was killed between two renames of its Save (its journal left in
// the project folder) while this copy had the project open. Whatever this copy then writes into
// the folder or copies out of it (a backup, the gradient dialog's Data.vd1, the template
// drawing) first finishes that save under the folder's lock: a backup holds one whole project,
// and nothing written afterwards is undone by the next load. When the stopped save cannot be
// finished, each of them says so, naming the folder, and writes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "design_input/input_dialogs.h"
#include "design_input/placeholders.h"
#include "platform/textfile/textfile.h"
#include "platform/vb/error.h"
#include "save_run.h"
#include "stopped_save.h"
#include "support/temp_dir.h"
#include "workspace_fixture.h"

namespace pontivo::design_input::test {
namespace {

const std::vector<GradientRow> kLoadedSection = {{"1", "100", "101", "0", "100", "", ""},
                                                 {"2", "75", "100.8", "25", "100", "", ""}};
const std::vector<GradientRow> kStoppedSection = {{"1", "50", "99", "0", "98", "", ""},
                                                  {"2", "40", "98.5", "10", "98", "", ""}};

class StoppedSaveTest : public WorkspaceTest {
 protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    InstallInputDialogs();
  }
  void TearDown() override {
    for (const char* name :
         {"frmSilt", "frmSurface", "frmFormulas", "frmHGrade2", "frmStream", "frmGrge"}) {
      ProvideWindow(name, {});
    }
    WorkspaceTest::TearDown();
  }

  // The project as this copy opened it, and the save the other copy was killed in.
  void OpenWithAStoppedSave() {
    project_ = home_ / "Bridge";
    fs::create_directories(project_);
    WriteProjectFiles(project_, {{kVpdFile, VpdFileText(WithTheWholeRun({{1, "Work as opened"}}))},
                                 {kVd1File, GradientFileText(kLoadedSection)},
                                 {kVd3File, "Report as opened\r\n"}});
    stopped_ = {{kVpdFile, VpdFileText(WithTheWholeRun({{1, "Work of the stopped copy"}}))},
                {kVd1File, GradientFileText(kStoppedSection)},
                {kVd3File, "Report of the stopped copy\r\n"}};
    PutBytes(LastProject(), project_.string() + "/\r\n");
    fk::Forms::Get<FrmData>().Show();
    ASSERT_EQ(fk::Forms::Get<FrmData>().Txt("txtName").Text(), "Work as opened");
    // Killed right after its first rename: Data.vpd is new, Data.vd1 and Data.vd3 wait in their
    // temporary files.
    const pontivo::test::TempDir probe("pontivo-probe");
    const std::vector<std::string> steps = SaveSteps(probe.path(), stopped_);
    const auto first_rename = std::find(steps.begin(), steps.end(), "renamed Data.vpd");
    ASSERT_NE(first_rename, steps.end());
    ASSERT_EQ(SaveStoppedAfter(project_, stopped_, static_cast<int>(first_rename - steps.begin())),
              "stopped");
    ASSERT_TRUE(fs::exists(project_ / kSaveJournalFile));
  }

  // The bytes of a project file as the stopped save writes it.
  std::string Stopped(const char* name) const {
    for (const ProjectFile& f : stopped_) {
      if (f.name == name) return textfile::Utf8ToCp1252(f.text);
    }
    return {};
  }

  // The gradient dialog, loaded hidden, with a section typed and "&Cal" pressed.
  void CalculateTheGradient() {
    fk::Form& dialog = LinkedWindow("frmHGrade2");
    dialog.Load();
    CalculateTwoRowGradient(dialog);
  }

  std::string Vd1OfTheDialog() const {
    return "G0004\r\n"
           "00001.0000,00100.0000,00101.0000,00000.0000,00100.0000,00001.0000,00000.0100,\r\n"
           "00002.0000,00075.0000,00100.8000,00025.0000,00100.0000,00000.8000,00000.0080,\r\n";
  }

  fs::path project_;
  std::vector<ProjectFile> stopped_;
};

std::string Question(const fs::path& file) {
  return file.string() + " was changed by another program since it was opened. Save over it?";
}

// Each writer with the stopped save finished first: the folder holds the stopped copy's whole
// project (no journal, no temporary file) and the writer's own work, which the next load keeps.
TEST_F(StoppedSaveTest, EveryWriteIntoTheFolderFinishesTheStoppedSaveFirst) {
  auto& data = fk::Forms::Get<FrmData>();
  const struct {
    const char* writer;
    std::function<void()> write;
    std::function<void()> check;
  } cases[] = {
      {"the backup",
       [&] {
         desk_.prompts().ExpectMsgBox((project_ / "Bak000").string() + ", Folder is Created");
         data.Mnu("mnuBak").Click();
       },
       [&] {
         for (const char* name : {kVpdFile, kVd1File, kVd3File}) {
           EXPECT_TRUE(Bytes(project_ / "Bak000" / name) == Stopped(name)) << name;
         }
       }},
      {"the gradient dialog's Data.vd1",
       [&] {
         // The stopped save, now finished, changed Data.vd1 since the project was opened.
         desk_.prompts().ExpectMsgBox(Question(project_ / kVd1File), fk::Answer::kYes);
         CalculateTheGradient();
       },
       [&] { EXPECT_EQ(Bytes(project_ / kVd1File), Vd1OfTheDialog()); }},
      {"the template drawing", [&] { CopyTemplateDrawing(project_); },
       [&] { EXPECT_EQ(Bytes(project_ / kProjectDrawingFile), "0\r\nEOF\r\n"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.writer);
    OpenWithAStoppedSave();
    fs::remove(project_ / kProjectDrawingFile);
    c.write();
    EXPECT_FALSE(fs::exists(project_ / kSaveJournalFile));
    for (const auto& e : fs::directory_iterator(project_)) {
      EXPECT_TRUE(textfile::WriterTemporaryTarget(e.path().filename().string()).empty())
          << e.path();
    }
    EXPECT_TRUE(Bytes(project_ / kVpdFile) == Stopped(kVpdFile));
    EXPECT_TRUE(Bytes(project_ / kVd3File) == Stopped(kVd3File));
    c.check();
    // The next load finds nothing to finish: what the writer wrote stays.
    data.Unload();
    data.Show();
    EXPECT_EQ(data.Txt("txtName").Text(), "Work of the stopped copy");
    c.check();
    data.Unload();
    LinkedWindow("frmHGrade2").Unload();
    fs::remove_all(project_);
  }
}

// The stopped save cannot be finished: Data.vpd is the stopped copy's, and the new Data.vd1 it
// still had to rename is gone. Each writer says so, naming the folder, and writes nothing; the
// journal stays for the engineer to decide.
TEST_F(StoppedSaveTest, AStoppedSaveThatCannotBeFinishedRefusesEveryWrite) {
  auto& data = fk::Forms::Get<FrmData>();
  OpenWithAStoppedSave();
  for (const auto& e : fs::directory_iterator(project_)) {
    if (textfile::IsWriterTemporaryOf(e.path().filename().string(), kVd1File)) fs::remove(e);
  }
  fs::remove(project_ / kProjectDrawingFile);
  const std::string refused = "A save of the project in " + project_.string() +
                              " stopped half-way (the program ended during it) and cannot be "
                              "finished, so nothing is written there until it is.";
  const std::string bytes_before = Bytes(project_ / kVd1File);
  const struct {
    const char* writer;
    std::function<void()> write;
  } cases[] = {
      {"the backup", [&] { data.Mnu("mnuBak").Click(); }},
      {"the gradient dialog's Data.vd1", [&] { CalculateTheGradient(); }},
      {"the template drawing",
       [&] {
         try {
           CopyTemplateDrawing(project_);
         } catch (const vb::VbError& e) {
           fk::MsgBox(e.description());
         }
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.writer);
    desk_.prompts().AnswerMsgBox();
    c.write();
    ASSERT_FALSE(desk_.prompts().Messages().empty());
    const std::string message = desk_.prompts().Messages().back();
    EXPECT_NE(message.find("Data.vpd of the stopped save is in place, but its Data.vd1 is gone"),
              std::string::npos)
        << message;
    EXPECT_TRUE(message.ends_with("\n" + refused)) << message;
    EXPECT_FALSE(fs::exists(project_ / "Bak000"));
    EXPECT_FALSE(fs::exists(project_ / kProjectDrawingFile));
    EXPECT_EQ(Bytes(project_ / kVd1File), bytes_before);
    EXPECT_TRUE(fs::exists(project_ / kSaveJournalFile));
  }
}

}  // namespace
}  // namespace pontivo::design_input::test
