// Saving: a complete file or the earlier one, never half of either.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include "cad/document.h"
#include "cad/dxf.h"
#include "cad_test_support.h"

namespace pontivo::cad {
namespace {

using test::Bytes;
using test::TempDir;
namespace fs = std::filesystem;

int Files(const fs::path& folder) {
  int n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++n;
  return n;
}

int ErrorNumberOf(Document& doc) {
  try {
    doc.Save();
  } catch (const vb::VbError& e) {
    return e.number();
  }
  return 0;
}

TEST(CadSave, SaveReplacesTheDrawingWholeAndLeavesNoTemporaryFile) {
  TempDir dir;
  const auto file = dir / "Pontivo.dxf";
  Document doc;
  doc.SaveAs(file);
  const std::string empty = Bytes(file);
  Document again(file);
  again.ModelSpace().AddPoint({1, 1, 0});
  again.Save();
  EXPECT_NE(Bytes(file), empty);
  EXPECT_EQ(Document(file).ModelSpace().Count(), 1);
  EXPECT_EQ(Files(dir.path()), 1);
}

// A drawing without write permission is not replaced, even though the folder would let a
// rename replace it (and even for the superuser).
TEST(CadSave, AReadOnlyDrawingIsNotReplaced) {
  TempDir dir;
  const auto file = dir / "Pontivo.dxf";
  Document doc;
  doc.SaveAs(file);
  const std::string before = Bytes(file);
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  doc.ModelSpace().AddPoint({1, 1, 0});
  EXPECT_EQ(ErrorNumberOf(doc), vb::kPermissionDenied);
  EXPECT_EQ(Bytes(file), before);
  EXPECT_EQ(Files(dir.path()), 1);
}

// A folder without write permission takes no drawing, from the superuser neither.
TEST(CadSave, AFolderThatCannotBeWrittenKeepsTheEarlierFile) {
  TempDir dir;
  const auto folder = dir / "project";
  fs::create_directory(folder);
  const auto file = folder / "Pontivo.dxf";
  Document doc;
  doc.SaveAs(file);
  const std::string before = Bytes(file);
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  doc.ModelSpace().AddPoint({1, 1, 0});
  EXPECT_EQ(ErrorNumberOf(doc), vb::kPermissionDenied);
  fs::permissions(folder, fs::perms::owner_all);
  EXPECT_EQ(Bytes(file), before);
  EXPECT_EQ(Files(folder), 1);
}

// A folder that cannot exist (its parent is a file): the save reports, nothing is created.
TEST(CadSave, AFolderThatIsAFileReports) {
  TempDir dir;
  test::PutBytes(dir / "plain", "not a folder");
  Document doc;
  try {
    doc.SaveAs(dir / "plain" / "Pontivo.dxf");
    ADD_FAILURE() << "no error";
  } catch (const vb::VbError& e) {
    EXPECT_NE(e.number(), 0);
    EXPECT_NE(e.description().find("Pontivo.dxf"), std::string::npos) << e.description();
  }
  EXPECT_TRUE(doc.FullName().empty());
  EXPECT_EQ(Bytes(dir / "plain"), "not a folder");
  EXPECT_EQ(Files(dir.path()), 1);
}

// A drawing written out piece by piece stops at the first write that fails (here: the file
// would pass the size the process may write, as on a full disk): the earlier file stays as it
// was and no temporary file is left.
TEST(CadSave, AWriteThatFailsHalfwayKeepsTheEarlierFile) {
  TempDir dir;
  const auto file = dir / "Pontivo.dxf";
  Document doc;
  doc.SaveAs(file);
  const std::string before = Bytes(file);
  for (int i = 0; i < 4000; ++i) {
    doc.ModelSpace().AddDimAligned({i * 0.1, 0, 0}, {i * 0.1 + 1.0 / 3, 1, 0}, {i * 0.1, 2, 0});
  }
  struct rlimit old_limit {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  const auto old_signal = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old_limit;
  small.rlim_cur = 256 << 10;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const int error = ErrorNumberOf(doc);
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_signal);
  EXPECT_NE(error, 0);
  EXPECT_EQ(Bytes(file), before);
  EXPECT_EQ(Files(dir.path()), 1);
  // With room again the same drawing goes out whole.
  doc.Save();
  EXPECT_EQ(Document(file).ModelSpace().Count(), 4000);
}

}  // namespace
}  // namespace pontivo::cad
