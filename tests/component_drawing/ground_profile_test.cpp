// The ground profile: labels, spacing, datums, the level table and its ticks, the working
// section, and the cases without labels or with too few working points.

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "component_drawing/ground_profile.h"
#include "drawing_test_support.h"
#include "platform/formkit/grid.h"
#include "platform/vb/number.h"

namespace pontivo::component_drawing::test {
namespace {

using Points = std::vector<std::pair<std::string, std::string>>;  // chainage, level texts

// Runs DrawLSec on the design window's MSFG1 grids and reads the result back from the model space.
// The tests put stretches of the cross-section in grids 0, 1 and 2 and the working section in grid
// 4, call DrawLSec, then look at the texts, polylines and points in drawing order and at what the
// run left in Ctx(). The drawing is not emptied between runs of one test, so loops count from what
// was there before.
class ProfileTest : public DrawingTest {
 protected:
  void SetUp() override {
    // Goes first: it resets the link and the context, which would undo the connection and the
    // Ctx() values set below.
    DrawingTest::SetUp();
    f_ = &Window();
    // Cuts grids 0 to 4 down to row 0, so a grid that a test leaves alone counts as unfilled.
    for (int g = 0; g <= 4; ++g) Fill(g, {});
    ConnectNew();
    // The Draw run's set-up.
    Ctx().gDatum = 5000;
    Ctx().gTxtHt = 0.2;
    Ctx().gPtCount = 0;
    Ctx().gPtIdx = 0;
  }

  void Fill(int g, const Points& points) {
    formkit::FlexGrid& grid = f_->Grid("MSFG1", g);
    // One row more than the points, because row 0 holds no point: point i goes to row i + 1,
    // chainage in column 1 and level in column 2.
    grid.SetRows(static_cast<int>(points.size()) + 1);
    for (std::size_t i = 0; i < points.size(); ++i) {
      const int r = static_cast<int>(i) + 1;
      grid.SetTextMatrix(r, 1, points[i].first);
      grid.SetTextMatrix(r, 2, points[i].second);
    }
  }

  std::vector<const cad::Text*> Texts() const { return All<cad::Text>(cad::EntityKind::kText); }
  std::vector<const cad::LightWeightPolyline*> Lines() const {
    return All<cad::LightWeightPolyline>(cad::EntityKind::kLightWeightPolyline);
  }
  std::vector<const cad::PointEntity*> Ticks() const {
    return All<cad::PointEntity>(cad::EntityKind::kPoint);
  }
  // The rotated labels: chainage and level texts in pairs.
  std::vector<const cad::Text*> Labels() const {
    std::vector<const cad::Text*> out;
    for (const auto* t : Texts()) {
      // The table titles are written with rotation 0 and drop out here, so point i has its
      // chainage at index 2i and its level at 2i + 1.
      if (t->Rotation() != 0) out.push_back(t);
    }
    return out;
  }

