// The title column over the inner frame's lower right corner (name plate, "Name of Work:"
// paragraph text, hydraulics table) grows with the name of work and the table, and every
// paragraph text and table cell is written in lines that keep to its width: read back by ezdxf,
// each stays inside its cell and the frame even as a CAD program that does not wrap shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "arrangement_drawing/frame.h"
#include "arrangement_drawing/sheet_layout.h"
#include "cad/dxf.h"
#include "draw_fixture.h"
#include "platform/vb/text.h"

namespace pontivo::arrangement_drawing::test {
namespace {

using cad::test::DumpNumbers;
using cad::test::ParseDump;
using cad::test::RunChecker;

constexpr double kNameHeight = 0.41;
constexpr double kNameWidth = 13;

// A name of 190 characters in three sentences, as an engineer types it.
const std::string kName190 =
    "Construction of minor bridge at Km 12/400 on the Kamthi - Mouda - Ramtek road across the "
    "Sur nalla. Zilla Parishad works division Nagpur, sub division Ramtek. Tender no. 17/2026.";

std::string WithoutBlanks(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c != ' ' && c != '\n') out += c;
  }
  return out;
}

// A text of the dump, its line ends written "\n", with its line ends back.
std::string Undumped(std::string s) {
  for (std::size_t at = 0; (at = s.find("\\n", at)) != std::string::npos; ++at) {
    s.replace(at, 2, "\n");
  }
  return s;
}

std::vector<std::string> SplitLines(const std::string& s) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = s.find('\n', start);
    out.push_back(s.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) return out;
    start = end + 1;
  }
}

// The box a paragraph text takes printed line by line from its upper left corner, each line
// 0.9 of the height a character, the lines 1.667 heights apart.
Box PrintedBox(double x, double y, double height, const std::vector<std::string>& lines) {
  double longest = 0;
  for (const std::string& l : lines) {
    longest = std::max(longest, static_cast<double>(vb::Len(l)) * 0.9 * height);
  }
  return BoxFrom(x, y - static_cast<double>(lines.size()) * height * 1.667, x + longest, y);
}

bool Inside(const Box& b, const Box& frame) {
  return b.min_x >= frame.min_x - 1e-6 && b.min_y >= frame.min_y - 1e-6 &&
         b.max_x <= frame.max_x + 1e-6 && b.max_y <= frame.max_y + 1e-6;
}

// The inner frame from the extents the run leaves.
Box InnerFrame() {
  const auto& ctx = component_drawing::Ctx();
  return BoxFrom(ctx.gPt2[0] - 5, ctx.gPt2[1] - 2, ctx.gPt3[0] + 5, ctx.gPt3[1] + 2);
}

// ezdxf's reading of the drawing's paragraph texts and table cells: nothing longer than its
// width, nothing outside its cell or the frame.
void ExpectTextsFit(const fs::path& file, const Box& frame) {
  EXPECT_EQ(cad::test::TextFitFindings(file.string(), frame.min_x, frame.min_y, frame.max_x,
                                       frame.max_y),
            std::vector<std::string>{});
}

// The name of work as written: every line keeps to the width, nothing of the name is lost.
std::vector<std::string> ExpectNameInLines(const std::string& written, const std::string& name) {
  const std::vector<std::string> lines = SplitLines(written);
  for (const std::string& l : lines) {
    EXPECT_LE(static_cast<double>(vb::Len(l)) * 0.9 * kNameHeight, kNameWidth + 1e-9) << l;
  }
  EXPECT_EQ(WithoutBlanks(written), WithoutBlanks("Name of Work:" + name));
  return lines;
}

class TitleColumnTest : public DrawTest {};

struct NameCase {
  const char* what;  // also the case's name
  std::string name;
  std::string catchment;
};

std::vector<NameCase> NameCases() {
  return {
      {"Empty", "", "1"},
      {"OneLine", "Bridge at Km 3/200", "1"},
      {"TwoLines", "Minor bridge at Km 12/400", "1"},
      {"ThreeLines", "Minor bridge at Km 12/400 on the Kamthi - Mouda road across the Sur nalla",
       "1"},
      {"Of190Characters", kName190, "1"},
      {"WithAWordLongerThanTheColumn",
       "Bridge at Km12/400-Km12/460-Km12/520-Km12/580-Km12/640-Km12/700 " + kName190, "1"},
      {"Of600Characters", kName190 + " " + kName190 + " " + kName190, "1"},
      {"WithACatchmentTextLongerThanItsCell", kName190,
       "125.000 sq.km as measured on the survey sheets 55K/12 and 55K/16 of the district"},
  };
}

