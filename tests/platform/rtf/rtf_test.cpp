// The RTF reader: a table of small snippets against their plain text, the styles of the runs,
// the HTML for the rich-text view, the form kit hook, and the shipped help text. LibreOffice,
// when installed, is the independent oracle that the help text is well-formed RTF.

#include "platform/rtf/rtf.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "platform/formkit/form.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/testing/gtest_desktop.h"

namespace pontivo::rtf {
namespace {

// One row of the table below; the name goes into the failure trace, so it should tell the cases
// apart.
struct PlainCase {
  const char* name;
  std::string rtf;
  std::string text;
};

TEST(RtfReader, SnippetsToPlainText) {
  // Some expected texts are split into adjacent literals because a \x escape takes in every hex
  // digit that follows; "\xAC" joined to "5" would be read as one number. In the \bin5 case the
  // five bytes after the blank, {}\}\, are raw data, so their braces must not count towards the
  // nesting; the "b" after them still belongs to the skipped picture.
  const PlainCase cases[] = {
      {"words", R"({\rtf1\ansi\deff0 Hello world})", "Hello world"},
      {"par ends paragraphs", R"({\rtf1 one\par two\par})", "one\r\ntwo\r\n"},
      {"text after the last par", R"({\rtf1 one\par two})", "one\r\ntwo"},
      {"empty paragraph", R"({\rtf1 a\par\par b})", "a\r\n\r\nb"},
      {"line break", R"({\rtf1 a\line b})", "a\r\nb"},
      {"tab", R"({\rtf1 a\tab b})", "a\tb"},
      {"delimiter blank eaten, second kept", R"({\rtf1\b bold\b0  plain})", "bold plain"},
      {"source line ends are no text", "{\\rtf1 a\r\nb\n c}", "ab c"},
      {"escaped backslash and braces", R"({\rtf1 \\ \{x\}})", "\\ {x}"},
      {"hex escape e9", R"({\rtf1 caf\'e9})", "caf\xC3\xA9"},
      {"hex escape is Windows-1252, not Latin-1", R"({\rtf1 \'80 \'93q\'94})",
       "\xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D"},
      {"unicode with fallback", R"({\rtf1 \u8364?5})",
       "\xE2\x82\xAC"
       "5"},
      {"unicode fallback as hex escape", R"({\rtf1 \u8364\'80 5})", "\xE2\x82\xAC 5"},
      {"uc2 skips two", R"({\rtf1\uc2 \u233 xyz})", "\xC3\xA9z"},
      {"uc0 skips none", R"({\rtf1\uc0 \u233 x})", "\xC3\xA9x"},
      {"negative unicode", R"({\rtf1 \u-4064?})", "\xEF\x80\xA0"},
      {"surrogate pair", R"({\rtf1 \u-10179?\u-8704?})", "\xF0\x9F\x98\x80"},
      {"uc restored at group end", R"({\rtf1 {\uc3 x}\u233 ab})",
       "x\xC3\xA9"
       "b"},
      {"nested groups", R"({\rtf1 a{\b b{\i c}d}e})", "abcde"},
      {"unknown destination skipped", R"({\rtf1 a{\*\generator Writer 1.0;}b})", "ab"},
      {"nested unknown destination", R"({\rtf1 a{\*\foo x{y\par}{\b z}}b})", "ab"},
      {"font and colour tables", R"({\rtf1{\fonttbl{\f0\fswiss Arial;}}{\colortbl;\red0;}x})", "x"},
      {"info group", R"({\rtf1{\info{\title T}{\author A}}x})", "x"},
      {"picture group skipped", R"({\rtf1 a{\pict\pngblip\picw10 89504e470d0a}b})", "ab"},
      {"picture with binary braces", "{\\rtf1 a{\\pict\\bin5 {}\\}\\b}b}", "ab"},
      {"shape picture", R"({\rtf1 a{\*\shppict{\pict\emfblip 0102}}{\nonshppict{\pict 03}}b})",
       "ab"},
      {"embedded object skipped", R"({\rtf1 a{\object\objemb{\*\objdata 0102}{\result r}}b})",
       "ab"},
      {"field shows its result", R"({\rtf1 {\field{\*\fldinst HYPERLINK "x"}{\fldrslt link}}})",
       "link"},
      {"special characters", R"({\rtf1 a\~b\_c\-d\emdash\bullet})",
       "a\xC2\xA0"
       "b\xE2\x80\x91"
       "cd\xE2\x80\x94\xE2\x80\xA2"},
      {"raw UTF-8 kept", "{\\rtf1 caf\xC3\xA9}", "caf\xC3\xA9"},
      {"raw 1252 byte", "{\\rtf1 caf\xE9}", "caf\xC3\xA9"},
      {"stray closing brace", R"({\rtf1 a}}b)", "ab"},
      {"missing closing braces", R"({\rtf1 a{\b b)", "ab"},
      {"not RTF is plain text", "line 1\r\nline\t2\n", "line 1\r\nline\t2\r\n"},
      {"empty input", "", ""},
  };
  for (const PlainCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PlainText(Parse(c.rtf)), c.text);
  }
}

// Joins the runs of the paragraphs in document order and copies them, so they outlive the parsed
// document. Paragraph borders are lost, which suits the single-paragraph snippets below. Runs
// inside table cells are not collected.
std::vector<Run> Runs(const std::string& rtf) {
  const Document doc = Parse(rtf);
  std::vector<Run> runs;
  for (const Paragraph& p : doc.paragraphs) runs.insert(runs.end(), p.runs.begin(), p.runs.end());
  return runs;
}

// Sizes are in half points, so the default of 24 means 12 pt, the size text has before any \fs.
// The colour is not set here and keeps its default.
CharStyle Style(bool b, bool i, bool u, int hp = 24) { return CharStyle{b, i, u, hp}; }

TEST(RtfReader, RunsCarryTheirStyle) {
  struct StyleCase {
    const char* name;
    std::string rtf;
    // The member called rtf does not get in the way here: a name before :: is looked up among
    // namespaces and types, not data members.
    std::vector<rtf::Run> runs;
  };
  // The blank after a control word ends that word and is no text, so "\b0 y" gives "y". After
  // \plain there are two blanks and the second survives as " normal", with the size back from 32
  // to 24. In the last case the hex and Unicode escapes must not cut the bold text into several
  // runs.
  const StyleCase cases[] = {
      {"groups restore the style",
       R"({\rtf1 a{\b b{\i c}d}e})",
       {{"a", Style(false, false, false)},
        {"b", Style(true, false, false)},
        {"c", Style(true, true, false)},
        {"d", Style(true, false, false)},
        {"e", Style(false, false, false)}}},
      {"switches with 0",
       R"({\rtf1\b\i\ul x\b0 y\i0 z\ul0 w})",
       {{"x", Style(true, true, true)},
        {"y", Style(false, true, true)},
        {"z", Style(false, false, true)},
        {"w", Style(false, false, false)}}},
      {"underline kinds and ulnone",
       R"({\rtf1\uldb x\ulnone y\ulwave z})",
       {{"x", Style(false, false, true)},
        {"y", Style(false, false, false)},
        {"z", Style(false, false, true)}}},
      {"font size and plain",
       R"({\rtf1\fs20 small\fs32\b big\plain  normal})",
       {{"small", Style(false, false, false, 20)},
        {"big", Style(true, false, false, 32)},
        {" normal", Style(false, false, false, 24)}}},
      {"same style merges across escapes",
       R"({\rtf1\b caf\'e9 \u8364?})",
       {{"caf\xC3\xA9 \xE2\x82\xAC", Style(true, false, false)}}},
  };
  for (const StyleCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Compares whole lists, so an extra empty run or a needless split fails as well as a wrong
    // style.
    EXPECT_EQ(Runs(c.rtf), c.runs);
  }
}

// The flag ended separates a paragraph closed by \par from text that simply stops. PlainText
// depends on that difference: "one\par two" gets a line end after "one" but none after "two".
TEST(RtfReader, ParagraphAlignmentAndEnds) {
  const Document doc = Parse(R"({\rtf1\qc Title\par\pard Body\par{\qr right\par}\qj end})");
  ASSERT_EQ(doc.paragraphs.size(), 4u);
  EXPECT_EQ(doc.paragraphs[0].Text(), "Title");
  EXPECT_EQ(doc.paragraphs[0].align, Align::kCenter);
  EXPECT_EQ(doc.paragraphs[1].align, Align::kLeft);
  EXPECT_EQ(doc.paragraphs[2].Text(), "right");
  EXPECT_EQ(doc.paragraphs[2].align, Align::kRight);
  EXPECT_TRUE(doc.paragraphs[2].ended);
  // The group's alignment ended with the group; the last one was set after it.
  EXPECT_EQ(doc.paragraphs[3].align, Align::kJustify);
  EXPECT_FALSE(doc.paragraphs[3].ended);
}

TEST(RtfReader, HtmlKeepsStylesAndEscapesText) {
  // \fs21 is 21 half points, hence 10.5pt; outside that group the size is 12pt again. The second
  // \par makes an empty paragraph, which still carries the centring because no \pard came between.
  const std::string html =
      Html(Parse(R"({\rtf1\qc{\b\fs21 a<b>&c}\par\par{\i\ul x\tab y\line z}})"));
  // The whole string is compared, so the order of the style properties is fixed too. The empty
  // paragraph needs Qt's own -qt-paragraph-type marker and a <br />.
  EXPECT_EQ(html,
            "<p style=\"margin-top:0px; margin-bottom:0px; white-space:pre-wrap; "
            "text-align:center\"><span style=\"font-size:10.5pt; font-weight:bold\">"
            "a&lt;b&gt;&amp;c</span></p>"
            "<p style=\"-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; "
            "white-space:pre-wrap; text-align:center\"><br /></p>"
            "<p style=\"margin-top:0px; margin-bottom:0px; white-space:pre-wrap; "
            "text-align:center\"><span style=\"font-size:12pt; font-style:italic; "
            "text-decoration:underline\">x\ty<br />z</span></p>");
}

// A rich-text box reads its RTF through the installed reader.
class RtfForm : public formkit::Form {
 public:
  RtfForm() : Form("frmRtf") {}