  design_input::FrmData* f_ = nullptr;
};

TEST_F(ProfileTest, LabelsChainagesWithoutSignAndLevelsToThreeDecimals) {
  Fill(0, {{"-12.5", "101.2"}, {"0", "100"}, {"7.25", "bank"}});
  Fill(4, {{"-12.5", "101.2"}, {"7.25", "100"}});
  DrawLSec(*f_);
  const auto labels = Labels();
  ASSERT_EQ(labels.size(), 6u);
  // The chainage -12.5 loses its sign, and a level that is no number ("bank") is written as typed.
  const char* expected[] = {"12.50", "101.200", "0.00", "100.000", "7.25", "bank"};
  // A label stands 0.1 right of its chainage, -12.5 giving -12.4, and both texts of a point share
  // that x.
  const double xs[] = {-12.4, -12.4, 0.1, 0.1, 7.35, 7.35};
  for (std::size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(labels[i]->TextString(), expected[i]);
    EXPECT_NEAR(labels[i]->InsertionPoint().x, xs[i], 1e-9);
    // Datum of the cross-section: 100 - 10 = 90; levels 1.2 above it.
    EXPECT_DOUBLE_EQ(labels[i]->InsertionPoint().y, i % 2 == 0 ? 90 : 91.2);
    // The angle is in radians: 90 times pi is 282.743..., and over 180 that makes pi / 2, an
    // upright text.
    EXPECT_DOUBLE_EQ(labels[i]->Rotation(), 282.7433388230811 / 180);
    EXPECT_DOUBLE_EQ(labels[i]->ScaleFactor(), 0.81);
    EXPECT_DOUBLE_EQ(labels[i]->Height(), 0.2);
  }
  // PDMODE and PDSIZE set how the drawing shows point entities; mode 2 is a plus sign, which makes
  // the table's points visible as ticks.
  EXPECT_EQ(gCadDoc->GetVariable("PDMODE").ToText(), "2");
  EXPECT_EQ(gCadDoc->GetVariable("PDSIZE").ToText(), "0.09");
}

TEST_F(ProfileTest, KeepsLabelsApartAcrossGrids) {
  Fill(0, {{"0", "100"}, {"0.1", "100"}, {"0.2", "100"}});
  Fill(1, {{"0.3", "100"}, {"5", "100"}});
  // The previous run's last label is not looked at for the first label.
  Ctx().gLSecLastX = 0.05;
  DrawLSec(*f_);
  const auto labels = Labels();
  ASSERT_EQ(labels.size(), 10u);
  // Labels keep at least 0.21 apart. Chainage 0.1 would stand at 0.2, too near 0.1, and moves to
  // 0.31; the next go to 0.52 and, from grid 1, 0.73. Chainage 5 has room and stays at 5.1. Had
  // the old gLSecLastX counted, the first label would have moved to 0.26.
  const double xs[] = {0.1, 0.31, 0.52, 0.73, 5.1};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(labels[2 * i]->InsertionPoint().x, xs[i], 1e-9);
}

// The labels' datum comes from the section and the datum left behind from the working section, so
// they differ when only the latter has no level but 0.
struct DatumCase {
  Points section;
  Points working;
  double label_datum;  // of the cross-section (the labels' level)
  double datum;        // left for the rest of the drawing
};

TEST_F(ProfileTest, DatumsIgnoreZeroLevelsAndRoundDown) {
  // A datum is the lowest level other than 0, less 10, rounded down: 97.35 gives 87.35 and then
  // 87, while -3.5 gives -13.5 and then -14, not -13.
  const std::vector<DatumCase> cases = {
      {{{"0", "0"}, {"5", "97.35"}, {"10", "100"}}, {{"0", "0"}, {"5", "97.35"}}, 87, 87},
      {{{"0", "100"}, {"5", "100"}}, {{"0", "100"}, {"5", "112.9"}}, 90, 90},
      {{{"0", "100"}, {"5", "100"}}, {{"0", "0"}, {"5", "0"}}, 90, 4990},
      {{{"0", "-3.5"}, {"5", "1"}}, {{"0", "-3.5"}, {"5", "1"}}, -14, -14},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label_datum);
    // The run leaves its result in gDatum, so each case starts again from 5000. With working
    // levels of 0 only, that start remains and gives 5000 - 10 = 4990.
    Ctx().gDatum = 5000;
    Ctx().gPtCount = 0;
    Ctx().gPtIdx = 0;
    Fill(0, c.section);
    Fill(4, c.working);
    // Labels of the earlier cases are still in the drawing; this run's first label is the one at
    // this index.
    const int before = static_cast<int>(Labels().size());
    DrawLSec(*f_);
    EXPECT_DOUBLE_EQ(Labels()[static_cast<std::size_t>(before)]->InsertionPoint().y,
                     c.label_datum);
    EXPECT_DOUBLE_EQ(Ctx().gDatum, c.datum);
    EXPECT_DOUBLE_EQ(Ctx().gTxtHt, 0.2);
  }
}

TEST_F(ProfileTest, GroundLineTakesFilledGridsLabelsStopAtTheFirstUnfilled) {
  Fill(0, {{"0", "103"}, {"10", "100"}});
  Fill(1, {{"12", "99"}});  // one point: not filled
  Fill(2, {{"20", "100"}, {"30", "103"}});
  Fill(4, {{"2", "101"}, {"28", "102"}});
  DrawLSec(*f_);
  const auto lines = Lines();
  ASSERT_GE(lines.size(), 5u);  // profile, three table lines, working line
  // One polyline runs from grid 0 straight on to grid 2, without the lone point (12, 99) of grid
  // 1.
  EXPECT_EQ(lines[0]->Coordinates(), (std::vector<double>{0, 103, 10, 100, 20, 100, 30, 103}));
  EXPECT_EQ(lines[0]->Color(), 3);
  EXPECT_EQ(lines.back()->Coordinates(), (std::vector<double>{2, 101, 28, 102}));
  EXPECT_EQ(lines.back()->Color(), cad::kColorByLayer);
  // Two points of grid 0 with two texts each; grid 1 ends the labelling, so grid 2 gets none
  // although it is filled.
  EXPECT_EQ(Labels().size(), 4u);
  EXPECT_DOUBLE_EQ(Ctx().gPt2[0], 0);
}

TEST_F(ProfileTest, TableRunsBetweenRoundedLabelEndsWithThreeTicksPerMetre) {
  Points points;
  // The chainages run from 2.5 to 42.73, more than 0.21 apart, so no label is moved and the ends
  // stay predictable. Formatting to two decimals hides the rounding error of the repeated
  // addition.
  for (double ch = 2.5; ch < 47; ch += 4.47) points.push_back({vb::Format(ch, "0.00"), "100"});
  points.push_back({"47.2", "100"});
  Fill(0, points);
  Fill(4, {{"1", "100"}, {"40", "100"}});
  DrawLSec(*f_);
  // Label x 2.6 to 47.3: table from 3 to 48.
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 5u);
  const double datum = 90;
  // The three lines enclose two rows: the chainages start at the datum and the levels 1.2 above
  // it.
  const double ys[] = {datum - 0.2, datum + 1, datum + 2.2};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(lines[static_cast<std::size_t>(i) + 1]->Coordinates(),
              (std::vector<double>{3, ys[i], 48, ys[i]}));
  }
  const auto ticks = Ticks();
  // Metres 3 to 48 make 46 positions with a tick on each of the three lines. The ticks are drawn
  // metre by metre, so the first three share x = 3.
  ASSERT_EQ(ticks.size(), 46u * 3);
  EXPECT_EQ(ticks[0]->Coordinates(), (cad::Point{3, datum - 0.2, 0}));
  EXPECT_EQ(ticks[2]->Coordinates(), (cad::Point{3, datum + 2.2, 0}));
  EXPECT_EQ(ticks.back()->Coordinates(), (cad::Point{48, datum + 2.2, 0}));
  std::vector<std::string> titles;
  for (const auto* t : Texts()) {
    if (t->Rotation() == 0) titles.push_back(t->TextString());
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"Chn.", "RLs."}));
  // The titles are the last two texts drawn and start 1.5 left of the table, at 3 - 1.5.
  EXPECT_EQ(Texts()[Texts().size() - 2]->InsertionPoint(), (cad::Point{1.5, datum + 0.3, 0}));
  EXPECT_EQ(Texts().back()->InsertionPoint(), (cad::Point{1.5, datum + 1.5, 0}));
  // The working section starts further left: the drawing's left end.
  EXPECT_DOUBLE_EQ(Ctx().gPt2[0], 1);
}

