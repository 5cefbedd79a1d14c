// Project folders whose names hold characters outside Windows-1252: the browser's OK and the
// new-project window record the folder in the last-project file as the file system names it,
// the design window opens exactly that folder, and Save writes into it and creates no other.
// Names with a control character (made outside the program) are refused wherever a folder is
// chosen, before anything is opened or written, and never lead to another folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/textfile/textfile.h"
#include "workspace_fixture.h"

namespace pontivo::design_input::test {
namespace {

class FolderNamesTest : public WorkspaceTest {
 protected:
  // The names in the home of projects, every entry as the file system holds it.
  std::vector<std::string> HomeEntries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(home_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// Cyrillic (two names of the same length), Devanagari, the numero sign, and a Latin name that
// Windows-1252 holds.
const char* const kNames[] = {
    "\xD0\x9C\xD0\xBE\xD1\x81\xD1\x82",              // Мост
    "\xD0\x91\xD1\x80\xD0\xBE\xD0\xB4",              // Брод
    "\xE0\xA4\xAA\xE0\xA5\x81\xE0\xA4\xB2",          // पुल
    "\xE2\x84\x96 7",                                // № 7
    "Br\xC3\xBC" "cke",                              // Brücke
};

TEST_F(FolderNamesTest, TheBrowserOpensAndSaveWritesExactlyTheChosenFolder) {
  for (const char* name : kNames) {
    MakeProject(name, {{1, std::string("Work at ") + (name[0] == 'B' ? "B" : "X")}});
  }
  const std::vector<std::string> entries = HomeEntries();
  for (const char* const& name : kNames) {
    SCOPED_TRACE(name);
    const fs::path p = home_ / name;
    auto& b = fk::Forms::Get<FrmOpen>();
    b.Show();
    b.Cmd("cmdOpen").Click();
    b.SetDir(home_);
    b.Lst("Dir1").SetText(name);
    b.Cmd("cmdOK").Click();
    EXPECT_EQ(Bytes(LastProject()), p.string() + "/\r\n");
    auto& data = fk::Forms::Get<FrmData>();
    ASSERT_TRUE(data.Loaded());
    EXPECT_EQ(data.Txt("txtProjDir").Text(), p.string() + "/");
    EXPECT_EQ(data.Txt("txtName").Text(), std::string("Work at ") + (name[0] == 'B' ? "B" : "X"));
    const std::string saved = "Saved into folder " + std::to_string(&name - kNames);
    data.Txt("txtName").SetText(saved);
    data.Cmd("cmdSave").Click();
    EXPECT_EQ(ReadVpdItems(textfile::SplitLines(textfile::ReadAllText(p / "Data.vpd")))[0].value,
              saved);
    EXPECT_EQ(HomeEntries(), entries) << "another folder was made";
    data.Unload();
  }
  EXPECT_TRUE(desk_.prompts().Messages().empty()) << desk_.prompts().Messages().front();
}

TEST_F(FolderNamesTest, ANewProjectOpensTheFolderItMade) {
  for (const char* const& name : kNames) {
    SCOPED_TRACE(name);
    auto& w = fk::Forms::Get<FrmNewProj>();
    w.Txt("txtPath").SetLocked(false);
    w.Txt("txtPath").SetText(name);
    const std::string work = "New work " + std::to_string(&name - kNames);
    w.Txt("txtPName").SetText(work);
    w.Cmd("cmdOK").Click();
    const fs::path p = home_ / name;
    ASSERT_TRUE(fs::is_directory(p));
    EXPECT_EQ(Bytes(LastProject()), p.string() + "/\r\n");
    auto& data = fk::Forms::Get<FrmData>();
    ASSERT_TRUE(data.Loaded());
    EXPECT_EQ(data.Txt("txtProjDir").Text(), p.string() + "/");
    EXPECT_EQ(data.Txt("txtName").Text(), work);
    data.Cmd("cmdSave").Click();
    EXPECT_EQ(std::count_if(fs::directory_iterator(home_), fs::directory_iterator(),
                            [](const auto&) { return true; }),
              &name - kNames + 1)
        << "another folder was made";
    data.Unload();
    w.Unload();
  }
}

// A folder whose name holds a line break, a TAB or another control character, beside sibling
// projects named like its part before the break: the browser's OK and Ls, the new-project
// window and the design window's load (a last-project file written by an older version) each
// refuse it with a message naming the problem, and nothing is opened, made or written.
TEST_F(FolderNamesTest, ANameWithAControlCharacterIsRefusedWhereverItIsChosen) {
  const fs::path bridge = MakeProject("Bridge", {{1, "Sibling Bridge"}});
  const struct {
    const char* name;
    const char* shown;  // the name as the message shows it
  } cases[] = {
      {"Bridge\nA", "Bridge?A"},     {"solo\rname", "solo?name"}, {"Bridge\r\nB", "Bridge??B"},
      {"tab\there", "tab?here"},     {"\nBridge", "?Bridge"},     {"bell\x07", "bell?"},
      {"Bridge\n", "Bridge?"},
  };
  for (const auto& c : cases) MakeProject(c.name, {{1, std::string("Work in ") + c.shown}});
  const std::string before_home = Bytes(bridge / kVpdFile);
  const std::vector<std::string> entries = HomeEntries();
  const std::string last_before = "/before/\r\n";
  auto refusal = [&](const std::string& shown) {
    return "Bad file name or number: the name of the project folder holds a line break or "
           "another control character: \"" +
           (home_ / shown).string() + "/\"";
  };
  auto nothing_changed = [&](const char* how) {
    SCOPED_TRACE(how);
    EXPECT_FALSE(fk::Forms::Get<FrmData>().Loaded());
    EXPECT_EQ(HomeEntries(), entries) << "a folder was made";
    EXPECT_EQ(Bytes(bridge / kVpdFile), before_home);
    EXPECT_FALSE(fs::exists(bridge / "Pontivo.dxf"));
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    const fs::path p = home_ / c.name;
    const std::string own = Bytes(p / kVpdFile);
    // The browser's OK on the folder highlighted in the list.
    PutBytes(LastProject(), last_before);
    auto& b = fk::Forms::Get<FrmOpen>();
    b.Show();
    b.Cmd("cmdOpen").Click();
    b.SetDir(home_);
    b.Lst("Dir1").SetText(c.name);
    ASSERT_EQ(b.ChosenFolder(), p);
    desk_.prompts().ExpectMsgBox(refusal(c.shown));
    b.Cmd("cmdOK").Click();
    EXPECT_TRUE(b.Shown());
    EXPECT_EQ(Bytes(LastProject()), last_before);
    EXPECT_FALSE(fs::exists(p / "Pontivo.dxf"));
    nothing_changed("OK");
    b.Unload();

    // Ls, with the last-project file as an older version wrote it for that folder.
    PutBytes(LastProject(), p.string() + "/\r\n");
    auto& again = fk::Forms::Get<FrmOpen>();
    again.Show();
    EXPECT_TRUE(again.LastProject().empty());
    desk_.prompts().ExpectMsgBox(refusal(c.shown));
    again.Cmd("cmdLast").Click();
    EXPECT_TRUE(again.Shown());
    nothing_changed("Ls");
    again.Unload();

    // The design window loaded on that last-project file: refused at its load, no project in
    // it, and its Save writes nowhere.
    desk_.prompts().ExpectMsgBox(refusal(c.shown));
    auto& data = fk::Forms::Get<FrmData>();
    data.Show();
    EXPECT_FALSE(fs::path(data.Txt("txtProjDir").Text()).is_absolute())
        << data.Txt("txtProjDir").Text();
    EXPECT_EQ(data.Txt("txtName").Text().find("Work in"), std::string::npos);
    desk_.prompts().AnswerMsgBox();
    data.Txt("txtName").SetText("typed");
    data.Cmd("cmdSave").Click();
    data.Unload();
    nothing_changed("design window");
    EXPECT_EQ(Bytes(p / kVpdFile), own);

    // The new-project window with the name typed (the folder itself not there yet).
    fs::remove_all(p);
    PutBytes(LastProject(), last_before);
    auto& w = fk::Forms::Get<FrmNewProj>();
    w.Txt("txtPath").SetLocked(false);
    w.Txt("txtPath").SetText(c.name);
    desk_.prompts().ExpectMsgBox(refusal(c.shown));
    w.Cmd("cmdOK").Click();
    EXPECT_FALSE(fs::exists(p));
    EXPECT_EQ(Bytes(LastProject()), last_before);
    w.Unload();
    MakeProject(c.name, {{1, std::string("Work in ") + c.shown}});
  }
  EXPECT_EQ(HomeEntries(), entries);
}

// A last-project file of an older version holds the folder in Windows-1252: it still opens.
TEST_F(FolderNamesTest, AnOlderLastProjectFileStillOpensItsFolder) {
  const fs::path p = MakeProject("Br\xC3\xBC" "cke", {{1, "Old"}});
  PutBytes(LastProject(), (home_ / "Br\xFC" "cke").string() + "/\r\n");
  auto& data = fk::Forms::Get<FrmData>();
  data.Show(fk::ShowMode::kModeless);
  EXPECT_EQ(data.Txt("txtProjDir").Text(), p.string() + "/");
  EXPECT_EQ(data.Txt("txtName").Text(), "Old");
}

}  // namespace
}  // namespace pontivo::design_input::test
