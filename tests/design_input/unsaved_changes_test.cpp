// Leaving the design window with inputs that were changed since the last load or Save: Exit, the
// window's close button and opening another project ask "Save changes to <project>?" (Yes, No,
// Cancel); nothing is asked when nothing changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/design_db.h"
#include "platform/formkit/testing/test_host.h"
#include "save_run.h"
#include "workspace_fixture.h"

namespace pontivo::design_input::test {
namespace {

class UnsavedChangesTest : public WorkspaceTest {
 protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    project_ = MakeProject("A", WithTheWholeRun({{1, "Work A"}, {21, "101.5"}}));
    PutBytes(LastProject(), project_.string() + "/\r\n");
  }

  FrmData& OpenDesignWindow() {
    auto& data = fk::Forms::Get<FrmData>();
    data.Show();
    return data;
  }

  std::string Question() const { return "Save changes to " + project_.string() + "?"; }

  // The name of work as the project's file holds it.
  std::string StoredName() const {
    for (const VpdItem& item : ReadVpdItems(SplitLines(Bytes(project_ / kVpdFile)))) {
      if (item.number == 1) return item.value;
    }
    return "(none)";
  }

  static std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
      if (c == '\n') {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        line.clear();
      } else {
        line += c;
      }
    }
    return lines;
  }

  fs::path project_;
};

// Each way of leaving, with each answer.
struct LeaveCase {
  const char* name;
  std::function<void(FrmData&)> leave;
  fk::Answer answer;
  bool stays;         // the window is still loaded, the typed name in it
  bool saved;         // Data.vpd holds the typed name
};

TEST_F(UnsavedChangesTest, ChangedInputsAskBeforeTheWindowGoes) {
  auto exit_button = [](FrmData& d) { d.Cmd("cmdExit").Click(); };
  auto exit_menu = [](FrmData& d) { d.Mnu("mnuExit").Click(); };
  auto close_box = [](FrmData& d) { d.UserClose(); };
  const LeaveCase cases[] = {
      {"Exit, Cancel", exit_button, fk::Answer::kCancel, true, false},
      {"Exit, No", exit_button, fk::Answer::kNo, false, false},
      {"Exit, Yes", exit_button, fk::Answer::kYes, false, true},
      {"menu Exit, Cancel", exit_menu, fk::Answer::kCancel, true, false},
      {"menu Exit, Yes", exit_menu, fk::Answer::kYes, false, true},
      {"close box, Cancel", close_box, fk::Answer::kCancel, true, false},
      {"close box, No", close_box, fk::Answer::kNo, false, false},
      {"close box, Yes", close_box, fk::Answer::kYes, false, true},
  };
  for (const LeaveCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteProjectFiles(project_, {{kVpdFile, VpdFileText(WithTheWholeRun({{1, "Work A"}, {21, "101.5"}}))}});
    auto& data = OpenDesignWindow();
    data.Txt("txtName").SetText("Work A, typed");

    desk_.prompts().ExpectMsgBox(Question(), c.answer);
    c.leave(data);
    ASSERT_FALSE(desk_.prompts().Shown().empty());
    EXPECT_EQ(desk_.prompts().Shown().back().buttons, fk::MsgButtons::kYesNoCancel);
    EXPECT_EQ(desk_.prompts().Shown().back().icon, fk::MsgIcon::kQuestion);
    EXPECT_EQ(data.Loaded(), c.stays);
    if (c.stays) {
      EXPECT_EQ(data.Txt("txtName").Text(), "Work A, typed");
    }
    EXPECT_EQ(StoredName(), c.saved ? "Work A, typed" : "Work A");
    data.Unload();  // code that unloads the window asks nothing
  }
}