class EachName : public TitleColumnTest, public ::testing::WithParamInterface<int> {};

// A calculated project drawn whole with a name of work of one to many lines, or a catchment
// text longer than its cell: the name of work stands clear of the name plate below it and of
// the hydraulics table above it, all three inside the inner frame, and ezdxf finds every
// paragraph text and cell inside its width, its cell and the frame.
TEST_P(EachName, StandsInTheTitleColumnClearOfThePlateAndTheTable) {
  PONTIVO_REQUIRE_EZDXF();
  const NameCase c = NameCases().at(static_cast<std::size_t>(GetParam()));
  FrmData& f = Calculated();
  ProjectFolder(f);
  f.Txt("txtMid").SetText("15");
  const fs::path file = folder_ / "Pontivo.dxf";
  f.Txt("txtName").SetText(c.name);
  f.Txt("txtCatchment").SetText(c.catchment);
  RunDraw(f);
  const Box frame = InnerFrame();
  Box name, plate, table;
  int names = 0;
  for (const auto& e : ParseDump(RunChecker({"dump", file.string()}).output)) {
    if (e.type == "MTEXT" && std::abs(std::stod(e.f.at("height")) - kNameHeight) < 1e-9) {
      ++names;
      const auto lines = ExpectNameInLines(Undumped(e.f.at("text")), c.name);
      EXPECT_NEAR(std::stod(e.f.at("width")), kNameWidth, 1e-9);
      const auto at = DumpNumbers(e.f.at("insert"));
      name = PrintedBox(at[0], at[1], kNameHeight, lines);
    }
    if (e.type != "INSERT" || e.f.count("box") == 0) continue;
    const auto b = DumpNumbers(e.f.at("box"));
    if (e.f.at("name") == kNamePlateBlock) plate = BoxFrom(b[0], b[1], b[2], b[3]);
    if (e.f.at("texts").rfind("HYDRAULICS TABLE~", 0) == 0) {
      table = BoxFrom(b[0], b[1], b[2], b[3]);
      // The catchment text is there whole.
      EXPECT_NE(WithoutBlanks(Undumped(e.f.at("texts"))).find(WithoutBlanks(c.catchment)),
                std::string::npos);
    }
  }
  ASSERT_EQ(names, 1);
  ASSERT_FALSE(plate.empty);
  ASSERT_FALSE(table.empty);
  EXPECT_FALSE(name.Overlaps(plate)) << "the name of work over the name plate";
  EXPECT_FALSE(name.Overlaps(table)) << "the name of work under the hydraulics table";
  EXPECT_FALSE(table.Overlaps(plate));
  // Stacked: the plate at the corner, the name of work above it, the table above that.
  EXPECT_GE(name.min_y, plate.max_y);
  EXPECT_GE(table.min_y, name.max_y);
  EXPECT_NEAR(plate.max_x, frame.max_x, 1e-6);
  EXPECT_NEAR(plate.min_y, frame.min_y, 1e-6);
  for (const Box* b : {&name, &plate, &table}) EXPECT_TRUE(Inside(*b, frame));
  ExpectTextsFit(file, frame);
  // The corner of the sheet, to be looked at; the drawing stays beside it.
  const std::string out = std::string(PONTIVO_DRAW_OUT_DIR) + "/title_column_" + c.what;
  fs::copy_file(file, out + ".dxf", fs::copy_options::overwrite_existing);
  cad::test::RenderForLooking(
      file.string(), out + ".png",
      {std::to_string(frame.max_x - 30), std::to_string(frame.min_y - 2),
       std::to_string(frame.max_x + 4), std::to_string(table.max_y + 4)});
}

