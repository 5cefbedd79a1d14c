/*
 * Checks the path helpers, folder creation and the two text writers against the real file system.
 * Each fixture test works in its own scratch folder, prepares files with plain streams and reads
 * results back as raw bytes, so the functions under test are not used to judge their own output.
 * The writer tests share one contract: a write either replaces the target completely or throws
 * std::system_error naming it, and in both cases the folder holds no extra file afterwards.
 */
#include "catchment/core/files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace pontivo::catchment {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
 protected:
  // mkdtemp overwrites the XXXXXX inside tmpl itself, so it needs a writable buffer, and tmpl
  // holds the real folder name only after the call.
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "pontivo-files-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  // The error_code overload keeps a failed cleanup from throwing out of the fixture.
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  // A file that cannot be opened reads as an empty string, so a comparison with "" does not prove
  // that the file exists; check FileExists as well.
  static std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before the caller goes on.
  static void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }

  // Names in the folder, so a test can see that no temporary file was left behind.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
    // directory_iterator gives no fixed order, so the names are sorted to make comparisons
    // repeatable.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string dir_;
};

// A link is judged by what it points to. A path that runs through a regular file, such as
// f.txt/below, must answer false like a missing one, not throw.
TEST_F(FilesTest, ExistenceChecks) {
  Put(Path("f.txt"), "x");
  fs::create_directory(Path("sub"));
  fs::create_symlink(Path("f.txt"), Path("link"));
  const struct {
    std::string path;
    bool file, folder;
  } cases[] = {
      {Path("f.txt"), true, false},        {Path("sub"), false, true},
      {Path("link"), true, false},         {Path("missing"), false, false},
      {Path("f.txt/below"), false, false}, {"", false, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.path);
    EXPECT_EQ(FileExists(k.path), k.file);
    EXPECT_EQ(FolderExists(k.path), k.folder);
  }
}

// The parent loses its separator, so a file directly under the root gives "" just as a bare name
// does. A trailing separator means an empty file name, not the last folder.
TEST(PathHelpers, Table) {
  const struct {
    std::string path;
    std::string parent, name;
  } cases[] = {
      {"/x.tif", "", "x.tif"},
      {"dem.tif", "", "dem.tif"},
      {"/data/maps/dem.tif", "/data/maps", "dem.tif"},
      {"rel/dem.asc", "rel", "dem.asc"},
      {"/data/maps/", "/data/maps", ""},
      {"", "", ""},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.path);
    EXPECT_EQ(ParentFolder(k.path), k.parent);
    EXPECT_EQ(FileNameOf(k.path), k.name);
  }

  // Only the part from the last dot of the file name is replaced: "a.b.tif" with "" keeps "a.b". A
  // leading dot counts too, so ".hidden" is all extension, unlike in std::filesystem.
  const struct {
    std::string path, ext, expected;
  } exts[] = {
      {"/data/dem.tif", ".prj", "/data/dem.prj"},
      {"/maps.old/dem", ".prj", "/maps.old/dem.prj"},  // a dot in a folder is not an extension
      {"a.b.tif", "", "a.b"},
      {"dem", ".tfw", "dem.tfw"},
      {"/data/dem.TIF", ".tifw", "/data/dem.tifw"},
      {"/data/.hidden", ".txt", "/data/.txt"},
  };
  for (const auto& k : exts) {
    SCOPED_TRACE(k.path + " " + k.ext);
    EXPECT_EQ(ChangeExt(k.path, k.ext), k.expected);
  }
}

TEST_F(FilesTest, MakeDirsCreatesEveryLevel) {
  MakeDirs(Path("a/b/c"));
  EXPECT_TRUE(FolderExists(Path("a")));
  EXPECT_TRUE(FolderExists(Path("a/b/c")));
  MakeDirs(Path("a/b/c"));   // existing folders are fine
  MakeDirs(Path("a/b/d/"));  // so is a trailing separator
  EXPECT_TRUE(FolderExists(Path("a/b/d")));
}

// The failure is silent here; a caller notices it only when a later write into the folder throws.
TEST_F(FilesTest, MakeDirsIgnoresWhatItCannotCreate) {
  Put(Path("file"), "x");
  EXPECT_NO_THROW(MakeDirs(Path("file/sub")));
  EXPECT_FALSE(FolderExists(Path("file/sub")));
  EXPECT_EQ(ReadAll(Path("file")), "x");
}

