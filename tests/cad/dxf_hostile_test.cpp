// Files the reader must refuse: a refusal ("Filer error"), no crash, the document and the file
// as they were.

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "cad/document.h"
#include "cad/dxf.h"
#include "cad_test_support.h"

namespace pontivo::cad {
namespace {

using test::Bytes;
using test::PutBytes;
using test::TempDir;
using test::WithoutLastEndblk;

// Changes only the first match, so from must be long enough to hit the intended place. A missing
// from fails the test, because the case would otherwise feed the reader an undamaged file.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
  const std::size_t at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

// A good drawing to break: one polyline and one text.
std::string GoodFile() {
  // The cases below search for these contents: three vertices give the vertex count "
  // 90\r\n3\r\n", and the text is cut and split by its wording. Change them together.
  Document doc;
  doc.ModelSpace().AddLightWeightPolyline({0, 0, 1, 0, 1, 1});
  doc.ModelSpace().AddText("Sectional elevation", {0, 0, 0}, 0.2);
  return WriteDxf(doc.Content());
}

TEST(CadDxfHostile, BrokenFilesAreRefusedAndLeaveDocumentAndFileAlone) {
  const std::string good = GoodFile();
  // The fixed seed gives the same bytes in each run, so a failure can be repeated.
  std::mt19937 rng(7);
  std::string random_bytes(5000, '\0');
  for (char& c : random_bytes) c = static_cast<char>(rng() & 0xFF);
  std::string random_text(5000, ' ');
  // The remainder is 0 to 94, which gives the printable characters from 32 to 126 and no line
  // break.
  for (char& c : random_text) c = static_cast<char>(' ' + rng() % 95);

  struct Case {
    const char* what;
    std::string bytes;
  };
  // Strings holding a NUL are given their length, such as 9 for "Sect\0onal", since a plain
  // literal would end at the NUL. The huge vertex count must be refused, not believed when memory
  // is set aside.
  const std::vector<Case> cases = {
      {"empty", ""},
      {"truncated in the middle", good.substr(0, good.size() / 2)},
      {"truncated before EOF", good.substr(0, good.rfind("  0\r\nEOF"))},
      {"binary DXF", std::string("Program Binary DXF\r\n\x1a\0", 22) + "\x00\x01\x02"},
      {"older version", Replace(good, "AC1015", "AC1009")},
      {"unknown version", Replace(good, "AC1015", "AC1099")},
      {"no version", Replace(good, "$ACADVER", "$ACADVAR")},
      {"random bytes", random_bytes},
      {"random text", random_text},
      {"random text after a section start", "  0\r\nSECTION\r\n  2\r\nHEADER\r\n" + random_text},
      {"huge vertex count", Replace(good, " 90\r\n3\r\n", " 90\r\n2000000000\r\n")},
      {"negative vertex count", Replace(good, " 90\r\n3\r\n", " 90\r\n-3\r\n")},
      {"line break in a text", Replace(good, "Sectional elevation", "Sectional\r\nelevation")},
      {"lone carriage return", Replace(good, "Sectional elevation", "Sectional\relevation")},
      {"NUL byte", Replace(good, "Sectional", std::string("Sect\0onal", 9))},
      {"group code not a number", Replace(good, "  8\r\n", "  x\r\n")},
      {"group code out of range", Replace(good, "  8\r\n", "5000\r\n")},
      {"coordinate not a number", Replace(good, " 10\r\n0.0\r\n 20\r\n0.0\r\n 10\r\n1.0",
                                          " 10\r\nnan\r\n 20\r\n0.0\r\n 10\r\n1.0")},
      {"no entities section", Replace(good, "ENTITIES", "ENTITIEZ")},
      {"section inside a section",
       Replace(good, "  0\r\nENDSEC\r\n  0\r\nSECTION", "  0\r\nSECTION")},
      {"no layer table", Replace(good, "  2\r\nLAYER\r\n", "  2\r\nLAYERS\r\n")},
      // Written back, the open block would hold every block after it.
      {"last block without its ENDBLK", WithoutLastEndblk(good)},
      {"nameless last block without its ENDBLK",
       WithoutLastEndblk(Replace(good, "  2\r\n*Paper_Space\r\n", "  2\r\n\r\n"))},
  };

  TempDir dir;
  Document doc;
  // This point marks the document: a count still at 1 shows that a refused Open neither cleared it
  // nor added what had been read so far.
  doc.ModelSpace().AddPoint({1, 2, 0});
  for (const auto& c : cases) {
    const auto file = dir / "hostile.dxf";
    PutBytes(file, c.bytes);
    test::ExpectFilerError([&] { doc.Open(file); }, c.what);
    EXPECT_EQ(doc.ModelSpace().Count(), 1) << c.what;
    EXPECT_TRUE(doc.FullName().empty()) << c.what;
    EXPECT_EQ(Bytes(file), c.bytes) << c.what;
  }
  // A path that cannot be read as a file gives the same error as broken contents.
  test::ExpectFilerError([&] { doc.Open(dir / "missing.dxf"); }, "missing file");
  test::ExpectFilerError([&] { doc.Open(dir.path()); }, "a folder");
}

// Damaged copies of good files: each is read or refused with "Filer error", and what is read
// can be written again. (The fuzz target does this at scale.)
TEST(CadDxfHostile, DamagedCopiesAreReadOrRefused) {
  const std::string good = GoodFile();
  std::mt19937 rng(11);
  int refused = 0;
  for (int round = 0; round < 400; ++round) {
    // Each round starts from the good file again, so damage does not pile up over the rounds.
    std::string bytes = good;
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int k = 0; k < edits; ++k) {
      // The remainder needs a file that is not empty. Four edits remove at most 4 * 40 = 160
      // bytes, so a longer good file never runs out.
      const std::size_t at = rng() % bytes.size();
      switch (rng() % 4) {
        case 0:
          bytes[at] = static_cast<char>(rng() & 0xFF);
          break;
        case 1:
          // Near the end, erase and the substr below stop at the last byte; at itself is always
          // inside.
          bytes.erase(at, 1 + rng() % 40);
          break;
        case 2:
          bytes.insert(at, bytes.substr(rng() % bytes.size(), 1 + rng() % 60));
          break;
        default:
          // An extra line break shifts the pairing of group codes and values for what follows.
          bytes.insert(at, "\r\n");
          break;
      }
    }
    try {
      auto drawing = ReadDxf(bytes);
      const std::string again = WriteDxf(*drawing);
      // The macro catches what this second reading throws, so a refusal of our own output is a
      // failure and is not counted as refused.
      EXPECT_NO_THROW(ReadDxf(again)) << "round " << round;
    } catch (const FilerError&) {
      // Only FilerError counts as a refusal; an exception of another type leaves the loop and
      // fails the test.
      ++refused;
    }
  }
  // With no refusal at all, the damage would not have reached anything the reader checks.
  EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace pontivo::cad