 private:
  void Build() override { Add<formkit::RichTextBox>("rtb").Move(0, 0, 3000, 2000); }
};

// Null is installed in place of the current reader, and the expectations require that RTF is still
// interpreted then. The earlier pointer is kept because the installed reader is shared by whatever
// runs later in the process.
TEST(RtfReader, InstalledForRichTextBoxes) {
  formkit::testing::TestDesktop desk;
  const formkit::RtfInterpreter* previous = formkit::InstallRtfInterpreter(nullptr);
  auto& rtb = formkit::Forms::Get<RtfForm>().Rtb("rtb");
  // The unknown destination and the picture must vanish, while the two \'e9 escapes and the \par
  // remain: "été", a line end, "fin".
  rtb.SetTextRTF(R"({\rtf1{\*\unknown hidden}\'e9t\'e9\par {\pict 00}fin})");
  EXPECT_EQ(rtb.Text(), "\xC3\xA9t\xC3\xA9\r\nfin");
  EXPECT_NE(formkit::CurrentRtfInterpreter().Html(rtb.TextRTF()).find("fin</span>"),
            std::string::npos);
  // The checks above are EXPECTs, which carry on after a failure, so this line is reached. An
  // ASSERT there would return early and leave null installed.
  formkit::InstallRtfInterpreter(previous);
}

// Binary mode keeps the bytes and line ends as stored. A file that cannot be opened gives an empty
// string, not an error, so callers have to check for that.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Both help tests below use this path, so they judge the same file.
const std::filesystem::path kShippedHelp =
    std::filesystem::path(PONTIVO_RUNTIME_DIR) / "DesignHelp.rtf";

TEST(ShippedHelpText, ParsesIntoStyledParagraphs) {
  const std::string bytes = ReadFile(kShippedHelp);
  // Stops here on an empty file, because the checks for absent text further down would pass on an
  // empty string.
  ASSERT_FALSE(bytes.empty()) << kShippedHelp;
  const Document doc = Parse(bytes);
  const std::string text = PlainText(doc);
  // Tables and document information are not text; the headings and the units are.
  EXPECT_EQ(text.find("Arial"), std::string::npos);
  // A backslash or brace in the text would be RTF syntax that the reader took for words.
  EXPECT_EQ(text.find("\\"), std::string::npos);
  EXPECT_EQ(text.find("{"), std::string::npos);
  // rfind with position 0 looks at the start alone, so this asks whether the text begins with the
  // title and does not search the rest.
  EXPECT_EQ(text.rfind("Pontivo Design Help\r\n", 0), 0u) << text.substr(0, 80);
  for (const char* expected : {"The road of a design", "Calculate", "Draw", "Catchment tool",
                               "m\xC2\xB3/s", "t/m\xC2\xB2", "Tools > take Bakup"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  }
  // The help describes the program as it is: the drawing is a DXF file shown by the viewer
  // setting, Exit asks before it leaves unsaved inputs, and the obstruction areas are typed or
  // read from files, with no area routine in a CAD program.
  for (const char* expected :
       {"Pontivo.dxf", "DrawingViewer", "xdg-open", "a message says where the drawing was written",
        "ask first whether to save", "Unobstructed Area :", "type the passing area", "Area.tmp",
        "Area2.tmp", "ua.lsp named on the page are not part of Pontivo"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  }
  // Phrases the help must not contain; the match is exact, so a reworded sentence would slip past
  // it.
  for (const char* gone :
       {"Pontivo.dwg", "Exit does not save", "CAD program installed on this computer"}) {
    EXPECT_EQ(text.find(gone), std::string::npos) << gone;
  }
  // Fatal checks, since the lines after them index element 0 of the paragraphs and of the runs.
  ASSERT_FALSE(doc.paragraphs.empty());
  EXPECT_EQ(doc.paragraphs[0].align, Align::kCenter);
  ASSERT_FALSE(doc.paragraphs[0].runs.empty());
  EXPECT_TRUE(doc.paragraphs[0].runs[0].style.bold);
  // 32 half points are 16 pt.
  EXPECT_EQ(doc.paragraphs[0].runs[0].style.half_points, 32);
}

// LibreOffice reads the shipped file as RTF and finds the same words.
TEST(ShippedHelpText, OpensInLibreOffice) {
  // The shell's command -v returns nonzero when soffice is not on the path, and the test is then
  // skipped, not failed.
  if (std::system("command -v soffice > /dev/null 2>&1") != 0) {
    GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  }
  std::string dir_template =
      (std::filesystem::temp_directory_path() / "pontivo-rtf-lo-XXXXXX").string();
  // mkdtemp overwrites the six X characters in the string itself, which is why it gets data() and
  // why dir is built from the string afterwards.
  ASSERT_NE(::mkdtemp(dir_template.data()), nullptr);
  const std::filesystem::path dir = dir_template;
  // HOME points into the temporary directory, so files that soffice keeps under the home directory
  // stay out of the user's own. The cd comes first because soffice.log is a relative name and has
  // to land there as well.
  const std::string command = "cd '" + dir.string() + "' && HOME='" + dir.string() +
                              "' soffice --headless --norestore --convert-to txt:Text --outdir '" +
                              dir.string() + "' '" + kShippedHelp.string() + "' > soffice.log 2>&1";
  const int rc = std::system(command.c_str());
  // The converter keeps the base name and changes the extension, so this name must follow
  // kShippedHelp. Both files are read before the directory is removed, and the asserts wait until
  // after that, so a failed conversion leaves no directory behind and its log still reaches the
  // message.
  const std::string converted = ReadFile(dir / "DesignHelp.txt");
  const std::string log = ReadFile(dir / "soffice.log");
  std::filesystem::remove_all(dir);
  ASSERT_EQ(rc, 0) << log;
  ASSERT_FALSE(converted.empty()) << log;
  for (const char* expected :
       {"Pontivo Design Help", "The road of a design", "Catchment tool", "Safe bearing capacity",
        "5. Obstruction and afflux", "Pontivo.dxf", "DrawingViewer", "Unobstructed Area :",
        "passing area"}) {
    EXPECT_NE(converted.find(expected), std::string::npos) << expected;
  }
  EXPECT_EQ(converted.find("Pontivo.dwg"), std::string::npos);
  // No RTF syntax leaked into LibreOffice's text: the file is read as rich text, not as words.
  EXPECT_EQ(converted.find("\\par"), std::string::npos);
  EXPECT_EQ(converted.find("fonttbl"), std::string::npos);
}

}  // namespace
}  // namespace pontivo::rtf