INSTANTIATE_TEST_SUITE_P(Names, EachName,
                         ::testing::Range(0, static_cast<int>(NameCases().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(
                               NameCases().at(static_cast<std::size_t>(info.param)).what);
                         });

// A short name keeps the places the sheet has always had: the name of work 11.5 and the
// hydraulics table 20.5 above the corner, both 13.5 left of it.
TEST_F(TitleColumnTest, AShortNameKeepsTheUsualPlaces) {
  FrmData& f = Calculated();
  f.Txt("txtName").SetText("Minor bridge at Km 12/400");
  cad::Block& space = InMemoryDrawing();
  (void)space;
  const TitleColumn c = MeasureTitleColumn(f);
  EXPECT_EQ(c.name_top, 11.5);
  EXPECT_EQ(c.table_top, 20.5);
  EXPECT_EQ(c.width, 13.5);  // no name plate in this drawing
  EXPECT_EQ(NameOfWork(f, kNameHeight, kNameWidth), "Name of Work:Minor bridge at Km\n12/400");
}

// Names of work of 0 to 500 characters made of the words engineers type (now and then a long
// chainage list without a blank, letters beyond ASCII, runs of blanks), each laid out and drawn
// with the sheet's closing steps round one view in a drawing made from the template: the name
// in lines that keep to the column, the column stacked clear of the name plate and inside the
// frame, and ezdxf finds every text inside its width, its cell and the frame.
TEST_F(TitleColumnTest, GeneratedNamesOfWork) {
  PONTIVO_REQUIRE_EZDXF();
  FrmData& f = Calculated();
  const char* const words[] = {"Construction", "of", "minor", "bridge", "at", "Km", "12/400",
                               "on", "the", "road", "from", "Kamthi", "to", "Mouda", "across",
                               "nalla", "Zilla", "Parishad", "(SH-17)", "Taluka", "Ramtek",
                               "K\xC4\x81mth\xC4\xAB", "\xC3\xA9tang", "-", "&", "Ch.", "1:50"};
  std::mt19937 rng(45007);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const fs::path file = folder_ / "names.dxf";
  for (int round = 0; round < 24; ++round) {
    std::string name;
    const std::size_t length = static_cast<std::size_t>(pick(0, round % 4 == 0 ? 500 : 220));
    while (name.size() < length) {
      if (!name.empty()) name += std::string(static_cast<std::size_t>(pick(0, 6) == 0 ? 3 : 1), ' ');
      if (pick(0, 12) == 0) {
        for (int k = pick(3, 9); k > 0; --k) name += "Km" + std::to_string(pick(1, 99)) + "/" + std::to_string(pick(100, 999)) + "-";
      } else {
        name += words[pick(0, static_cast<int>(std::size(words)) - 1)];
      }
    }
    SCOPED_TRACE(name);
    f.Txt("txtName").SetText(name);
    doc_ = std::make_unique<cad::Document>(fs::path(PONTIVO_SOURCE_DATA_DIR) / "Pontiv.dxf");
    component_drawing::gCadDoc = doc_.get();
    component_drawing::gCadSpace = &doc_->ModelSpace();
    component_drawing::gCadConnected = true;
    // One view, the size of an elevation.
    const double w = pick(30, 150), h = pick(10, 40);
    doc_->ModelSpace().AddLightWeightPolyline(std::vector<double>{0, 5000, w, 5000, w, 5000 + h, 0,
                                                                  5000 + h, 0, 5000});
    Ctx().gPt2 = {0, 5000, 0};
    Ctx().gPt3 = {w, 5000 + h, 0};
    const SheetPlacement placed = LayOutSheet(0, 1, 1);
    DrawFrameAndTitles(f);
    PlaceNamePlateAndTables(placed);
    const Box frame = InnerFrame();

    Box name_box, plate, table;
    const cad::Block& space = doc_->ModelSpace();
    for (int i = 0; i < space.Count(); ++i) {
      const cad::Entity& e = space.Item(i);
      if (const auto* m = dynamic_cast<const cad::MText*>(&e)) {
        const auto lines = ExpectNameInLines(m->TextString(), name);
        name_box = PrintedBox(m->InsertionPoint().x, m->InsertionPoint().y, m->Height(), lines);
      } else if (const auto* r = dynamic_cast<const cad::BlockReference*>(&e)) {
        plate = EntityBox(*r, doc_.get());
      } else if (const auto* t = dynamic_cast<const cad::Table*>(&e)) {
        if (t->GetText(0, 0) == "HYDRAULICS TABLE") table = EntityBox(*t, doc_.get());
      }
    }
    ASSERT_FALSE(name_box.empty);
    ASSERT_FALSE(plate.empty);
    ASSERT_FALSE(table.empty);
    EXPECT_FALSE(name_box.Overlaps(plate));
    EXPECT_FALSE(name_box.Overlaps(table));
    EXPECT_FALSE(table.Overlaps(plate));
    for (const Box* b : {&name_box, &plate, &table}) EXPECT_TRUE(Inside(*b, frame));
    doc_->SaveAs(file);
    ExpectTextsFit(file, frame);
  }
}

}  // namespace
}  // namespace pontivo::arrangement_drawing::test
