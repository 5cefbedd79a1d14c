// The RTF reader's colour table and table rows: \cfN picks a colour of \colortbl, and the rows
// of \trowd ... \row become paragraphs of cells with their alignment and right edges, shown as
// one bordered HTML table and written to plain text with a tab after each cell.
#include <gtest/gtest.h>

#include <string>

#include "platform/rtf/rtf.h"

namespace pontivo::rtf {
namespace {

TEST(RtfColours, CfPicksAnEntryOfTheColourTable) {
  struct Case {
    const char* name;
    const char* rtf;
    int color;
  };
  const std::string table = R"({\rtf1{\colortbl;\red255\green0\blue0;\red0\green0\blue255;})";
  const Case cases[] = {
      {"entry 1", "\\cf1 x\\par }", 0xFF0000},
      {"entry 2", "\\cf2 x\\par }", 0x0000FF},
      {"entry 0 is automatic", "\\cf2\\cf0 x\\par }", -1},
      {"beyond the table is automatic", "\\cf9 x\\par }", -1},
      {"\\plain resets it", "\\cf1\\plain x\\par }", -1},
      {"a group restores it", "\\cf1{\\cf2 y}x\\par }", 0xFF0000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Document d = Parse(table + c.rtf);
    ASSERT_EQ(d.paragraphs.size(), 1u);
    EXPECT_EQ(d.paragraphs[0].Text().back(), 'x');
    EXPECT_EQ(d.paragraphs[0].runs.back().style.color, c.color);
  }
  // The colour table itself is no text, and a colour shows in the HTML.
  const Document d = Parse(table + "a\\cf1 b\\cf0 c\\par }");
  EXPECT_EQ(PlainText(d), "abc\r\n");
  EXPECT_NE(Html(d).find("color:#ff0000\">b</span>"), std::string::npos);
}

const char* const kTwoRows =
    R"({\rtf1\pard before\par )"
    R"(\trowd\trgaph80\cellx700\cellx1700)"
    R"(\pard\qc\intbl\b Head\b0 \cell \pard\intbl\qr 5.00\cell \row )"
    R"(\trowd\cellx700\cellx1700\pard\intbl\qc a\par b\cell \pard\intbl\qr \cell \row )"
    R"(\pard\par after\par })";

TEST(RtfTables, RowsBecomeParagraphsOfCells) {
  const Document d = Parse(kTwoRows);
  ASSERT_EQ(d.paragraphs.size(), 5u);
  EXPECT_EQ(d.paragraphs[0].Text(), "before");
  const Paragraph& head = d.paragraphs[1];
  ASSERT_EQ(head.cells.size(), 2u);
  EXPECT_TRUE(head.runs.empty());
  EXPECT_EQ(head.cells[0].Text(), "Head");
  EXPECT_TRUE(head.cells[0].runs[0].style.bold);
  EXPECT_EQ(head.cells[0].align, Align::kCenter);
  EXPECT_EQ(head.cells[0].right_edge, 700);
  EXPECT_EQ(head.cells[1].Text(), "5.00");
  EXPECT_FALSE(head.cells[1].runs[0].style.bold);
  EXPECT_EQ(head.cells[1].align, Align::kRight);
  EXPECT_EQ(head.cells[1].right_edge, 1700);
  const Paragraph& second = d.paragraphs[2];
  ASSERT_EQ(second.cells.size(), 2u);
  EXPECT_EQ(second.cells[0].Text(), "a\nb");  // a paragraph inside a cell
  EXPECT_EQ(second.cells[1].Text(), "");
  EXPECT_EQ(d.paragraphs[3].Text(), "");  // \pard ended the table; \par an empty paragraph
  EXPECT_TRUE(d.paragraphs[3].cells.empty());
  EXPECT_EQ(d.paragraphs[4].Text(), "after");
}

TEST(RtfTables, PlainTextEndsACellWithATabAndARowWithCrLf) {
  EXPECT_EQ(PlainText(Parse(kTwoRows)), "before\r\nHead\t5.00\t\r\na\r\nb\t\t\r\n\r\nafter\r\n");
}

TEST(RtfTables, HtmlShowsOneBorderedTableWithWidthsAndAlignment) {
  const std::string html = Html(Parse(kTwoRows));
  EXPECT_EQ(html.find("<table"), html.rfind("<table"));  // the two rows in one table
  EXPECT_NE(html.find("<table border=\"1\" cellspacing=\"0\""), std::string::npos);
  EXPECT_NE(html.find("<td width=\"47\" style=\"white-space:pre-wrap; vertical-align:middle; "
                      "text-align:center\"><span style=\"font-size:12pt; font-weight:bold\">"
                      "Head</span></td>"),
            std::string::npos);
  EXPECT_NE(html.find("<td width=\"67\" style=\"white-space:pre-wrap; vertical-align:middle; "
                      "text-align:right\"><span style=\"font-size:12pt\">5.00</span></td></tr>"),
            std::string::npos);
  EXPECT_LT(html.find("</table>"), html.find(">after<"));
}

TEST(RtfTables, ARowWithoutItsEndIsKeptAtTheEnd) {
  const Document d = Parse(R"({\rtf1\trowd\cellx500\pard\intbl x\cell y)");
  ASSERT_EQ(d.paragraphs.size(), 1u);
  ASSERT_EQ(d.paragraphs[0].cells.size(), 2u);
  EXPECT_EQ(d.paragraphs[0].cells[1].Text(), "y");
  EXPECT_EQ(d.paragraphs[0].cells[1].right_edge, 0);
}

}  // namespace
}  // namespace pontivo::rtf
