// The new-project window: how the path box names the folder, the refusals and failures with
// their messages (and that they leave the last-project file alone), and what a new project
// folder holds once the design window opens on it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/textfile/textfile.h"
#include "workspace_fixture.h"

namespace pontivo::design_input::test {
namespace {

constexpr const char* kInvalid = "Give valid new name or path for Project..";
// Besides being expected for taken names, this text must not show up on the second try after a
// failed copy, where it would mean the folder was left behind.
constexpr const char* kExists = "Given Name is Allready Exists...Give another name...";
constexpr const char* kNoParent =
    "1st check your path is correct or the Pontivo directory on 'C' Drive is exist... if not 1st "
    "create it..";

// Each test types a path through Window, clicks cmdOK or cmdClose, and then reads the result from
// the disk, the last-project file and the forms that are loaded or shown.
class NewProjectTest : public WorkspaceTest {
 protected:
  // Unlocks the path box first, since it opens locked, and replaces its default text. It doesn't
  // click, so a caller can still fill in the project name or show the window.
  FrmNewProj& Window(const std::string& path) {
    auto& w = fk::Forms::Get<FrmNewProj>();
    w.Txt("txtPath").SetLocked(false);
    w.Txt("txtPath").SetText(path);
    return w;
  }
};

TEST_F(NewProjectTest, NameGoesIntoTheHomeAndFullPathIsTakenAsGiven) {
  // The parent of a full path must exist beforehand: a missing one is refused, not created.
  fs::create_directories(dir_ / "work");
  struct Case {
    std::string typed;
    fs::path folder;
  } cases[] = {
      {"Bridge7", home_ / "Bridge7"},
      {"  Bridge 8  ", home_ / "Bridge 8"},
      {(dir_ / "work" / "Culvert").string(), dir_ / "work" / "Culvert"},
      {"  " + (dir_ / "work" / "C2").string() + " ", dir_ / "work" / "C2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    auto& w = Window(c.typed);
    // The blanks around the project name must reach Data.vpd unchanged, while those around the
    // typed path are dropped: "  Bridge 8  " makes the folder "Bridge 8".
    w.Txt("txtPName").SetText(" Bridge at km 12 ");
    w.Cmd("cmdOK").Click();
    ASSERT_TRUE(fs::is_directory(c.folder));
    // The folder holds the drawing and the first Data.vpd, nothing else.
    EXPECT_EQ(Bytes(c.folder / "Pontivo.dxf"), "0\r\nEOF\r\n");
    EXPECT_EQ(textfile::ReadAllText(c.folder / "Data.vpd"),
              NewProjectVpdText(" Bridge at km 12 ", "P. W. Division ", "P. W. Sub-Division "));
    // Counts the folder's entries by walking from the first to the end iterator.
    EXPECT_EQ(std::distance(fs::directory_iterator(c.folder), fs::directory_iterator()), 2);
    EXPECT_EQ(Bytes(LastProject()), c.folder.string() + "/\r\n");
    auto& data = fk::Forms::Get<FrmData>();
    EXPECT_TRUE(data.Shown());
    EXPECT_EQ(data.Txt("txtProjDir").Text(), c.folder.string() + "/");
    // After OK the window is only hidden, so the next case meets the same loaded form; Close
    // unloads it instead.
    EXPECT_TRUE(w.Loaded());
    EXPECT_FALSE(w.Shown());
  }
}

TEST_F(NewProjectTest, RefusedTextsCreateNothing) {
  // Known contents make any rewrite of the last-project file visible at the end.
  PutBytes(LastProject(), "/before/\r\n");
  const std::string home = home_.string();
  // The message is a std::string because some are built from the home path. A control character is
  // shown as "?", and 256 letters are one more than the 255 bytes common file systems allow for a
  // name. In the last case the parent's name is too long, not the project's own.
  struct Case {
    std::string typed;
    std::string message;
  } cases[] = {
      {"", "Path name must have some text..."},
      {"   ", "Path name must have some text..."},
      {home + "/", kInvalid},
      {home, kInvalid},
      {"Bridge7/", kInvalid},
      {"..", kInvalid},
      {"../Escape", kInvalid},
      {"Sub/Bridge", kInvalid},
      {home + "/../Escape", kInvalid},
      {"/", kInvalid},
      {"Bad\tName",
       "Bad file name or number: the name of the project folder holds a line break or another "
       "control character: \"" + home + "/Bad?Name/\""},
      {std::string(256, 'n'),
       "Bad file name or number: the name of the project folder is too long for the file "
       "system: " + home + "/" + std::string(256, 'n') + "/"},
      {dir_.string() + "/" + std::string(300, 'p') + "/Bridge",
       "Bad file name or number: the name of the project folder is too long for the file "
       "system: " + dir_.string() + "/" + std::string(300, 'p') + "/Bridge/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    desk_.prompts().ExpectMsgBox(c.message);
    Window(c.typed).Cmd("cmdOK").Click();
  }
  EXPECT_TRUE(fs::is_empty(home_));
  // The two Escape paths lead out of the home of projects, where the check that it is empty would
  // not notice a new folder.
  EXPECT_FALSE(fs::exists(dir_ / "Escape"));
  EXPECT_EQ(Bytes(LastProject()), "/before/\r\n");
  EXPECT_FALSE(fk::Forms::Get<FrmData>().Loaded());
}

TEST_F(NewProjectTest, ExistingFolderAndMissingParentKeepEverythingAsItWas) {
  PutBytes(LastProject(), "/before/\r\n");
  fs::create_directories(home_ / "Bridge7");
  PutBytes(home_ / "Bridge7" / "keep.txt", "mine");
  // A plain file takes a name just as a folder does.
  PutBytes(home_ / "AFile", "x");
  struct Case {
    std::string typed;
    const char* message;
  } cases[] = {
      {"Bridge7", kExists},
      {"AFile", kExists},
      {(dir_ / "nowhere" / "Bridge").string(), kNoParent},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    desk_.prompts().ExpectMsgBox(c.message);
    Window(c.typed).Cmd("cmdOK").Click();
  }
  EXPECT_EQ(Bytes(home_ / "Bridge7" / "keep.txt"), "mine");
  EXPECT_FALSE(fs::exists(dir_ / "nowhere"));
  EXPECT_EQ(Bytes(LastProject()), "/before/\r\n");

  // A missing home of projects is a missing parent for a name.
  fs::remove_all(home_);
  // This comes last because it deletes the folders the checks above look into. The home must not
  // be created on the way.
  desk_.prompts().ExpectMsgBox(kNoParent);
  Window("Bridge9").Cmd("cmdOK").Click();
  EXPECT_FALSE(fs::exists(home_));
}

TEST_F(NewProjectTest, FailedTemplateCopyRemovesTheFolderSoTheNameCanBeTriedAgain) {
  PutBytes(LastProject(), "/before/\r\n");
  // Without the template the copy fails when the project folder has already been made, so the
  // folder has to be removed again.
  fs::remove(dir_ / "program" / "Pontiv.dxf");
  // The second attempt is the real proof: a folder left by the first would turn its message into
  // kExists.
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    desk_.prompts().AnswerMsgBox();
    Window("Bridge7").Cmd("cmdOK").Click();
    // Messages pile up over the attempts, 1 and then 2. The assertion also keeps back() from being
    // called on an empty list.
    ASSERT_EQ(desk_.prompts().Messages().size(), static_cast<std::size_t>(attempt + 1));
    EXPECT_NE(desk_.prompts().Messages().back(), kExists);
    EXPECT_NE(desk_.prompts().Messages().back().find("Pontiv.dxf"), std::string::npos)
        << desk_.prompts().Messages().back();
    EXPECT_FALSE(fs::exists(home_ / "Bridge7"));
  }
  EXPECT_EQ(Bytes(LastProject()), "/before/\r\n");
  EXPECT_FALSE(fk::Forms::Get<FrmData>().Loaded());
}

// A "~" at the start of the home of projects is the home folder: a project given by a name
// goes there, and no folder named "~" is made in the working folder.
TEST_F(NewProjectTest, TildeAtTheStartOfTheHomeOfProjectsIsTheHomeFolder) {
  const char* previous_home = std::getenv("HOME");
  // Copied because setenv may invalidate the pointer from getenv. The pointer itself is later only
  // compared with null, to tell an unset HOME from an empty one.
  const std::string kept_home = previous_home != nullptr ? previous_home : "";
  const fs::path user_home = dir_ / "user home";
  const fs::path work = dir_ / "working";
  fs::create_directories(work);
  const fs::path previous_cwd = fs::current_path();
  // Moves to an empty folder, where a "~" taken literally as a relative path would leave a visible
  // trace.
  fs::current_path(work);
  ::setenv("HOME", user_home.c_str(), 1);
  // In "~//Deep/Proj" the text after "~/" is "/Deep/Proj"; joined to the home as a path it would
  // count as absolute and replace it, so the extra slash must go.
  const struct {
    const char* setting;
    fs::path home;
  } cases[] = {
      {"~/Proj", user_home / "Proj"},
      {"~//Deep/Proj", user_home / "Deep" / "Proj"},
      {"~", user_home},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    fs::create_directories(c.home);
    app::SetProjectsHome(c.setting);
    EXPECT_EQ(app::ProjectsHome(), c.home);
    // Read before Window overwrites the box. The comparison is of text, so it also catches a
    // doubled slash, which comparing fs::path values ignores.
    EXPECT_EQ(fk::Forms::Get<FrmNewProj>().Txt("txtPath").Text(), c.home.string() + "/");
    auto& w = Window("Bridge7");
    w.Cmd("cmdOK").Click();
    EXPECT_TRUE(fs::exists(c.home / "Bridge7" / "Data.vpd"));
    EXPECT_EQ(Bytes(LastProject()), (c.home / "Bridge7").string() + "/\r\n");
    fk::Forms::Get<FrmData>().Unload();
    // Unloading lets the next case open the window afresh, with a default path from the new
    // setting.
    w.Unload();
    fs::remove_all(c.home / "Bridge7");
  }
  // Only at the start, and not "~name": those stay as they are.
  app::SetProjectsHome("/srv/~/Proj");
  EXPECT_EQ(app::ProjectsHome(), fs::path("/srv/~/Proj"));
  app::SetProjectsHome("~other/Proj");
  EXPECT_EQ(app::ProjectsHome(), fs::path("~other/Proj"));
  EXPECT_TRUE(fs::is_empty(work)) << "a folder was made in the working folder";
  // The working folder and HOME belong to the whole process, so later tests would inherit them.
  // The checks above are EXPECT, not ASSERT, so a failed one still reaches this point.
  fs::current_path(previous_cwd);
  if (previous_home != nullptr) {
    ::setenv("HOME", kept_home.c_str(), 1);
  } else {
    ::unsetenv("HOME");
  }
}

TEST_F(NewProjectTest, CloseAndEscGoBackToTheBrowser) {
  gNewProject = true;
  for (const char* key : {"click", "esc"}) {
    SCOPED_TRACE(key);
    auto& w = Window("Bridge7");
    w.Show();
    if (std::string(key) == "click") {
      w.Cmd("cmdClose").Click();
    } else {
      // Esc is tested through the form's cancel button: it must be the very same control as
      // cmdClose, and is then clicked.
      ASSERT_EQ(w.CancelButton(), &w.Cmd("cmdClose"));
      w.CancelButton()->Click();
    }
    EXPECT_FALSE(w.Loaded());
    EXPECT_TRUE(fk::Forms::Get<FrmOpen>().Shown());
    // Unloaded so that the second pass sees the browser shown by its own close, not by the first.
    fk::Forms::Get<FrmOpen>().Unload();
  }
  // Texts return to their defaults at the next opening.
  EXPECT_EQ(fk::Forms::Get<FrmNewProj>().Txt("txtPath").Text(), home_.string() + "/");
  // Window unlocked the box in both passes, so the lock must come from the new opening.
  EXPECT_TRUE(fk::Forms::Get<FrmNewProj>().Txt("txtPath").Locked());
}

}  // namespace
}  // namespace pontivo::design_input::test
