// Windows-1252 text files: encoding, line splitting and the atomic save.
#include "platform/textfile/textfile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "db_fixture.h"
#include "platform/vb/error.h"
#include "support/vb_error.h"

namespace pontivo::textfile {
namespace {

using test::ErrorOf;

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// Files in the folder other than the named ones (left-over temporary files).
std::vector<std::string> OtherFiles(const std::filesystem::path& dir,
                                    const std::vector<std::string>& known) {
  // The folder is listed in no particular order, which does not matter here because the callers
  // just check that the result is empty.
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (std::find(known.begin(), known.end(), name) == known.end()) out.push_back(name);
  }
  return out;
}

// The literals are split before the letter e because it is a hex digit and would otherwise become
// part of the escape in front of it.
TEST(Cp1252, ConvertsBothWays) {
  // "Größe €100 – ok" in 1252: ö F6, ß DF, € 80, en dash 96.
  const std::string utf8 =
      "Gr\xC3\xB6\xC3\x9F"
      "e \xE2\x82\xAC"
      "100 \xE2\x80\x93 ok";
  const std::string bytes =
      "Gr\xF6\xDF"
      "e \x80"
      "100 \x96 ok";
  EXPECT_EQ(Utf8ToCp1252(utf8), bytes);
  EXPECT_EQ(Cp1252ToUtf8(bytes), utf8);
}

// Windows-1252 leaves a few bytes, such as 81 and 8D, without a character. They must still decode
// to something distinct that encodes back to the same byte, or loading and saving a file would
// change it.
TEST(Cp1252, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

// A well-formed character that 1252 lacks gives one question mark however long it is: the
// four-byte emoji becomes a single mark. Malformed input gives one mark for each refused byte, so
// the cut sequence E2 82 gives two and the encoded surrogate ED A0 80 gives three.
TEST(Cp1252, UnmappableAndMalformedBecomeQuestionMarks) {
  struct Case {
    const char* name;
    std::string utf8;
    std::string bytes;
  } cases[] = {
      {"greek pi", "\xCF\x80r", "?r"},
      {"emoji",
       "a\xF0\x9F\x98\x80"
       "b",
       "a?b"},
      {"lone continuation",
       "a\x80"
       "b",
       "a?b"},
      {"truncated", "a\xE2\x82", "a??"},
      {"overlong slash", "\xC0\xAF", "??"},
      {"surrogate", "\xED\xA0\x80", "???"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8ToCp1252(c.utf8), c.bytes);
  }
}

// The one UTF-8 decoder: every reader of UTF-8 (the 1252 writer, the mixed-text reader, the DXF
// names and texts) takes its verdict from DecodeUtf8.
TEST(Utf8, DecoderAcceptsEachFormAndRefusesEachMalformedSequence) {
  struct Case {
    const char* name;
    std::string bytes;
    char32_t cp;  // 0 with length 0: malformed
    std::size_t length;
  } cases[] = {
      {"ascii", "A", U'A', 1},
      {"nul", std::string(1, '\0'), 0, 1},
      {"two bytes, lowest", "\xC2\x80", 0x80, 2},
      {"two bytes", "\xC3\xA9", 0xE9, 2},
      {"three bytes, lowest", "\xE0\xA0\x80", 0x800, 3},
      {"euro sign", "\xE2\x82\xAC", 0x20AC, 3},
      {"last before surrogates", "\xED\x9F\xBF", 0xD7FF, 3},
      {"first after surrogates", "\xEE\x80\x80", 0xE000, 3},
      {"four bytes", "\xF0\x9F\x98\x80", 0x1F600, 4},
      {"highest code point", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
      {"lone continuation", "\x80", 0, 0},
      {"lead C0 (always overlong)", "\xC0\xAF", 0, 0},
      {"lead C1 (always overlong)", "\xC1\xBF", 0, 0},
      {"overlong three bytes", "\xE0\x80\xAF", 0, 0},
      {"overlong four bytes", "\xF0\x80\x80\xAF", 0, 0},
      {"surrogate", "\xED\xA0\x80", 0, 0},
      {"above U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
      {"lead F5", "\xF5\x80\x80\x80", 0, 0},
      {"lead FF", "\xFF", 0, 0},
      {"cut after lead", "\xE2", 0, 0},
      {"cut in the middle", "\xE2\x82", 0, 0},
      {"ascii where a continuation belongs", "\xC3(", 0, 0},
      {"new lead where a continuation belongs", "\xE2\xC3\xA9", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t pos = 0;
    const auto cp = DecodeUtf8(c.bytes, pos);
    // The length tells the two kinds of row apart, not the code point: the NUL character decodes
    // to 0 as well, but is valid with length 1.
    if (c.length == 0) {
      EXPECT_FALSE(cp.has_value());
      EXPECT_EQ(pos, 0u) << "a refused sequence leaves the position";
      EXPECT_FALSE(IsValidUtf8(c.bytes));
      // The mixed-text reader takes the first byte as Windows-1252 and moves one byte on.
      pos = 0;
      // For the cut sequence E2 82 this yields U+00E2 and leaves 82 for the next call, so the
      // reader always moves forward and cannot loop on bad input.
      EXPECT_EQ(NextTextCharacter(c.bytes, pos),
                Cp1252ToCodePoint(static_cast<unsigned char>(c.bytes[0])));
      EXPECT_EQ(pos, 1u);
    } else {
      // ASSERT rather than EXPECT, because the next line dereferences the optional and must not
      // run when it is empty.
      ASSERT_TRUE(cp.has_value());
      EXPECT_EQ(*cp, c.cp);
      EXPECT_EQ(pos, c.length);
      // The added z checks that validation picks up again right behind the sequence.
      EXPECT_TRUE(IsValidUtf8(c.bytes + "z"));
      pos = 0;
      EXPECT_EQ(NextTextCharacter(c.bytes, pos), c.cp);
      EXPECT_EQ(pos, c.length);
    }
  }
  EXPECT_TRUE(IsValidUtf8(""));
  // One bad byte at the end spoils the whole text, even after a valid two-byte character.
  EXPECT_FALSE(IsValidUtf8("ok \xC3\xA9 then \x80"));
}

// CR LF together is one line end, and a CR or LF outside that pair is one on its own. In "a\n\rb"
// the order is reversed, so there are two ends with an empty line between them. An end closes its
// line and does not open another: "a\r\n" alone would be one line, and an empty text has none.
TEST(SplitLines, CrLfLoneCrAndLoneLf) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"empty", "", {}},
      {"no line end", "a", {"a"}},
      {"crlf", "a\r\nb\r\n", {"a", "b"}},
      {"crlf without last", "a\r\nb", {"a", "b"}},
      {"lone cr", "a\rb\r", {"a", "b"}},
      {"lone lf", "a\nb", {"a", "b"}},
      {"lf cr is two ends", "a\n\rb", {"a", "", "b"}},
      {"empty lines", "a\r\n\r\n", {"a", ""}},
      {"only crlf", "\r\n", {""}},
      {"mixed", "1\r\n2\r3\n4", {"1", "2", "3", "4"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SplitLines(c.text), c.lines);
  }
}

TEST(TextFiles, WriteAndReadBack) {
  TempDir dir;
  const auto file = dir / "Data.vpd";
  // Callers pass and receive UTF-8, while the file holds 1252 bytes. Each line gets its CR LF, the
  // last one too, so the empty second line shows up as two CR LF pairs in a row.
  WriteLines(file, {"0001,Gr\xC3\xB6\xC3\x9F"
                    "e",
                    "", "\xE2\x82\xAC 5"});
  EXPECT_EQ(ReadBytes(file),
            "0001,Gr\xF6\xDF"
            "e\r\n\r\n\x80 5\r\n");
  EXPECT_EQ(ReadLines(file), (std::vector<std::string>{"0001,Gr\xC3\xB6\xC3\x9F"
                                                       "e",
                                                       "", "\xE2\x82\xAC 5"}));

  TextReader reader(file);
  EXPECT_FALSE(reader.Eof());
  EXPECT_EQ(reader.LineInput(),
            "0001,Gr\xC3\xB6\xC3\x9F"
            "e");
  EXPECT_EQ(reader.LineInput(), "");
  EXPECT_EQ(reader.LineInput(), "\xE2\x82\xAC 5");
  EXPECT_TRUE(reader.Eof());
  // Reading on at the end has to raise an error, because an empty string is a legitimate line, as
  // the second one above shows.
  const auto e = ErrorOf([&] { reader.LineInput(); });
  EXPECT_EQ(e.number(), vb::kInputPastEndOfFile);
  EXPECT_NE(e.description().find("Data.vpd"), std::string::npos);

  // The whole-text functions leave line ends alone: the lone CR is kept and no CR LF is added at
  // the end.
  WriteAllText(file, "x\ry");
  EXPECT_EQ(ReadBytes(file), "x\ry");
  EXPECT_EQ(ReadAllText(file), "x\ry");
  EXPECT_TRUE(OtherFiles(dir.path(), {"Data.vpd"}).empty());

  // A file without bytes is at its end before the first read.
  WriteBytes(dir / "empty.txt", "");
  EXPECT_TRUE(TextReader(dir / "empty.txt").Eof());
}

// A format that does its own encoding (drawing files) goes out and comes back byte for byte.
TEST(TextFiles, BytesAreWrittenAndReadAsTheyStand) {
  TempDir dir;
  const auto file = dir / "Pontivo.dxf";
  // The length is passed because the text contains a NUL, which would otherwise end it after 16
  // bytes. E9 alone is not valid UTF-8 while C3 A9 is, so a conversion on the way in or out would
  // show up as changed bytes.
  const std::string bytes("  0\r\nSECTION\n\xE9\xC3\xA9\x00\x80\r", 19);
  WriteAllBytes(file, bytes);
  EXPECT_EQ(ReadBytes(file), bytes);
  EXPECT_EQ(ReadAllBytes(file), bytes);
  EXPECT_TRUE(OtherFiles(dir.path(), {"Pontivo.dxf"}).empty());
  EXPECT_EQ(ErrorOf([&] { ReadAllBytes(dir / "missing.dxf"); }).number(), vb::kFileNotFound);
}

// Only a regular file is read: a pipe without a writer or a device would hold the reader for
// ever, and a folder is no text. Each is refused at once, by name.
TEST(TextFiles, WhatIsNoRegularFileIsRefusedWithoutWaiting) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  // Read through the link, this device delivers zeros without end, so a reader that waits for the
  // end of the file would never return.
  std::filesystem::create_symlink("/dev/zero", dir / "device");
  std::filesystem::create_directory(dir / "folder");
  for (const char* name : {"pipe", "device", "folder"}) {
    SCOPED_TRACE(name);
    // The two lambdas have different types; std::function gives them a common one so that a single
    // loop can run both readers.
    for (const auto& read : {std::function<void()>([&] { ReadAllBytes(dir / name); }),
                             std::function<void()>([&] { ReadLines(dir / name); })}) {
      const vb::VbError e = ErrorOf(read);
      EXPECT_EQ(e.number(), vb::kPathFileAccessError);
      EXPECT_EQ(e.description(),
                "Path/File access error: " + (dir / name).string() + " is not a regular file");
    }
  }
}

// The error number tells the cases apart: a missing file in an existing folder is "file not
// found", a missing folder on the way is "path not found", and a folder standing where the file
// should be is an access error for reading and writing alike.
TEST(TextFiles, ErrorsNameThePath) {
  TempDir dir;
  auto e = ErrorOf([&] { ReadAllText(dir / "missing.txt"); });
  EXPECT_EQ(e.number(), vb::kFileNotFound);
  EXPECT_EQ(e.description(), "File not found: " + (dir / "missing.txt").string());

  e = ErrorOf([&] { WriteLines(dir / "no-such-folder" / "a.txt", {"a"}); });
  EXPECT_EQ(e.number(), vb::kPathNotFound);
  EXPECT_NE(e.description().find("no-such-folder"), std::string::npos);

  std::filesystem::create_directory(dir / "sub");
  e = ErrorOf([&] { WriteLines(dir / "sub", {"a"}); });
  EXPECT_EQ(e.number(), vb::kPathFileAccessError);
  e = ErrorOf([&] { ReadAllText(dir / "sub"); });
  EXPECT_EQ(e.number(), vb::kPathFileAccessError);
  // The refused write onto the folder must not leave a temporary file beside it either.
  EXPECT_TRUE(OtherFiles(dir.path(), {"sub"}).empty());
}

TEST(AtomicSave, AbandonedWriterLeavesTheOldFile) {
  TempDir dir;
  const auto file = dir / "Data.vd2";
  WriteBytes(file, "old\r\n");
  {
    // The inner block ends the writer's life before the checks, so whatever its destructor does to
    // the temporary file has already happened by then.
    TextWriter w(file);
    w.WriteLine("new line 1");
    w.WriteLine("new line 2");
    // An error on the way: the writer goes without Commit.
  }
  EXPECT_EQ(ReadBytes(file), "old\r\n");
  EXPECT_TRUE(OtherFiles(dir.path(), {"Data.vd2"}).empty());
}

// A write that fails half-way (here the file-size limit of the process, a real failing write
// of the operating system) leaves the old file as it was and no temporary file behind.
TEST(AtomicSave, FailedWriteLeavesTheOldFileIntact) {
  TempDir dir;
  const auto file = dir / "Data.vd3";
  WriteBytes(file, "previous report\r\n");

  struct rlimit old_limit {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  // Crossing the limit sends SIGXFSZ, which ends the process by default. With the signal ignored
  // the write call returns an error instead, and the writer can report it.
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  // The soft limit alone is lowered; the hard limit stays, so an ordinary process may raise the
  // soft one again afterwards.
  struct rlimit small = old_limit;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // Declared out here so that the checks can wait until the limit and the handler are restored:
  // both apply to the whole process, including files the test framework may write.
  vb::VbError e(0, "");
  {
    const std::string line(1000, 'x');
    // The text comes to 100 * 1002 = 100200 bytes with its line ends, far above the 4096 allowed.
    // Buffering may delay the failure until Commit, so both the loop and Commit run inside
    // ErrorOf.
    e = ErrorOf([&] {
      TextWriter w(file);
      for (int i = 0; i < 100; ++i) w.WriteLine(line);
      w.Commit();
    });
  }
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);

  EXPECT_EQ(e.number(), vb::kDiskFull);
  EXPECT_NE(e.description().find("Data.vd3"), std::string::npos);
  EXPECT_EQ(ReadBytes(file), "previous report\r\n");
  EXPECT_TRUE(OtherFiles(dir.path(), {"Data.vd3"}).empty());
}

TEST(AtomicSave, ReadOnlyFolderIsPermissionDenied) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser may write into read-only folders";
  TempDir dir;
  const auto file = dir / "Data.vpd";
  WriteBytes(file, "old");
  // The folder loses its write permission but the file keeps its own, so opening the file in place
  // would still work. The expected refusal shows that a save needs to create an entry in the
  // folder.
  std::filesystem::permissions(
      dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const auto e = ErrorOf([&] { WriteLines(file, {"new"}); });
  // Restored before the checks, since entries of a folder without write permission cannot be
  // deleted when the test cleans up.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
  EXPECT_EQ(e.number(), vb::kPermissionDenied);
  EXPECT_EQ(ReadBytes(file), "old");
}

TEST(AtomicSave, ReplacedFileKeepsItsPermissions) {
  TempDir dir;
  const auto file = dir / "Data.vd4";
  WriteBytes(file, "old");
  // These permissions, 0640, differ from the 0644 of a fresh file under umask 022 and from an
  // owner-only 0600, so neither can pass for the kept ones.
  std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                         std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_read);
  WriteLines(file, {"new"});
  EXPECT_EQ(ReadBytes(file), "new\r\n");
  EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::owner_write |
                                                             std::filesystem::perms::group_read);

  // A new file gets the permissions of a newly created file, not the private ones of the
  // temporary file.
  const mode_t mask = ::umask(022);
  // With the umask at 022 the usual 0666 becomes 0644, which is what is checked below. The umask
  // belongs to the whole process, so it is put back straight after the write.
  WriteLines(dir / "fresh.txt", {"a"});
  ::umask(mask);
  EXPECT_EQ(std::filesystem::status(dir / "fresh.txt").permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read | std::filesystem::perms::others_read);
}

}  // namespace
}  // namespace pontivo::textfile