// Invalid input becomes U+FFFD (EF BF BD), once per stray byte but once for a whole three-byte
// lone surrogate. The encoded pair is D83D and DE00, which join as 0x10000 + 0x3D * 0x400 + 0x200
// = 0x1F600, written as F0 9F 98 80.
TEST_F(FilesTest, Utf8WriterBytes) {
  const struct {
    const char* name;
    std::string text, bytes;
  } cases[] = {
      {"two-byte", "\xC3\xA9", "\xC3\xA9"},
      {"three-byte", "\xE2\x82\xAC", "\xE2\x82\xAC"},
      {"four-byte", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"encoded surrogate pair joins", "\xED\xA0\xBD\xED\xB8\x80", "\xF0\x9F\x98\x80"},
      {"lone high surrogate", "a\xED\xA0\x80z", "a\xEF\xBF\xBDz"},
      {"lone low surrogate", "\xED\xB0\x80", "\xEF\xBF\xBD"},
      {"Latin-1 byte", "R\xE9seau", "R\xEF\xBF\xBDseau"},
      {"truncated sequence", "a\xE2\x82", "a\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"overlong slash", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"no BOM, LF kept", "{\n}\n", "{\n}\n"},
      {"CR LF kept", "a,b\r\n", "a,b\r\n"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    WriteUtf8File(Path("out.json"), k.text);
    EXPECT_EQ(ReadAll(Path("out.json")), k.bytes);
  }
}

TEST_F(FilesTest, EmptyTextLeavesAnEmptyFile) {
  Put(Path("out.csv"), "old content");
  WriteUtf8File(Path("out.csv"), "");
  EXPECT_TRUE(FileExists(Path("out.csv")));
  EXPECT_EQ(fs::file_size(Path("out.csv")), 0u);
}

// The input is UTF-8 and the output has one byte per character: C3 A9 (U+00E9) becomes E9, while
// the euro sign, U+20AC, does not fit and becomes a question mark.
TEST_F(FilesTest, SingleByteWriter) {
  const std::string prj = "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\"]]";
  WriteTextFile(Path("a.prj"), prj);
  EXPECT_EQ(ReadAll(Path("a.prj")), prj);
  WriteTextFile(Path("a.txt"), "Caf\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(ReadAll(Path("a.txt")), "Caf\xE9 ?");
}

TEST_F(FilesTest, WriterReplacesAndLeavesNoTemporaryFile) {
  Put(Path("out.kml"), "old");
  WriteUtf8File(Path("out.kml"), "new");
  EXPECT_EQ(ReadAll(Path("out.kml")), "new");
  EXPECT_EQ(Entries(), std::vector<std::string>{"out.kml"});
}

// A bare name has no folder part, yet the write must still work. The working folder belongs to the
// whole process, so it is put back before the checks.
TEST_F(FilesTest, RelativePathIsWrittenInTheWorkingFolder) {
  const fs::path previous = fs::current_path();
  fs::current_path(dir_);
  WriteUtf8File("rel.txt", "x");
  fs::current_path(previous);
  EXPECT_EQ(ReadAll(Path("rel.txt")), "x");
  EXPECT_EQ(Entries(), std::vector<std::string>{"rel.txt"});
}

TEST_F(FilesTest, FailedWriteKeepsTheOldFile) {
  Put(Path("summary.csv"), "old summary");
  // Let the disk "fill up" after 16 bytes: writes beyond the limit fail with EFBIG.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Only the soft limit drops; an unprivileged process could not raise a lowered hard limit again.
  // The limit covers every file the process writes, so it is lifted before any result is checked.
  small.rlim_cur = 16;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  bool threw = false;
  std::string message;
  try {
    // The exception is caught and its text kept for later, so that the limit and the signal
    // handling are restored first.
    WriteUtf8File(Path("summary.csv"), std::string(100000, 'x'));
  } catch (const std::system_error& e) {
    threw = true;
    message = e.what();
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, SIG_DFL);
  EXPECT_TRUE(threw);
  EXPECT_NE(message.find(Path("summary.csv")), std::string::npos) << message;
  EXPECT_EQ(ReadAll(Path("summary.csv")), "old summary");
  EXPECT_EQ(Entries(), std::vector<std::string>{"summary.csv"});
}

// Three different causes: the parent folder is missing, the target is itself a folder, and the
// path is empty. The message must quote the path, so the empty one has to show up as a bare pair
// of quotes.
TEST_F(FilesTest, FailuresNameTheFile) {
  fs::create_directory(Path("folder"));
  const std::string cases[] = {Path("missing/out.prj"), Path("folder"), ""};
  for (const std::string& target : cases) {
    SCOPED_TRACE(target);
    try {
      WriteTextFile(target, "x");
      ADD_FAILURE() << "no exception";
    } catch (const std::system_error& e) {
      EXPECT_NE(std::string(e.what()).find("\"" + target + "\""), std::string::npos) << e.what();
    }
  }
  EXPECT_TRUE(FolderExists(Path("folder")));
  EXPECT_EQ(Entries(), std::vector<std::string>{"folder"});
}

}  // namespace
}  // namespace pontivo::catchment