TEST_F(UnsavedChangesTest, NothingIsAskedWhenNothingChanged) {
  // Just opened, and after edits that were saved.
  auto& data = OpenDesignWindow();
  EXPECT_FALSE(data.InputsChanged());
  data.Cmd("cmdExit").Click();
  EXPECT_FALSE(data.Loaded());
  EXPECT_TRUE(desk_.prompts().Shown().empty());

  OpenDesignWindow();
  data.Txt("txtHFL").SetText("102");
  data.Grid("MSFG1", 0).SetTextMatrix(1, 1, "5");
  EXPECT_TRUE(data.InputsChanged());
  data.Cmd("cmdSave").Click();
  EXPECT_FALSE(data.InputsChanged());
  EXPECT_TRUE(data.UserClose());
  EXPECT_TRUE(desk_.prompts().Shown().empty());

  // A value typed and typed back is no change.
  OpenDesignWindow();
  data.Txt("txtHFL").SetText("103");
  data.Txt("txtHFL").SetText("102");
  data.Mnu("mnuExit").Click();
  EXPECT_FALSE(data.Loaded());
  EXPECT_TRUE(desk_.prompts().Shown().empty());
}

// A complete project (every item, all five section grids, the foundation column and the report)
// is unchanged once loaded: the rules its items run while loading are part of the load.
TEST_F(UnsavedChangesTest, AFullProjectIsUnchangedOnceLoaded) {
  const fs::path golden =
      fs::path(PONTIVO_TEST_DATA_DIR).parent_path() / "design_input" / "data" / "project" / "golden";
  for (const char* file : {"Data.vpd", "Data.vd1", "Data.vd2", "Data.vd3", "Data.vd4"}) {
    fs::copy_file(golden / file, project_ / file, fs::copy_options::overwrite_existing);
  }
  // The rules its items run read the design tables.
  const fs::path tables = PONTIVO_RUNTIME_DIR;
  if (!fs::exists(tables / app::kDesignDbFile)) GTEST_SKIP() << "the design tables are not built";
  app::OpenDesignTables(tables);
  struct Close {
    ~Close() { app::CloseDesignTables(); }
  } close;
  auto& data = OpenDesignWindow();
  ASSERT_EQ(data.Txt("txtName").Text(), "Minor bridge \xE2\x80\x93 Nala at Km 12/400");
  EXPECT_FALSE(data.InputsChanged());
  data.Cmd("cmdExit").Click();
  EXPECT_FALSE(data.Loaded());
  EXPECT_TRUE(desk_.prompts().Shown().empty());
}

TEST_F(UnsavedChangesTest, EveryKindOfStoredInputCounts) {
  const std::pair<const char*, std::function<void(FrmData&)>> edits[] = {
      {"a text box", [](FrmData& d) { d.Txt("txtSkew").SetText("15"); }},
      {"a list", [](FrmData& d) { d.Cbo("cboStrata").SetListIndex(1); }},
      {"a check box", [](FrmData& d) { d.Chk("chkGL").SetValue(fk::CheckBox::kChecked); }},
      {"an option", [](FrmData& d) { d.Opt("optReturn", 1).SetValue(true); }},
      {"a section point", [](FrmData& d) { d.Grid("MSFG1", 2).SetTextMatrix(1, 2, "99"); }},
      {"a section row added", [](FrmData& d) { d.Grid("MSFG1", 4).SetRows(3); }},
      {"the foundation table", [](FrmData& d) { d.Grid("MSFG3").SetTextMatrix(1, 3, "95.5"); }},
  };
  for (const auto& [name, edit] : edits) {
    SCOPED_TRACE(name);
    auto& data = OpenDesignWindow();
    ASSERT_FALSE(data.InputsChanged());
    edit(data);
    EXPECT_TRUE(data.InputsChanged());
    desk_.prompts().ExpectMsgBox(Question(), fk::Answer::kNo);
    data.Cmd("cmdExit").Click();
    EXPECT_FALSE(data.Loaded());
  }
}

