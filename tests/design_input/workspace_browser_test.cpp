// The project browser: the last-five grid from the project list, the preview, where it starts,
// OK and its last-project file, New, Exit; and the design window's commands that lead back to
// it: Exit, New/Open opening another or a new project, and the backup.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>

#include "app/frm_help.h"
#include "app/paths.h"
#include "app/startup.h"
#include "platform/textfile/textfile.h"
#include "platform/vb/error.h"
#include "save_run.h"
#include "support/cursor_watch.h"
#include "workspace_fixture.h"

namespace pontivo::design_input::test {
namespace {

class BrowserTest : public WorkspaceTest {
 protected:
  // The last-project file with these bytes; "-" for none.
  void PutLastProject(const std::string& bytes) {
    if (bytes == "-") {
      fs::remove(LastProject());
    } else {
      PutBytes(LastProject(), bytes);
    }
  }

  FrmOpen& Browser() {
    auto& b = fk::Forms::Get<FrmOpen>();
    b.Show();
    return b;
  }
};

TEST(ProjectList, FieldsOfTheFirstFiveLines) {
  const auto rows = ReadProjectList(
      {"/p/A|Bridge A|0.000|1.5", "/p/B| Name |", "/p/C", "", "a|b|c|d|e", "/p/F|ignored"}, "VPD");
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], (ProjectListRow{"/p/A", "Bridge A", "0.000", "1.5"}));
  EXPECT_EQ(rows[1], (ProjectListRow{"/p/B", " Name ", "", ""}));
  EXPECT_EQ(rows[2], (ProjectListRow{"/p/C", "", "", ""}));
  EXPECT_EQ(rows[3], (ProjectListRow{"", "", "", ""}));
  EXPECT_EQ(rows[4], (ProjectListRow{"a", "b", "c", "d"}));
  EXPECT_THROW(ReadProjectList({"a|b|c|d|e|f"}, "VPD"), vb::VbError);
}

TEST_F(BrowserTest, LastFiveGridFromTheProjectList) {
  PutBytes(dir_ / "program" / "VPD.VPD", "/p/A|Bridge A|0.000|1.5\r\n/p/B|B|2|3\r\n/p/C|C\r\n");
  auto& g = Browser().Grid("MSFG");
  EXPECT_FALSE(g.Visible());
  EXPECT_EQ(g.TextMatrix(0, 1), "Path");
  EXPECT_EQ(g.TextMatrix(0, 4), "En.Chn");
  EXPECT_EQ(g.TextMatrix(1, 0), "1");
  EXPECT_EQ(g.TextMatrix(1, 2), "Bridge A");
  EXPECT_EQ(g.TextMatrix(2, 3), "2");
  EXPECT_EQ(g.TextMatrix(3, 1), "/p/C");
  EXPECT_EQ(g.TextMatrix(3, 3), "");
  EXPECT_EQ(g.TextMatrix(5, 0), "5");
  EXPECT_EQ(g.TextMatrix(5, 1), "");

  // L5 shows the grid and disables Open while it is shown; a missing folder is reported.
  auto& b = fk::Forms::Get<FrmOpen>();
  b.Cmd("cmdL5").Click();
  EXPECT_TRUE(g.Visible());
  EXPECT_FALSE(b.Cmd("cmdOpen").Enabled());
  g.SetRow(1);
  desk_.prompts().ExpectMsgBox("Project folder may be Deleted or moved or renamed");
  g.DblClick();
  b.Cmd("cmdL5").Click();
  EXPECT_TRUE(b.Cmd("cmdOpen").Enabled());
}

TEST_F(BrowserTest, ProjectListWithASixthFieldLeavesTheGridEmpty) {
  PutBytes(dir_ / "program" / "VPD.VPD", "/p/A|A|1|2\r\n/p/B|B|1|2|x|y\r\n");
  desk_.prompts().AnswerMsgBox();
  auto& g = Browser().Grid("MSFG");
  EXPECT_EQ(g.TextMatrix(0, 0), "SNo");
  EXPECT_EQ(g.TextMatrix(1, 0), "");
  EXPECT_EQ(g.TextMatrix(1, 1), "");
}

