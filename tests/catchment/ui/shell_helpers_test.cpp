// The temporary folder (private, mode 0700, links and foreign folders refused) and the dialogs
// and shell open through the program's prompts.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "catchment/ui/shell_helpers.h"
#include "support/temp_dir.h"
#include "window_fixture.h"

namespace pontivo::catchment::ui::test {
namespace {

namespace fs = std::filesystem;

// The expected name carries the real user id, so the tests hold for whoever runs them: user 1000
// under /tmp gives /tmp/rivolan-1000.
std::string OwnName(const fs::path& base) {
  return (base / ("rivolan-" + std::to_string(::getuid()))).string();
}

// Reads with lstat, so a link at the path reports itself and not its target. The mask keeps the
// set-id and sticky bits, so a comparison with 0700 also fails when one of those is set.
unsigned ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0);
  return st.st_mode & 07777;
}

TEST(TempFolder, CreatedPrivateWithoutTrailingSeparator) {
  pontivo::test::TempDir base;
  const std::string folder = TempFolderIn(base.path().string());
  EXPECT_EQ(folder, OwnName(base.path()));
  EXPECT_NE(folder.back(), '/');
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(ModeOf(folder), 0700u);
  // Asked again, and with a trailing separator on the base: the same folder.
  EXPECT_EQ(TempFolderIn(base.path().string() + "/"), folder);
  // The system's temporary folder serves the program.
  const std::string system = TempFolder();
  // This call works in the real temporary folder, so the folder may already be there from an
  // earlier run and stays after the test.
  EXPECT_EQ(system, OwnName(fs::temp_directory_path()));
  EXPECT_EQ(ModeOf(system), 0700u);
}

// The mode is set by chmod because the umask cuts what create_directory gives. A folder of our own
// is repaired and returned, not refused.
TEST(TempFolder, OurFolderWithWiderPermissionsIsNarrowed) {
  pontivo::test::TempDir base;
  const std::string own = OwnName(base.path());
  fs::create_directory(own);
  ::chmod(own.c_str(), 0777);
  EXPECT_EQ(TempFolderIn(base.path().string()), own);
  EXPECT_EQ(ModeOf(own), 0700u);
}

// Three things are put at the same path in turn, each removed before the next. A refusal shows as
// an empty string.
TEST(TempFolder, PlantedLinkOrFileIsRefused) {
  pontivo::test::TempDir base;
  const std::string own = OwnName(base.path());
  // A link planted where the folder would be, pointing at a folder its planter reads.
  const fs::path target = base / "planted";
  fs::create_directory(target);
  ::chmod(target.c_str(), 0777);
  fs::create_directory_symlink(target, own);
  EXPECT_EQ(TempFolderIn(base.path().string()), "");
  EXPECT_TRUE(fs::is_symlink(own)) << "the link is left as it is";
  // chmod follows links, so narrowing the path before checking for a link would turn this 0777
  // into 0700.
  EXPECT_EQ(ModeOf(target.string()), 0777u) << "its target is not touched";
  // A dangling link (mkdir would otherwise create its target).
  fs::remove(own);
  fs::create_directory_symlink(base / "not-yet", own);
  EXPECT_EQ(TempFolderIn(base.path().string()), "");
  EXPECT_FALSE(fs::exists(base / "not-yet"));
  // A file.
  fs::remove(own);
  std::ofstream(own) << "x";
  EXPECT_EQ(TempFolderIn(base.path().string()), "");
}

// The mode is already 0700, so the owner alone can be the reason for the refusal.
TEST(TempFolder, FolderOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
  pontivo::test::TempDir base;
  const std::string own = OwnName(base.path());
  fs::create_directory(own);
  ::chmod(own.c_str(), 0700);
  ASSERT_EQ(::chown(own.c_str(), 65534, 65534), 0);
  EXPECT_EQ(TempFolderIn(base.path().string()), "");
}

// The answers are queued before the calls, one for each dialog, and each dialog returns its answer
// unchanged, the empty one included.
TEST(ShellHelpers, DialogsGoThroughThePrompts) {
  fk::testing::TestDesktop desk;
  desk.prompts().AnswerOpenFile("/data/dem.tif").AnswerSaveFile("").AnswerFolder("/out");
  EXPECT_EQ(OpenFileDialog("Open DEM", "GeoTIFF (*.tif)|*.tif|All files (*.*)|*.*", "/data"),
            "/data/dem.tif");
  EXPECT_EQ(SaveFileDialog("Save GeoJSON", "GeoJSON (*.geojson)|*.geojson",
                           "/home/u/Documents/catchment.geojson", "geojson"),
            "");
  EXPECT_EQ(BrowseFolder("Export all to folder"), "/out");
  ShellOpen("/tmp/rivolan-1/catchment_web_map.html");

  const auto& shown = desk.prompts().Shown();
  // Three, not four: ShellOpen asks nothing and is recorded in a list of its own, checked at the
  // end.
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].kind, fk::testing::PromptKind::kOpenFile);
  EXPECT_EQ(shown[0].text, "Open DEM");
  EXPECT_EQ(shown[0].default_text, "GeoTIFF (*.tif)|*.tif|All files (*.*)|*.*");
  EXPECT_EQ(shown[0].start, "/data");
  EXPECT_EQ(shown[1].kind, fk::testing::PromptKind::kSaveFile);
  EXPECT_EQ(shown[1].start, "/home/u/Documents/catchment.geojson");
  EXPECT_EQ(shown[2].kind, fk::testing::PromptKind::kFolder);
  EXPECT_EQ(desk.prompts().ShellOpened(),
            std::vector<std::string>{"/tmp/rivolan-1/catchment_web_map.html"});
}

}  // namespace
}  // namespace pontivo::catchment::ui::test