// The empty rows at the end of a grid (an Enter after the last level, a pasted section) are no
// ground points: no vertex at (0, 0), no labels for them, the drawing's left end and the datum
// as without them. A grid of one point and an empty row is not filled.
TEST_F(ProfileTest, EmptyLastRowsAreNoPoints) {
  const Points empty_row = {{"", ""}};
  const Points blank_row = {{" ", " "}};
  for (const Points& tail : {empty_row, blank_row}) {
    SCOPED_TRACE("'" + tail[0].first + "'");
    // Only the context starts afresh; the drawing keeps the first pass, hence the counts taken
    // before the run.
    ResetContext();
    Ctx().gDatum = 5000;
    Ctx().gTxtHt = 0.2;
    const std::size_t lines_before = Lines().size();
    const std::size_t labels_before = Labels().size();
    auto with = [&tail](Points points) {
      points.insert(points.end(), tail.begin(), tail.end());
      return points;
    };
    Fill(0, with({{"5", "103"}, {"10", "100"}, {"20", "103"}}));
    Fill(1, with({{"22", "104"}}));
    Fill(4, with({{"6", "102"}, {"18", "102"}}));
    DrawLSec(*f_);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), lines_before + 5);  // profile, three table lines, working line
    EXPECT_EQ(lines[lines_before]->Coordinates(),
              (std::vector<double>{5, 103, 10, 100, 20, 103}));
    EXPECT_EQ(lines.back()->Coordinates(), (std::vector<double>{6, 102, 18, 102}));
    EXPECT_EQ(Labels().size(), labels_before + 6);
    // An empty row read as chainage 0 would pull the left end from 5 to 0.
    EXPECT_DOUBLE_EQ(Ctx().gPt2[0], 5);
    EXPECT_DOUBLE_EQ(Ctx().gDatum, 92);
  }
}