// The folder list starts in the folder that holds the last project, with that project
// highlighted (not inside the project, among its backups).
TEST_F(BrowserTest, StartsOnTheLastProjectWithItsPreviewAndLsOpensIt) {
  const fs::path p =
      MakeProject("Bridge12", WithTheWholeRun({{1, "  Bridge at km 12 "}, {5, "3"}, {6, "10.5"}}));
  fs::create_directories(p / "Bak001");
  MakeProject("Another", {{1, "Another bridge"}});
  PutBytes(LastProject(), p.string() + "/\r\nignored\r\n");
  auto& b = Browser();
  EXPECT_EQ(b.Dir(), home_);
  EXPECT_EQ(b.Lst("Dir1").List(0), home_.string());
  EXPECT_EQ(b.Lst("Dir1").Text(), "Bridge12");
  EXPECT_EQ(b.ChosenFolder(), p);
  EXPECT_EQ(b.Lbl("lblName").Caption(), "Bridge at km 12");
  EXPECT_EQ(b.Lbl("lblSpan").Caption(), "3 X 10.5");
  EXPECT_EQ(b.Cmd("cmdLast").ToolTipText(), "Open Last Project " + p.string());

  b.Cmd("cmdLast").Click();
  EXPECT_FALSE(b.Loaded());
  EXPECT_EQ(Bytes(LastProject()), p.string() + "/\r\n");
  EXPECT_TRUE(fs::exists(p / "Pontivo.dxf"));
  auto& data = fk::Forms::Get<FrmData>();
  EXPECT_TRUE(data.Shown());
  EXPECT_EQ(data.Txt("txtProjDir").Text(), p.string() + "/");
  EXPECT_EQ(data.Txt("txtName").Text(), "  Bridge at km 12 ");
}