// Yes whose save fails (the project file could not be read, so Save refuses to overwrite it):
// the failure is shown and the window stays with what was typed.
TEST_F(UnsavedChangesTest, AFailedSaveKeepsTheWindowOpen) {
  PutBytes(project_ / kVpdFile, std::string(64, '\0'));
  desk_.prompts().AnswerMsgBox();
  auto& data = OpenDesignWindow();
  ASSERT_EQ(desk_.prompts().Messages().size(), 1u);  // the damaged file, reported by the load
  data.Txt("txtName").SetText("typed after the damaged load");
  desk_.prompts().ExpectMsgBox(Question(), fk::Answer::kYes).AnswerMsgBox();
  data.Cmd("cmdExit").Click();
  ASSERT_EQ(desk_.prompts().Messages().size(), 3u);
  EXPECT_NE(desk_.prompts().Messages()[2].find("could not be read"), std::string::npos);
  EXPECT_TRUE(data.Loaded());
  EXPECT_EQ(data.Txt("txtName").Text(), "typed after the damaged load");
  EXPECT_EQ(Bytes(project_ / kVpdFile), std::string(64, '\0'));
  desk_.prompts().ExpectMsgBox(Question(), fk::Answer::kNo);
  data.Cmd("cmdExit").Click();
  EXPECT_FALSE(data.Loaded());
}

// New/Open from the design window opening another project asks for the one open; Cancel keeps
// it, with what was typed.
TEST_F(UnsavedChangesTest, OpeningAnotherProjectAsksForTheOneOpen) {
  const fs::path other = MakeProject("B", {{1, "Work B"}});
  auto& data = OpenDesignWindow();
  data.Txt("txtName").SetText("Work A, typed");
  const std::string last = Bytes(LastProject());
  desk_.prompts().ExpectMsgBox(Question(), fk::Answer::kCancel);
  NewOpenFromTheDesignWindow(other);
  EXPECT_EQ(ProjDir(), project_.string() + "/");
  EXPECT_EQ(data.Txt("txtName").Text(), "Work A, typed");
  // Nothing was written before the question was answered: the next start opens the project
  // the window kept, and the other project got no drawing.
  EXPECT_EQ(Bytes(LastProject()), last);
  EXPECT_FALSE(fs::exists(other / "Pontivo.dxf"));
  EXPECT_FALSE(fk::Forms::Get<FrmOpen>().Loaded());

  desk_.prompts().ExpectMsgBox(Question(), fk::Answer::kYes);
  NewOpenFromTheDesignWindow(other);
  EXPECT_EQ(ProjDir(), other.string() + "/");
  EXPECT_EQ(data.Txt("txtName").Text(), "Work B");
  EXPECT_EQ(StoredName(), "Work A, typed");
}

// A new project made from the design window: Cancel to the question makes no folder and keeps
// the last-project file; the new-project window stays with what was typed.
TEST_F(UnsavedChangesTest, ANewProjectAsksForTheOneOpenBeforeAnythingIsMade) {
  auto& data = OpenDesignWindow();
  data.Txt("txtName").SetText("Work A, typed");
  const std::string last = Bytes(LastProject());
  auto& w = NewFromTheDesignWindow("C", "Work C");
  desk_.prompts().ExpectMsgBox(Question(), fk::Answer::kCancel);
  w.Cmd("cmdOK").Click();
  EXPECT_FALSE(fs::exists(home_ / "C"));
  EXPECT_EQ(Bytes(LastProject()), last);
  EXPECT_TRUE(w.Shown());
  EXPECT_EQ(ProjDir(), project_.string() + "/");
  EXPECT_EQ(data.Txt("txtName").Text(), "Work A, typed");

  desk_.prompts().ExpectMsgBox(Question(), fk::Answer::kNo);
  w.Cmd("cmdOK").Click();
  EXPECT_EQ(ProjDir(), (home_ / "C").string() + "/");
  EXPECT_EQ(data.Txt("txtName").Text(), "Work C");
  EXPECT_EQ(StoredName(), "Work A");
}

}  // namespace
}  // namespace pontivo::design_input::test
