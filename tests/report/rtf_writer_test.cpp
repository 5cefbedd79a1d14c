// The RTF writer of the report: the escape of inserted text, unit by unit, and the bordered
// cell and row definitions; escaped text reads back unchanged through the RTF reader.
#include "report/rtf_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/rtf/rtf.h"

namespace pontivo::report {
namespace {

// One row of the escape table: `text` is the UTF-8 input, `rtf` the exact output expected, and
// `name` only labels a failure.
struct EscCase {
  const char* name;
  std::string text;
  std::string rtf;
};

TEST(RtfEsc, EscapesEveryUnitOutsidePrintableAscii) {
  const EscCase cases[] = {
      {"empty", "", ""},
      {"plain ASCII stays", "Span-1 = 25.00 Sqm.", "Span-1 = 25.00 Sqm."},
      {"braces and backslash", "a{b}\\c", "a\\{b\\}\\\\c"},
      {"CR LF is one break", "a\r\nb", "a\\line b"},
      {"CR alone", "a\rb", "a\\line b"},
      {"LF alone", "a\nb", "a\\line b"},
      {"CR CR LF is two breaks", "a\r\r\nb", "a\\line \\line b"},
      {"tab", "a\tb", "a\\tab b"},
      {"degree sign", "30\xC2\xB0", "30\\u176?"},
      {"code 127 and a control code", std::string("\x7F") + '\x01', "\\u127?\\u1?"},
      {"U+FFFD as a negative number", "\xEF\xBF\xBD", "\\u-3?"},
      {"code 32768 is the most negative", "\xE8\x80\x80", "\\u-32768?"},
      {"above U+FFFF: two surrogate units", "\xF0\x9F\x98\x80", "\\u-10179?\\u-8704?"},
      {"a stray byte is Windows-1252", "caf\xE9", "caf\\u233?"},
      {"no control word can be injected", "}{\\rtf1 \\par x", "\\}\\{\\\\rtf1 \\\\par x"},
  };
  for (const EscCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RtfEsc(c.text), c.rtf);
  }
}

TEST(RtfCell, BordersOnFourSidesThenTheRightEdge) {
  EXPECT_EQ(RtfCell(700),
            "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
            "\\clbrdrr\\brdrs\\brdrw10\\clvertalc\\clpadr80\\cellx700");
}

TEST(RtfCell, RowEdgesAreTheSumsOfTheWidths) {
  // The input holds widths but \cellx takes the right edge from the row's start, so the second
  // cell ends at 700 + 1000 = 1700.
  EXPECT_EQ(RtfRowDefinition({700, 1000}),
            "\\trowd\\trgaph80\\trleft0" + RtfCell(700) + RtfCell(1700));
  // With no widths the row opening is still written, without a \cellx.
  EXPECT_EQ(RtfRowDefinition({}), "\\trowd\\trgaph80\\trleft0");
}

TEST(RtfEsc, ReadsBackUnchangedInParagraphsAndCells) {
  const std::string texts[] = {"a{b}\\c", "30\xC2\xB0 C", "\xF0\x9F\x98\x80 x \xEF\xBF\xBD",
                               "}}}{{{\\", "tab\there"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const std::string doc = "{\\rtf1\\ansi\\uc1 " + RtfEsc(text) + "\\par " +
                            RtfRowDefinition({700, 1000}) + "\\pard\\intbl " + RtfEsc(text) +
                            "\\cell \\pard\\intbl\\qr x\\cell \\row \\pard\\par }";
    const rtf::Document d = rtf::Parse(doc);
    // The text paragraph, the table row and the closing empty paragraph make three; ASSERT stops
    // the test before a missing one is indexed.
    ASSERT_EQ(d.paragraphs.size(), 3u);
    EXPECT_EQ(d.paragraphs[0].Text(), text);
    ASSERT_EQ(d.paragraphs[1].cells.size(), 2u);
    EXPECT_EQ(d.paragraphs[1].cells[0].Text(), text);
    EXPECT_EQ(d.paragraphs[1].cells[1].align, rtf::Align::kRight);
    EXPECT_EQ(d.paragraphs[1].cells[1].right_edge, 1700);
  }
}

}  // namespace
}  // namespace pontivo::report