// Ls when the last project cannot be opened names that folder and opens nothing: its folder was
// deleted (at the start, or while the browser was up), or its name holds a control character.
// Without any last project Ls opens the chosen folder, as OK does.
TEST_F(BrowserTest, LsNamesALastProjectItCannotOpen) {
  const fs::path gone = home_ / "Deleted bridge";
  const fs::path p = MakeProject("Bridge12", {{1, "Work 12"}});
  const std::string vanished =
      ": the folder of the last project is not there any more (deleted, moved or renamed). "
      "Press Open and select the project's folder.";
  const struct {
    const char* name;
    std::string last;  // Vorlen.tmp, "-" for none
    bool delete_after_load;
    std::string message;
  } cases[] = {
      {"deleted before the start", gone.string() + "/\r\n", false, gone.string() + vanished},
      {"deleted while the browser is up", p.string() + "/\r\n", true, p.string() + vanished},
      {"a TAB in its name", (home_ / "a\tb").string() + "/\r\n", false,
       "Bad file name or number: the name of the project folder holds a line break or another "
       "control character: \"" + (home_ / "a?b").string() + "/\""},
      {"no last project", "-", false, "The home of the projects is not a project. Select a "
                                      "project folder in the list and press OK."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutLastProject(c.last);
    const std::string before = fs::exists(LastProject()) ? Bytes(LastProject()) : "-";
    auto& b = Browser();
    if (c.delete_after_load) fs::rename(p, home_ / "moved");
    desk_.prompts().ExpectMsgBox(c.message);
    b.Cmd("cmdLast").Click();
    EXPECT_TRUE(b.Shown());
    EXPECT_FALSE(fk::Forms::Get<FrmData>().Loaded());
    EXPECT_EQ(fs::exists(LastProject()) ? Bytes(LastProject()) : "-", before);
    if (c.delete_after_load) fs::rename(home_ / "moved", p);
    b.Unload();
  }
}

TEST_F(BrowserTest, StartFolderFallsBack) {
  struct Case {
    const char* name;
    std::string last;  // bytes of Vorlen.tmp, or "-" for none
    fs::path expected;
  } cases[] = {
      {"no last-project file", "-", home_},
      {"missing folder", (dir_ / "gone").string() + "\r\n", home_},
      {"empty file", "", home_},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutLastProject(c.last);
    EXPECT_EQ(Browser().Dir(), c.expected);
    fk::Forms::Get<FrmOpen>().Unload();
  }
}

// The folder list opens where it was last used: the folder that held the project last opened
// from it, kept in the settings. While that folder is not there: the last project's folder, the
// home of projects, the home folder's Documents, the home folder, the root.
TEST_F(BrowserTest, FolderListOpensWhereItWasLastUsed) {
  const fs::path elsewhere = dir_ / "bridges" / "district";
  fs::create_directories(elsewhere / "Culvert7" / "Bak001");
  WriteProjectFiles(elsewhere / "Culvert7",
                    {{kVpdFile, VpdFileText(WithTheWholeRun({{1, "Culvert at km 7"}}))}});
  fs::create_directories(elsewhere / "Other");
  auto& b = Browser();
  EXPECT_EQ(b.Dir(), home_);
  b.Cmd("cmdOpen").Click();
  b.SetDir(elsewhere);
  b.Lst("Dir1").SetText("Culvert7");
  b.Cmd("cmdOK").Click();
  ASSERT_TRUE(fk::Forms::Get<FrmData>().Shown());
  EXPECT_EQ(fk::GetSetting("Pontivo", "Browser", "ListFolder"), elsewhere.string());

  // Shown again (here from the design window's New/Open): the list is in that folder with the
  // project highlighted, and both ways in start there.
  desk_.host().WhenShown("frmOpen", [&](fk::Form& f) {
    auto& again = static_cast<FrmOpen&>(f);
    EXPECT_EQ(again.Dir(), elsewhere);
    EXPECT_EQ(again.Lst("Dir1").Text(), "Culvert7");
    EXPECT_EQ(again.Lbl("lblName").Caption(), "Culvert at km 7");
    again.SetDir(home_);
    again.Cmd("cmdOpen").Click();
    EXPECT_EQ(again.Dir(), elsewhere);
    again.Cmd("cmdCancel").Click();
    again.Unload();
  });
  fk::Forms::Get<FrmData>().Mnu("mnuNew").Click();

  // The remembered folder gone: the folder that holds the last project, then the home of
  // projects, the home folder's Documents, the home folder and the root.
  fk::Forms::Reset();
  const fs::path user_home = dir_ / "user-home";
  fs::create_directories(user_home / "Documents");
  const char* saved_home = std::getenv("HOME");
  const std::string saved = saved_home != nullptr ? saved_home : "";
  ::setenv("HOME", user_home.c_str(), 1);
  fk::SaveSetting("Pontivo", "Browser", "ListFolder", (dir_ / "moved").string());
  struct Case {
    const char* name;
    std::function<void()> change;
    fs::path expected;
  };
  const Case cases[] = {
      {"the last project's folder", [] {}, elsewhere},
      {"the home of projects", [&] { fs::remove(LastProject()); }, home_},
      {"Documents", [&] { fs::remove_all(home_); }, user_home / "Documents"},
      {"the home folder", [&] { fs::remove_all(user_home / "Documents"); }, user_home},
      {"the root", [&] { ::setenv("HOME", (dir_ / "no-home").c_str(), 1); }, "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    EXPECT_EQ(Browser().Dir(), c.expected);
    fk::Forms::Get<FrmOpen>().Unload();
  }
  ::setenv("HOME", saved.c_str(), 1);
  fs::create_directories(home_);
}

TEST_F(BrowserTest, PreviewFollowsTheFolderList) {
  MakeProject("Full", WithTheWholeRun({{1, "Bridge at km 12"}, {5, "3"}, {6, "10.5"}}));
  const fs::path fresh = home_ / "Fresh";
  fs::create_directories(fresh);
  WriteNewProjectVpd(fresh, "New work", "Div", "Sub");
  fs::create_directories(home_ / "Empty");
  auto& b = Browser();
  b.Cmd("cmdOpen").Click();
  EXPECT_TRUE(b.Fra("f2").Visible());
  EXPECT_FALSE(b.Fra("f1").Visible());
  EXPECT_EQ(b.Dir(), home_);
  // The list: the folder, "..", then its folders by name.
  auto& list = b.Lst("Dir1");
  ASSERT_EQ(list.ListCount(), 5);
  EXPECT_EQ(list.List(1), "..");
  EXPECT_EQ(list.List(2), "Empty");
  EXPECT_EQ(b.Cbo("drv1").Text(), home_.string());

  list.SetListIndex(3);  // Fresh
  list.DblClick();
  EXPECT_EQ(b.Dir(), home_ / "Fresh");
  EXPECT_EQ(b.Lbl("lblName").Caption(), "New work");
  EXPECT_EQ(b.Lbl("lblSpan").Caption(), "");

  b.SetDir(home_ / "Full");
  EXPECT_EQ(b.Lbl("lblSpan").Caption(), "3 X 10.5");
  b.SetDir(fresh);  // no spans: the span label keeps its text
  EXPECT_EQ(b.Lbl("lblName").Caption(), "New work");
  EXPECT_EQ(b.Lbl("lblSpan").Caption(), "3 X 10.5");

  list.SetListIndex(1);  // ".." with Enter
  list.RaiseKeyPress(13);
  EXPECT_EQ(b.Dir(), home_);
  b.SetDir(home_ / "Empty");
  EXPECT_EQ(b.Lbl("lblName").Caption(), "");
  EXPECT_EQ(b.Lbl("lblSpan").Caption(), "");

  // The typed folder: Ctrl+Enter on OK shows the box, Enter in it moves the list.
  b.Cmd("cmdOK").RaiseKeyPress(10);
  EXPECT_TRUE(b.Txt("Text1").Visible());
  b.Txt("Text1").SetText((home_ / "Full").string());
  b.Txt("Text1").RaiseKeyPress(13);
  EXPECT_EQ(b.Dir(), home_ / "Full");
  b.Txt("Text1").SetText((dir_ / "gone").string());
  desk_.prompts().ExpectMsgBox("Path not found: " + (dir_ / "gone").string());
  b.Txt("Text1").RaiseKeyPress(13);

  // The drive list: the root, and back to the home of projects.
  b.Cbo("drv1").SetListIndex(0);
  EXPECT_EQ(b.Dir(), fs::path("/"));
  const auto& root = b.Lst("Dir1").Items();
  EXPECT_EQ(std::count(root.begin(), root.end(), ".."), 0);  // nothing above the root
  EXPECT_EQ(std::count(root.begin(), root.end(), "tmp"), 1);
  b.Cbo("drv1").SetListIndex(1);
  EXPECT_EQ(b.Dir(), home_);

  b.Cmd("cmdCancel").Click();
  EXPECT_TRUE(b.Fra("f1").Visible());
  EXPECT_FALSE(b.Fra("f2").Visible());
}

// The preview reads Data.vpd as the design window's load does: an item whose empty value lost its
// blank, the text and filler lines in another encoding, items in UTF-8; a Data.vpd that the load
// refuses is not previewed. Each folder is shown after a project that fills both labels.
TEST_F(BrowserTest, PreviewReadsData_vpdAsTheLoadDoes) {
  MakeProject("Full", WithTheWholeRun({{1, "Bridge at km 12"}, {5, "3"}, {6, "10.5"}}));
  const std::string saved = textfile::Utf8ToCp1252(
      VpdFileText(WithTheWholeRun({{1, "Nala \xE2\x80\x93 km 4"}, {5, "2"}, {6, "8"}})));
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string bytes = saved;
    bytes.replace(bytes.find(from), from.size(), to);
    return bytes;
  };
  const struct {
    const char* name;
    std::string bytes;  // Data.vpd
    const char* shown_name;
    const char* shown_span;
  } cases[] = {
      {"as Save writes it", saved, "Nala \xE2\x80\x93 km 4", "2 X 8"},
      {"an empty name without its blank", replaced("0001. Nala \x96 km 4\r\n", "0001.\r\n"), "",
       "2 X 8"},
      {"saved as UTF-8 by an editor", textfile::Cp1252ToUtf8(saved), "Nala \xE2\x80\x93 km 4",
       "2 X 8"},
      {"a note above the text lines", "Checked by RK on 12/3\r\n" + saved,
       "Nala \xE2\x80\x93 km 4", "2 X 8"},
      {"item 0003 lost (refused by the load)", replaced("0003. 0\r\n", ""), "", ""},
      {"a list index outside the list (refused by the load)",
       replaced("0003. 0\r\n", "0003. 7\r\n"), "", ""},
      {"cut inside its last line (refused by the load)", saved.substr(0, saved.size() - 3), "", ""},
  };
  auto& b = Browser();
  b.Cmd("cmdOpen").Click();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path p = home_ / ("case-" + std::to_string(&c - cases));
    fs::create_directories(p);
    textfile::WriteAllBytes(p / kVpdFile, c.bytes);
    b.SetDir(home_ / "Full");
    ASSERT_EQ(b.Lbl("lblName").Caption(), "Bridge at km 12");
    b.SetDir(p);
    EXPECT_EQ(b.Lbl("lblName").Caption(), c.shown_name);
    EXPECT_EQ(b.Lbl("lblSpan").Caption(), c.shown_span);
  }
}

