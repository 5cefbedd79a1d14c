// Texts broken into the lines they are written in (at words, to a width, by the character
// estimate), and tables written with those lines: ezdxf reads every cell back inside its cell
// even as a CAD program that does not wrap paragraph texts shows it.

#include "cad/text_room.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "cad/document.h"
#include "cad/dxf.h"
#include "cad_test_support.h"
#include "platform/vb/text.h"

namespace pontivo::cad {
namespace {

using V = std::vector<std::string>;

// A text height at which a character takes exactly 1 along its line.
constexpr double kUnit = 1 / kCharWidth;

TEST(CadTextWrap, WrapAtWords) {
  struct Case {
    const char* text;
    double width;
    V lines;
  };
  const Case cases[] = {
      {"", 5, V{""}},
      {"aaa bbb ccc", 7, V{"aaa bbb", "ccc"}},
      {"aaa bbb ccc", 6, V{"aaa", "bbb", "ccc"}},
      {"aaa bbb ccc", 11, V{"aaa bbb ccc"}},
      // The blanks inside a line stay; those at a break go.
      {"a  b", 10, V{"a  b"}},
      {"aaa   bbb", 4, V{"aaa", "bbb"}},
      {"  indented text", 11, V{"  indented", "text"}},
      // Blanks at the end stay when they fit.
      {"ends with blanks   ", 15, V{"ends with", "blanks   "}},
      {"ends with blanks   ", 18, V{"ends with blanks"}},
      // A word longer than the width is broken inside, and the next word may join its end.
      {"abcdefghij", 4, V{"abcd", "efgh", "ij"}},
      {"abcdefghij k", 4, V{"abcd", "efgh", "ij k"}},
      {"x abcdefghij", 4, V{"x", "abcd", "efgh", "ij"}},
      // Characters, not bytes.
      {"\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4 \xCE\xA9", 2, V{"\xC3\xA4\xC3\xA4", "\xC3\xA4\xC3\xA4", "\xCE\xA9"}},
      // The line ends of the text are kept, empty lines too; "\r\n" is one.
      {"a\nb", 10, V{"a", "b"}},
      {"a\r\nb\rc", 10, V{"a", "b", "c"}},
      {"a\n\nb\n", 10, V{"a", "", "b", ""}},
      // Narrower than a character: one to a line.
      {"ab", 0.5, V{"a", "b"}},
      // No width: the line ends only.
      {"aaa bbb\nccc", 0, V{"aaa bbb", "ccc"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(WrapAtWords(c.text, kUnit, c.width), c.lines);
  }
  // The estimate: 0.9 of the height a character.
  EXPECT_DOUBLE_EQ(LineLength("Name of Work:", 0.41), 13 * 0.9 * 0.41);
  EXPECT_EQ(WrappedText("aaa bbb ccc", kUnit, 7), "aaa bbb\nccc");
  EXPECT_EQ(WrappedText("\nx", kUnit, 7), "\nx");
  // No height: nothing to measure by.
  EXPECT_EQ(WrapAtWords("aaa bbb", 0, 1), V{"aaa bbb"});
}

// Words of 1 to 30 characters (some of them not ASCII) with runs of blanks and now and then a
// line end, broken at widths from a character to a long line: every line keeps to its width,
// no character but the blanks at a break is lost or added, no line could take the next word of
// its paragraph, and no line but a paragraph's first begins with a blank.
TEST(CadTextWrap, GeneratedTextsKeepToTheirWidth) {
  std::mt19937 rng(4517);
  const char* const letters[] = {"a", "B", "7", ".", "/", "\xC3\xA9", "\xCE\xA9", "-", "("};
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto squeeze = [](const std::string& s) {
    std::string out;
    for (char c : s) {
      if (c != ' ' && c != '\n') out += c;
    }
    return out;
  };
  for (int round = 0; round < 500; ++round) {
    std::string text;
    const int words = pick(0, 40);
    for (int w = 0; w < words; ++w) {
      text += std::string(static_cast<std::size_t>(pick(w == 0 ? 0 : 1, 3)), ' ');
      if (pick(0, 15) == 0) text += '\n';
      const int n = pick(1, pick(0, 5) == 0 ? 30 : 9);
      for (int k = 0; k < n; ++k) text += letters[pick(0, 8)];
    }
    const double height = std::uniform_real_distribution<double>(0.1, 1)(rng);
    const double width = height * kCharWidth * std::uniform_real_distribution<double>(1, 60)(rng);
    SCOPED_TRACE(text + " at width " + std::to_string(width / height / kCharWidth));
    const V lines = WrapAtWords(text, height, width);
    std::string joined;
    for (const std::string& l : lines) {
      EXPECT_LE(LineLength(l, height), width * (1 + 1e-9)) << l;
      joined += l + "\n";
    }
    EXPECT_EQ(squeeze(joined), squeeze(text));
    // Paragraph by paragraph, the same lines.
    V by_paragraph;
    std::size_t start = 0;
    while (true) {
      const std::size_t end = text.find('\n', start);
      const std::string paragraph = text.substr(start, end == std::string::npos ? end : end - start);
      const V part = WrapAtWords(paragraph, height, width);
      for (std::size_t i = 1; i < part.size(); ++i) {
        EXPECT_NE(part[i].rfind(' ', 0), 0u) << "a later line begins with a blank: " << part[i];
        // The line before could not have taken this line's first word (after at most the
        // three blanks the words are apart).
        const std::string word = part[i].substr(0, part[i].find(' '));
        EXPECT_GT(LineLength(part[i - 1] + "   " + word, height), width) << word;
      }
      by_paragraph.insert(by_paragraph.end(), part.begin(), part.end());
      if (end == std::string::npos) break;
      start = end + 1;
    }
    EXPECT_EQ(by_paragraph, lines);
  }
}

// The height a line keeps to its width at: the height given where it fits, else the height at
// which it is exactly as long, and so stays one line when broken at that width.
TEST(CadTextWrap, HeightToFit) {
  struct Case {
    const char* line;
    double height, width, want;
  };
  const Case cases[] = {
      {"SrNo.", 0.2, 0.58, 0.58 / 4.5},  // 0.9 long at 0.2
      {"SrNo.", 0.1, 0.58, 0.1},         // fits as it is
      {"SrNo.", 0.2, 0.9, 0.2},          // exactly
      {"", 0.2, 0.58, 0.2},
      {"SrNo.", 0.2, 0, 0.2},            // no width: nothing fits, the height stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " in " + std::to_string(c.width));
    const double h = HeightToFit(c.line, c.height, c.width);
    EXPECT_NEAR(h, c.want, 1e-12);
    if (c.width > 0) {
      EXPECT_LE(LineLength(c.line, h), c.width * (1 + 1e-12));
      EXPECT_EQ(WrapAtWords(c.line, h, c.width).size(), 1u);
    }
  }
  // Generated words and widths: one line, never higher than asked, and no smaller than needed.
  std::mt19937 gen(52);
  std::uniform_int_distribution<int> chars(1, 40);
  std::uniform_real_distribution<double> heights(0.05, 1), widths(0.05, 20);
  for (int i = 0; i < 500; ++i) {
    const std::string word(static_cast<std::size_t>(chars(gen)), 'W');
    const double height = heights(gen), width = widths(gen);
    const double h = HeightToFit(word, height, width);
    EXPECT_LE(h, height);
    EXPECT_EQ(WrapAtWords(word, h, width).size(), 1u) << word << " " << height << " " << width;
    if (h < height) {
      EXPECT_NEAR(LineLength(word, h), width, 1e-9);
    }
  }
}

// A table whose cells hold texts longer than their columns, written and read by ezdxf: each
// cell's lines keep to its width by the estimate, and printed line by line without wrapping
// each cell's text stays inside its cell; the table is as high as DrawnTableHeight says.
TEST(CadTextWrap, TableCellsAreWrittenInLinesThatStayInTheirCells) {
  PONTIVO_REQUIRE_EZDXF();
  test::TempDir dir;
  Document doc;
  doc.SetVariable("TEXTSIZE", 0.2);
  Table& t = doc.ModelSpace().AddTable({20, 20, 0}, 5, 4, 0.5, 3);
  const double widths[] = {0.7, 3.7, 2.7, 3.7};
  for (int c = 0; c < 4; ++c) t.SetColumnWidth(c, widths[c]);
  t.SetText(0, 0,
            "MATERIAL TABLE\\nNote :- Type plans are used for estimation purpose only (Valid "
            "only for right span i.e. zero degree skew.)");
  t.SetText(1, 0, "SrNo.");
  t.SetText(1, 1, "ITEM OF WORK");
  t.SetText(1, 2, "DESCRIPTION");
  t.SetText(2, 0, "10");
  t.SetText(2, 1, "MAX. COMPARTMENTAL VELOCITY");
  t.SetText(2, 2, "PCC M-15 WITH SKIN REINFORCEMENT T 5 Kg/Sq.m.");
  t.SetText(2, 3, "DRG.NO BR.-NGP/2002-054");
  t.SetText(3, 2, "125.000 sq.km from the survey of the district, 1:50000 sheets 55K/12 and 55K/16");
  t.SetText(4, 1, "AVERYLONGWORDWITHOUTANYBLANKTHATNOCOLUMNTAKES");
  t.SetText(4, 3, "a\nb\nc");
  // A cell of its own height: its text written at it, broken (or not) at it.
  t.SetText(3, 0, "SrNo.");
  t.SetCellTextHeight(3, 0, HeightToFit("SrNo.", 0.2, CellTextWidth(t, 3, 0)));
  EXPECT_NEAR(CellTextWidth(t, 3, 0), 0.7 - 0.12, 1e-12);
  EXPECT_NEAR(CellTextWidth(t, 0, 0), 10.8 - 0.12, 1e-12);
  doc.SaveAs(dir / "table.dxf");
  const auto fit = test::RunChecker({"text-fit", (dir / "table.dxf").string()});
  ASSERT_EQ(fit.status, 0) << fit.output;
  EXPECT_EQ(fit.output, "checked 12 cells 0 paragraphs\n");
  int own = 0;
  for (const std::string& line : test::Lines(
           test::RunChecker({"cell-fonts", (dir / "table.dxf").string()}).output)) {
    if (line.rfind("CELL|SrNo.|", 0) != 0) continue;
    ++own;
    EXPECT_NE(line.find("|lines=1|height=0.12888"), std::string::npos) << line;  // 0.58 / 4.5
  }
  EXPECT_EQ(own, 1) << "the cell of its own height, on one line";

  const auto dump = test::ParseDump(test::RunChecker({"dump", (dir / "table.dxf").string()}).output);
  ASSERT_EQ(dump.size(), 1u);
  const auto box = test::DumpNumbers(dump[0].f.at("box"));
  EXPECT_NEAR(box[3] - box[1], DrawnTableHeight(t), 1e-9);
  // The long texts took more than one line each, and the rows grew for them.
  EXPECT_GT(DrawnTableHeight(t), 5 * 0.5 + 1);
}

}  // namespace
}  // namespace pontivo::cad