TEST_F(ProfileTest, WithoutLabelsNoTableFromAnEarlierRun) {
  // Grid 0 is unfilled, so labelling stops at once, yet the ground line still takes grid 2.
  Fill(2, {{"0", "103"}, {"10", "100"}});
  Fill(4, {{"0", "103"}, {"10", "100"}});
  Ctx().gLSecMinX = -40;  // an earlier run's table
  Ctx().gLSecMaxX = 60;
  DrawLSec(*f_);
  EXPECT_EQ(Lines().size(), 2u);  // the two ground lines
  EXPECT_TRUE(Ticks().empty());
  EXPECT_TRUE(Texts().empty());
  EXPECT_EQ(gCadDoc->GetVariable("PDMODE").ToText(), "2");
}

TEST_F(ProfileTest, WorkingSectionOfFewerThanTwoPointsDrawsNoLine) {
  Fill(0, {{"5", "103"}, {"10", "100"}});
  for (const Points& working : {Points{}, Points{{"-2", "96.5"}}}) {
    SCOPED_TRACE(working.size());
    ResetContext();
    Ctx().gDatum = 5000;
    const int before = static_cast<int>(Lines().size());
    Fill(4, working);
    DrawLSec(*f_);
    const auto lines = Lines();
    ASSERT_EQ(static_cast<int>(lines.size()), before + 4);  // profile and table only
    for (const auto* l : lines) EXPECT_NE(l->Coordinate(0), (cad::Point{0, 0, 0}));
    // A single working point gets no line but still counts: 96.5 - 10 rounds down to 86, and its
    // chainage -2 becomes the left end. Without points the datum is 5000 - 10 and the section's
    // start, 5, is the left end.
    EXPECT_DOUBLE_EQ(Ctx().gDatum, working.empty() ? 4990 : 86);
    EXPECT_DOUBLE_EQ(Ctx().gPt2[0], working.empty() ? 5 : -2);
  }
}

TEST_F(ProfileTest, NothingFilledIsReportedAndDrawsNothing) {
  // SetUp left the grids without points. The message is announced before the run, which must
  // report the error in a box and not let it out to the caller.
  desk_.prompts().ExpectMsgBox("Subscript out of range");
  DrawLSec(*f_);
  EXPECT_EQ(gCadSpace->Count(), 0);
}

TEST_F(ProfileTest, TooLongATableGetsNoTicksAndSaysWhy) {
  // A table ten million metres long would need some thirty million point entities.
  Fill(0, {{"0", "100"}, {"10000000", "100"}});
  Fill(4, {{"0", "100"}, {"10", "100"}});
  desk_.prompts().ExpectMsgBox(kMsgTooManyTicks);
  DrawLSec(*f_);
  EXPECT_TRUE(Ticks().empty());
  EXPECT_EQ(Lines().size(), 5u);  // still the profile, the table lines and the working line
}

TEST_F(ProfileTest, DrawingReadsBackInTheOutsideReader) {
  Fill(0, {{"-10", "103.5"}, {"-4", "100.25"}, {"0", "99.8"}});
  Fill(1, {{"4", "100.1"}, {"10", "103.2"}});
  Fill(4, {{"-8", "103"}, {"0", "99.5"}, {"8", "103"}});
  DrawLSec(*f_);
  const auto dumped = CheckedDump("component_drawing_profile");
  // CheckedDump has saved the drawing by now; an empty result means that there is no outside
  // reader to compare with.
  if (dumped.empty()) GTEST_SKIP() << "python3-ezdxf is not installed";
  int texts = 0, points = 0, polylines = 0;
  std::vector<std::string> label_texts;
  for (const auto& d : dumped) {
    if (d.type == "TEXT") {
      ++texts;
      label_texts.push_back(d.f.at("text"));
    }
    points += d.type == "POINT";
    polylines += d.type == "LWPOLYLINE";
  }
  // Five points with two labels each, then the two titles, which puts "Chn." at index 10.
  EXPECT_EQ(texts, 12);
  EXPECT_EQ(polylines, 5);
  // The outer labels at -9.9 and 10.1 give a table from -10 to 11: 22 positions on three lines, 66
  // ticks.
  EXPECT_EQ(points, (11 - (-10) + 1) * 3);
  EXPECT_EQ(label_texts[0], "10.00");
  EXPECT_EQ(label_texts[1], "103.500");
  EXPECT_EQ(label_texts[10], "Chn.");
}

}  // namespace
}  // namespace pontivo::component_drawing::test