// OK opens the folder highlighted by a single click; the home of projects, however reached, is
// never opened as a project.
TEST_F(BrowserTest, OkOpensTheHighlightedFolderNeverTheHome) {
  const fs::path p = MakeProject("Bridge12", {{1, "Bridge at km 12"}});
  fs::create_directories(home_ / "Other");
  fs::create_symlink(home_, dir_ / "home-link");
  const std::string refusal =
      "The home of the projects is not a project. Select a project folder in the list and press "
      "OK.";

  // Without a last project the browser starts on the home: Ls and OK on the home refuse.
  auto& b = Browser();
  ASSERT_EQ(b.Dir(), home_);
  desk_.prompts().ExpectMsgBox(refusal);
  b.Cmd("cmdLast").Click();
  b.Cmd("cmdOpen").Click();
  for (const fs::path& home : {home_, dir_ / "home-link", fs::path(home_.string() + "/./")}) {
    SCOPED_TRACE(home.string());
    b.SetDir(home);
    auto& list = b.Lst("Dir1");
    for (int i : {0, 1}) {  // the folder itself, and ".." below it
      list.SetListIndex(i);
      desk_.prompts().ExpectMsgBox(refusal);
      b.Cmd("cmdOK").Click();
    }
  }
  EXPECT_TRUE(b.Loaded());
  EXPECT_FALSE(fs::exists(LastProject()));
  EXPECT_FALSE(fs::exists(home_ / "Pontivo.dxf"));
  EXPECT_FALSE(fk::Forms::Get<FrmData>().Loaded());

  // A single click on the project highlights it: the preview shows it and OK opens it.
  b.SetDir(home_);
  auto& list = b.Lst("Dir1");
  list.SetText("Bridge12");
  EXPECT_EQ(b.Dir(), home_);
  EXPECT_EQ(b.Lbl("lblName").Caption(), "Bridge at km 12");
  b.Cmd("cmdOK").Click();
  EXPECT_FALSE(b.Loaded());
  EXPECT_EQ(Bytes(LastProject()), p.string() + "/\r\n");
  EXPECT_TRUE(fs::exists(p / "Pontivo.dxf"));
  EXPECT_FALSE(fs::exists(home_ / "Pontivo.dxf"));
  auto& data = fk::Forms::Get<FrmData>();
  EXPECT_EQ(data.Txt("txtProjDir").Text(), p.string() + "/");
  EXPECT_EQ(data.Txt("txtName").Text(), "Bridge at km 12");
  EXPECT_EQ(desk_.prompts().Messages().size(), 7u);  // the refusals only
}

TEST_F(BrowserTest, OkWithoutTemplateChangesNothing) {
  const fs::path p = MakeProject("NoDrawing", {{1, "x"}});
  PutBytes(LastProject(), p.string() + "\r\n");
  fs::remove(dir_ / "program" / "Pontiv.dxf");
  auto& b = Browser();
  desk_.prompts().AnswerMsgBox();
  b.Cmd("cmdOK").Click();
  EXPECT_TRUE(b.Shown());
  EXPECT_EQ(Bytes(LastProject()), p.string() + "\r\n");
  EXPECT_FALSE(fk::Forms::Get<FrmData>().Loaded());
}

TEST_F(BrowserTest, NewHandsOverToTheNewProjectWindowAndExitEnds) {
  auto& b = Browser();
  b.Cmd("cmdNew").Click();
  EXPECT_FALSE(b.Loaded());
  auto& w = fk::Forms::Get<FrmNewProj>();
  EXPECT_TRUE(w.Shown());
  EXPECT_FALSE(w.Txt("txtPath").Locked());
  EXPECT_TRUE(gNewProject);

  w.Cmd("cmdClose").Click();
  ASSERT_TRUE(fk::Forms::Get<FrmOpen>().Shown());
  fk::Forms::Get<FrmOpen>().Cmd("cmdExit").Click();
  EXPECT_TRUE(desk_.host().Ended());
}

TEST_F(BrowserTest, DesignWindowExitGoesBackToTheBrowser) {
  const fs::path p = MakeProject("A", {{1, "Work A"}});
  PutBytes(LastProject(), p.string() + "/\r\n");
  auto& data = fk::Forms::Get<FrmData>();
  for (const char* command : {"cmdExit", "mnuExit"}) {
    SCOPED_TRACE(command);
    data.Show();
    data.Txt("txtName").SetText("changed, not saved");
    desk_.prompts().ExpectMsgBox("Save changes to " + p.string() + "?", fk::Answer::kNo);
    data.Ctl(command).Click();
    EXPECT_FALSE(data.Loaded());
    EXPECT_TRUE(fk::Forms::Get<FrmOpen>().Shown());
    EXPECT_FALSE(desk_.host().Ended());
    fk::Forms::Get<FrmOpen>().Cmd("cmdLast").Click();
    EXPECT_EQ(data.Txt("txtName").Text(), "Work A");
  }
}

TEST_F(BrowserTest, NewOpenFromTheDesignWindowLoadsTheOtherProject) {
  const fs::path a = MakeProject("A", {{1, "Work A"}});
  const fs::path b = MakeProject("B", {{1, "Work B"}});
  PutBytes(LastProject(), a.string() + "/\r\n");
  auto& data = fk::Forms::Get<FrmData>();
  data.Show();
  ASSERT_EQ(data.Txt("txtName").Text(), "Work A");

  NewOpenFromTheDesignWindow(b);
  EXPECT_TRUE(data.Shown());
  EXPECT_EQ(ProjDir(), b.string() + "/");
  EXPECT_EQ(data.Txt("txtName").Text(), "Work B");
  EXPECT_FALSE(fk::Forms::Get<FrmOpen>().Loaded());

  // Cancelling the browser (closing it) keeps the project that is open.
  desk_.host().WhenShown("frmOpen", [](fk::Form& f) { f.Unload(); });
  data.Mnu("mnuNew").Click();
  EXPECT_EQ(ProjDir(), b.string() + "/");

  // New from the design window: the new-project window takes over, and its OK reloads the
  // design window on the new folder.
  NewFromTheDesignWindow("C", "Work C").Cmd("cmdOK").Click();
  EXPECT_EQ(ProjDir(), (home_ / "C").string() + "/");
  EXPECT_EQ(data.Txt("txtName").Text(), "Work C");
}

// The design window when the hourglass comes or goes.
struct SeenAtTheHourglass {
  bool busy;
  bool shown;
  std::string name;  // what txtName holds then
  bool operator==(const SeenAtTheHourglass&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const SeenAtTheHourglass& s) {
    return out << (s.busy ? "busy" : "idle") << (s.shown ? ", shown, " : ", not shown, ") << '"'
               << s.name << '"';
  }
};

// However a project is opened (the browser's OK or Ls at the start, the design window's
// New/Open), a design window is on the screen with the hourglass while its files are read (the
// old one is gone, the new one is shown with its defaults first), and the project comes in
// before the hourglass goes. The open also removes what a backup killed during its copy left in
// the project's backup folders, and nothing else.
TEST_F(BrowserTest, ADesignWindowIsOnTheScreenWithTheHourglassWhileAProjectLoads) {
  const struct {
    const char* how;
    bool from_the_design_window;
    const char* button;  // of the browser at the start
  } cases[] = {
      {"the browser's OK at the start", false, "cmdOK"},
      {"the browser's Ls at the start", false, "cmdLast"},
      {"the design window's New/Open", true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    const fs::path a = MakeProject("A", {{1, "Work A"}});
    const fs::path b = MakeProject("B", {{1, "Work B"}});
    fs::create_directories(b / "Bak000");
    PutBytes(b / "Bak000" / ".Data.vd3.tmp-Ab12Cd", "part of the rep");
    PutBytes(b / "Bak000" / "Data.vpd", "the backup's copy");
    PutBytes(b / "Bak000" / ".notes.tmp-ab", "the engineer's");
    auto& data = fk::Forms::Get<FrmData>();
    if (c.from_the_design_window) {
      PutBytes(LastProject(), a.string() + "/\r\n");
      data.Show();
      ASSERT_EQ(data.Txt("txtName").Text(), "Work A");
    } else {
      PutBytes(LastProject(), b.string() + "/\r\n");
    }
    auto& browser = fk::Forms::Get<FrmOpen>();
    if (!c.from_the_design_window) {
      browser.Show();
      browser.Cmd("cmdOpen").Click();
      browser.SetDir(b);
    }

    std::vector<SeenAtTheHourglass> seen;
    {
      pontivo::test::CursorWatch watch([&](bool busy) {
        seen.push_back({busy, data.Loaded() && data.Shown(),
                        data.Loaded() ? data.Txt("txtName").Text() : "<not loaded>"});
      });
      if (c.from_the_design_window) {
        NewOpenFromTheDesignWindow(b);
      } else {
        browser.Cmd(c.button).Click();
      }
    }
    EXPECT_EQ(seen, (std::vector<SeenAtTheHourglass>{{true, true, ""}, {false, true, "Work B"}}));
    EXPECT_EQ(data.Txt("txtName").Text(), "Work B");
    EXPECT_FALSE(browser.Loaded());
    EXPECT_FALSE(fs::exists(b / "Bak000" / ".Data.vd3.tmp-Ab12Cd"));
    EXPECT_TRUE(fs::exists(b / "Bak000" / "Data.vpd"));
    EXPECT_TRUE(fs::exists(b / "Bak000" / ".notes.tmp-ab"));
    data.Unload();
    fs::remove_all(a);
    fs::remove_all(b);
  }
}

TEST_F(BrowserTest, PasswordAndHelpFromTheDesignWindow) {
  const fs::path a = MakeProject("A", {{1, "Work A"}});
  PutBytes(LastProject(), a.string() + "/\r\n");
  PutBytes(dir_ / "program" / "DesignHelp.rtf", "{\\rtf1 Help text}");
  app::SetHelpFilePath(dir_ / "program" / "DesignHelp.rtf");
  app::SetUserDataDir(dir_ / "user");
  auto& data = fk::Forms::Get<FrmData>();
  data.Show();
  desk_.host().WhenShown("frmHelp", [](fk::Form& f) {
    EXPECT_EQ(f.Rtb("rtbHelp").Text(), "Help text");
    f.Unload();
  });
  data.Mnu("mnuHelp").Click();
  // Without a user store the password window says so: it is the real window that opened.
  desk_.prompts().ExpectMsgBox("Could not find file '" + (dir_ / "user" / "suprt.db").string() +
                               "'.");
  desk_.host().WhenShown("frmPwd", [](fk::Form& f) { f.Unload(); });
  data.Mnu("mnuPass").Click();
  EXPECT_EQ(desk_.host().PendingScripts(), 0u);
  app::SetHelpFilePath({});
  app::SetUserDataDir({});
}

// A backup that meets a full disc (the file-size limit, in a child process prepared as the
// program is) names the copy it could not write and the backup folder, and says that the
// project's files are untouched; the folder keeps only the copies made whole.
TEST_F(BrowserTest, ABackupOntoAFullDiscSaysTheBackupFailedAndWhere) {
  const fs::path a = MakeProject("A", {{1, "Work A"}});
  PutBytes(a / "A notes.txt", "copied first");
  PutBytes(a / "Data.vd3", std::string(4096, 'r') + "\r\n");
  PutBytes(LastProject(), a.string() + "/\r\n");
  auto& data = fk::Forms::Get<FrmData>();
  data.Show();
  const std::string vd3 = Bytes(a / "Data.vd3");
  const std::string vpd = Bytes(a / kVpdFile);
  auto backup_over_the_limit = [&] {
    app::PrepareProcess();
    const rlimit limit{1024, 1024};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(3);
    desk_.prompts().AnswerMsgBox();
    data.Mnu("mnuBak").Click();
    const auto& messages = desk_.prompts().Messages();
    std::fprintf(stderr, "message: %s\n", messages.empty() ? "(none)" : messages.back().c_str());
    const bool untouched = Bytes(a / "Data.vd3") == vd3 && Bytes(a / kVpdFile) == vpd;
    const bool whole = !fs::exists(a / "Bak000" / "Data.vd3") &&
                       Bytes(a / "Bak000" / "A notes.txt") == "copied first";
    std::fprintf(stderr, "project untouched: %d, copies whole: %d\n", untouched, whole);
    std::_Exit(untouched && whole ? 0 : 1);
  };
  const std::string bak = (a / "Bak000").string();
  EXPECT_EXIT(backup_over_the_limit(), ::testing::ExitedWithCode(0),
              "message: Disk full: " + bak + "/Data\\.vd3\nThe backup into " + bak +
                  " failed; the project's files are untouched\\. " + bak +
                  " holds only the files copied before the failure\\.\nproject untouched: 1, "
                  "copies whole: 1");
}

TEST_F(BrowserTest, BackupFromTheDesignWindow) {
  const fs::path a = MakeProject("A", {{1, "Work A"}});
  PutBytes(LastProject(), a.string() + "/\r\n");
  auto& data = fk::Forms::Get<FrmData>();
  data.Show();
  desk_.prompts().ExpectMsgBox((a / "Bak000").string() + ", Folder is Created");
  data.Mnu("mnuBak").Click();
  EXPECT_TRUE(fs::exists(a / "Bak000" / "Data.vpd"));
}

}  // namespace
}  // namespace pontivo::design_input::test
