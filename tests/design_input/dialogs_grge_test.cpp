// The nala-section plot: the drawing model (points to twips, labels, HFL line), dragging a point
// and its write-back into MSFG1(0), the sections it refuses, and the window around it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design_input/frm_grge.h"
#include "design_input/nala_plot.h"
#include "dialogs_fixture.h"
#include "platform/formkit/canvas.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/keys.h"
#include "platform/vb/number.h"

namespace pontivo::design_input::test {
namespace {

// One tolerance for twips computed from metres.
#define EXPECT_TWIPS(actual, expected) EXPECT_NEAR((actual), (expected), 1e-6)

const NalaGrids kExample = {{{{0, 100.4}, {10, 98.2}, {20, 100.9}}, {}, {}, {}}};

std::vector<std::string> TextsAt(const NalaPlot& plot, double y, double angle) {
  std::vector<std::string> out;
  for (const PlotText& t : plot.Texts()) {
    if (t.at.y == y && t.angle == angle) out.push_back(t.text);
  }
  return out;
}

TEST(NalaPlot, WorkedExamplePointsToTwips) {
  const NalaPlot plot = NalaPlot::Draw(kExample, 99.5);
  EXPECT_EQ(plot.LevelDatum(), 97);
  EXPECT_EQ(plot.PlotScale(), 469);  // 9500 / 20 = 475 against 4000 / 2.7, less 6
  EXPECT_EQ(plot.ChnDatum(), 0);
  ASSERT_EQ(plot.PointCount(), 3);
  EXPECT_TWIPS(plot.PointPos(1).x, 1000);
  EXPECT_TWIPS(plot.PointPos(1).y, 4000 - 3.4 * 469);
  EXPECT_TWIPS(plot.PointPos(2).x, 5690);
  EXPECT_TWIPS(plot.PointPos(2).y, 3437.2);
  EXPECT_TWIPS(plot.PointPos(3).x, 10380);

  // Segment k joins point k to point k + 1.
  ASSERT_EQ(plot.Segments().size(), 2u);
  EXPECT_TWIPS(plot.Segments()[0].to.x, 5690);
  EXPECT_TWIPS(plot.Segments()[0].to.y, 3437.2);
  EXPECT_TWIPS(plot.Segments()[1].from.x, 5690);
  EXPECT_TWIPS(plot.Segments()[1].to.x, 10380);

  // Axes: level axis and base line in blue, the two band lines in red.
  ASSERT_EQ(plot.Axes().size(), 4u);
  struct Axis {
    double x1, y1, x2, y2;
    fk::Color color;
  };
  const Axis axes[] = {{1000, 200, 1000, 4000, fk::kBlue},
                       {1000, 4000, 10500, 4000, fk::kBlue},
                       {1000, 4600, 10500, 4600, fk::kRed},
                       {1000, 5200, 10500, 5200, fk::kRed}};
  for (std::size_t i = 0; i < 4; ++i) {
    const PlotLine& a = plot.Axes()[i];
    EXPECT_EQ(a.from.x, axes[i].x1);
    EXPECT_EQ(a.from.y, axes[i].y1);
    EXPECT_EQ(a.to.x, axes[i].x2);
    EXPECT_EQ(a.to.y, axes[i].y2);
    EXPECT_EQ(a.pen.color, axes[i].color);
  }

  // The HFL line: dashed red across the plot at the flood level.
  EXPECT_TRUE(plot.HflLine().visible);
  EXPECT_EQ(plot.HflLine().pen.color, fk::kRed);
  EXPECT_EQ(plot.HflLine().pen.style, fk::LineStyle::kDash);
  EXPECT_EQ(plot.HflLine().from.x, 1000);
  EXPECT_EQ(plot.HflLine().to.x, 10500);
  EXPECT_TWIPS(plot.HflLine().from.y, 4000 - 2.5 * 469);
}

TEST(NalaPlot, LabelsOfTheScaleAndThePoints) {
  const NalaPlot plot = NalaPlot::Draw(kExample, 99.5);
  // The level scale: three whole levels above the datum, written across.
  std::vector<std::string> scale;
  for (const PlotText& t : plot.Texts()) {
    if (t.angle != 0) continue;
    scale.push_back(t.text);
    EXPECT_EQ(t.at.x, 700);
    const double level = std::stod(t.text);
    EXPECT_TWIPS(t.at.y, 4000 - (level - 97) * 469 - 8 * 469 / 40.0);
  }
  EXPECT_EQ(scale, (std::vector<std::string>{"98", "99", "100"}));

  // Chainages in the lower band, levels in the upper one, both reading upwards and centred on
  // their point.
  EXPECT_EQ(TextsAt(plot, 5180, 90), (std::vector<std::string>{"0.00", "10.00", "20.00"}));
  EXPECT_EQ(TextsAt(plot, 4580, 90), (std::vector<std::string>{"100.40", "98.20", "100.90"}));
  for (const PlotText& t : plot.Texts()) {
    if (t.angle == 90 && t.text == "10.00") {
      EXPECT_TWIPS(t.at.x, 5690 - 4 - 6);
    }
  }
}

TEST(NalaPlot, NegativeChainagesAndLevelsLoseTheirSign) {
  const NalaGrids grids = {{{{-10, 1.5}, {0, -0.75}, {10, 2}}, {}, {}, {}}};
  const NalaPlot plot = NalaPlot::Draw(grids, 0);
  EXPECT_EQ(plot.LevelDatum(), -2);
  EXPECT_EQ(TextsAt(plot, 5180, 90), (std::vector<std::string>{"10.00", "0.00", "10.00"}));
  EXPECT_EQ(TextsAt(plot, 4580, 90), (std::vector<std::string>{"1.50", "0.75", "2.00"}));
}

// Only grids with two or more data rows take part; their points are numbered on across grids.
TEST(NalaPlot, GridsWithOneRowAreLeftOut) {
  const NalaGrids three_and_one = {{{{0, 100}, {5, 99}, {10, 100}}, {{10, 100}}, {}, {}}};
  EXPECT_EQ(NalaPlot::Draw(three_and_one, 0).PointCount(), 3);
  const NalaGrids chained = {{{{0, 100}, {5, 99}}, {{5, 99}, {10, 100}, {15, 101}}, {}, {}}};
  const NalaPlot plot = NalaPlot::Draw(chained, 0);
  EXPECT_EQ(plot.PointCount(), 5);
  EXPECT_TWIPS(plot.PointPos(5).x, 1000 + 15 * plot.PlotScale());
}

// The sections that are not drawn, each with its message.
TEST(NalaPlot, Refusals) {
  using Reason = NalaPlotRefusal::Reason;
  std::vector<NalaPoint> many;
  for (int i = 0; i <= NalaPlot::kMaxPoints; ++i) many.push_back({i * 1.0, 100.0 + i % 2});
  std::vector<NalaPoint> hundred(many.begin(), many.end() - 1);
  struct Case {
    const char* name;
    NalaGrids grids;
    Reason reason;
    std::string message;  // "" to check only the reason
  };
  const Case cases[] = {
      {"two points and a single-row grid",
       {{{{0, 100}, {5, 99}}, {{5, 99}}, {}, {}}},
       Reason::kTooFewPoints,
       "1st fill Data of Nala LSection"},
      {"more than 100 points", {{many, {}, {}, {}}}, Reason::kTooManyPoints, ""},
      {"wholly below level 0",
       {{{{0, -2}, {5, -3}, {10, -2.5}}, {}, {}, {}}},
       Reason::kBelowZero,
       ""},
      {"first and last chainage equal",
       {{{{0, 100}, {5, 99}, {0, 100}}, {}, {}, {}}},
       Reason::kDivisionByZero,
       "Division by zero"},
      {"all levels equal",
       {{{{0, 100}, {5, 100}, {10, 100}}, {}, {}, {}}},
       Reason::kDivisionByZero,
       "Division by zero"},
      {"last chainage before the first",
       {{{{10, 100}, {5, 99}, {0, 100}}, {}, {}, {}}},
       Reason::kNoScale,
       ""},
      {"span above 1357.14 m",
       {{{{0, 100}, {700, 99}, {1400, 100}}, {}, {}, {}}},
       Reason::kNoScale,
       ""},
      {"levels over 571.43 m apart",
       {{{{0, 100}, {5, 700}, {10, 100}}, {}, {}, {}}},
       Reason::kNoScale,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      NalaPlot::Draw(c.grids, 100);
      ADD_FAILURE() << "drawn";
    } catch (const NalaPlotRefusal& e) {
      EXPECT_EQ(e.reason(), c.reason);
      if (!c.message.empty()) {
        EXPECT_EQ(e.what(), c.message);
      }
      EXPECT_GT(std::string(e.what()).size(), 10u);
    }
  }
  // A hundred points are still drawn, with 99 segments.
  const NalaPlot plot = NalaPlot::Draw({{hundred, {}, {}, {}}}, 100);
  EXPECT_EQ(plot.PointCount(), 100);
  EXPECT_EQ(plot.Segments().size(), 99u);
}

// Dragging point 2 to (5690, 3000) writes 10.00 and 99.13 for serial number 2; the chainage
// datum follows the first point.
TEST(NalaPlot, DragWithinReachWritesBack) {
  for (double first : {0.0, 100.0}) {
    SCOPED_TRACE(first);
    NalaGrids grids = kExample;
    for (NalaPoint& p : grids[0]) p.chainage += first;
    NalaPlot plot = NalaPlot::Draw(grids, 99.5);

    plot.Move(5700, 3430);  // hovering shows the point under the mouse
    EXPECT_TRUE(plot.Marker().visible);
    EXPECT_EQ(plot.Marker().border, fk::kBlue);
    EXPECT_TWIPS(plot.Marker().top_left.x, 5630);

    plot.Press(5700, 3430);
    EXPECT_TRUE(plot.DragOn());
    EXPECT_EQ(plot.PickedIdx(), 2);
    EXPECT_EQ(plot.Marker().border, fk::kRed);
    for (double y = 3330; y > 3000; y -= 100) plot.Move(5690, y);  // within reach each step
    plot.Move(5690, 3000);
    EXPECT_EQ(plot.Label().caption, first == 0 ? "10.00, 99.13" : "110.00, 99.13");
    EXPECT_TRUE(plot.Label().visible);
    EXPECT_TWIPS(plot.Label().top_left.x, 5750);
    EXPECT_TWIPS(plot.Label().top_left.y, 2750);
    EXPECT_TWIPS(plot.Segments()[0].to.y, 3000);
    EXPECT_TWIPS(plot.Segments()[1].from.y, 3000);

    const auto back = plot.Release();
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->sno, 2);
    EXPECT_EQ(back->chainage, first == 0 ? "10.00" : "110.00");
    EXPECT_EQ(back->level, "99.13");
    EXPECT_FALSE(plot.DragOn());
    EXPECT_FALSE(plot.Label().visible);
    EXPECT_EQ(plot.Marker().border, fk::kBlue);
    // The labels below the plot keep the values drawn first.
    EXPECT_EQ(TextsAt(plot, 4580, 90)[1], "98.20");
  }
}

TEST(NalaPlot, MoveOutOfReachLeavesThePointWhereItWasCarried) {
  NalaPlot plot = NalaPlot::Draw(kExample, 99.5);
  plot.Press(5690, 3437);
  plot.Move(5690, 3337);
  plot.Move(5690, 3000);  // 337 twips in one step: out of reach
  EXPECT_TWIPS(plot.PointPos(2).y, 3337);
  const auto back = plot.Release();
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->level, vb::Format(97 + (4000 - 3337) / 469.0, "#0.00"));
}

TEST(NalaPlot, PressAwayFromEveryPointPicksNothing) {
  NalaPlot plot = NalaPlot::Draw(kExample, 99.5);
  plot.Press(3000, 1000);
  EXPECT_EQ(plot.PickedIdx(), 0);
  EXPECT_TRUE(plot.Label().visible);
  EXPECT_EQ(plot.Label().caption, NalaPlot().Label().caption);
  EXPECT_FALSE(plot.Release().has_value());
  EXPECT_TWIPS(plot.PointPos(2).x, 5690);
}

// Two points within 120 twips of each other both jump to the mouse; the higher-numbered one is
// picked.
TEST(NalaPlot, CloseNeighboursMoveTogether) {
  const NalaGrids grids = {{{{0, 100}, {10, 98}, {10.1, 98.1}, {20, 100}}, {}, {}, {}}};
  NalaPlot plot = NalaPlot::Draw(grids, 99);
  const fk::PointF p2 = plot.PointPos(2);
  plot.Press(p2.x + 20, p2.y - 20);
  EXPECT_EQ(plot.PickedIdx(), 3);
  EXPECT_TWIPS(plot.PointPos(2).x, p2.x + 20);
  EXPECT_TWIPS(plot.PointPos(3).x, p2.x + 20);
  const auto back = plot.Release();
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->sno, 3);
}

// A point of another sub-section moves on the plot only.
TEST(NalaPlot, PointsOfOtherGridsAreNotWrittenBack) {
  const NalaGrids grids = {{{{0, 100}, {5, 99}}, {{5, 99}, {10, 98}, {15, 100}}, {}, {}}};
  NalaPlot plot = NalaPlot::Draw(grids, 99);
  const fk::PointF p4 = plot.PointPos(4);
  plot.Press(p4.x, p4.y);
  EXPECT_EQ(plot.PickedIdx(), 4);
  plot.Move(p4.x, p4.y - 50);
  EXPECT_FALSE(plot.Release().has_value());
  EXPECT_TWIPS(plot.PointPos(4).y, p4.y - 50);

  // Without MSFG1(0) among the plotted grids nothing is written either.
  const NalaGrids without_gorge = {{{{0, 100}}, {{5, 99}, {10, 98}, {15, 100}}, {}, {}}};
  NalaPlot other = NalaPlot::Draw(without_gorge, 99);
  other.Press(other.PointPos(1).x, other.PointPos(1).y);
  EXPECT_FALSE(other.Release().has_value());
}

TEST(NalaPlot, PaintDrawsTheModel) {
  NalaPlot plot = NalaPlot::Draw(kExample, 99.5);
  plot.Move(5690, 3437);
  fk::DrawingList canvas(10740, 5500);
  plot.Paint(canvas);
  int lines = 0, texts = 0, rects = 0, upward = 0;
  for (const fk::DrawOp& op : canvas.Ops()) {
    lines += op.kind == fk::DrawOp::Kind::kLine;
    texts += op.kind == fk::DrawOp::Kind::kText;
    rects += op.kind == fk::DrawOp::Kind::kRect;
    upward += op.kind == fk::DrawOp::Kind::kText && op.angle == 90;
  }
  EXPECT_EQ(lines, 4 + 2 + 1);  // axes, segments, HFL
  EXPECT_EQ(texts, 3 + 6);      // scale, chainages and levels
  EXPECT_EQ(upward, 6);
  EXPECT_EQ(rects, 1);  // the marker
  EXPECT_EQ(NalaPlot().PointCount(), 0);
  fk::DrawingList empty(10740, 5500);
  NalaPlot().Paint(empty);
  EXPECT_TRUE(empty.Ops().empty());
}

class PlotWindowTest : public DialogsTest {
 protected:
  static void FillSection(FrmData& data, int index, const std::vector<NalaPoint>& points) {
    auto& g = data.Grid("MSFG1", index);
    g.SetRows(static_cast<int>(points.size()) + 1);
    for (std::size_t i = 0; i < points.size(); ++i) {
      const int r = static_cast<int>(i) + 1;
      g.SetTextMatrix(r, 0, std::to_string(r));
      g.SetTextMatrix(r, 1, vb::CStr(points[i].chainage));
      g.SetTextMatrix(r, 2, vb::CStr(points[i].level));
    }
  }
};

// The window drawn from the design window's grids; a drag writes into the row of MSFG1(0).
TEST_F(PlotWindowTest, DragWritesIntoTheGorgeGrid) {
  FrmData& data = Open();
  FillSection(data, 0, kExample[0]);
  data.Txt("txtHFL").SetText("99.5");
  desk_.host().WhenShown("frmGrge", [](fk::Form& w) {
    auto& plot_window = static_cast<FrmGrge&>(w);
    EXPECT_EQ(w.Caption(), "NalaSection");
    EXPECT_EQ(w.BackColor(), fk::Rgb(128, 128, 255));
    ASSERT_EQ(plot_window.Plot().PointCount(), 3);
    auto& pic = w.Pic("pic");
    pic.Mouse(fk::MouseAction::kMove, 0, 0, 5690, 3437);
    pic.Mouse(fk::MouseAction::kDown, fk::kLeftButton, 0, 5690, 3437);
    pic.Mouse(fk::MouseAction::kMove, fk::kLeftButton, 0, 5690, 3340);
    pic.Mouse(fk::MouseAction::kMove, fk::kLeftButton, 0, 5690, 3240);
    pic.Mouse(fk::MouseAction::kMove, fk::kLeftButton, 0, 5690, 3140);
    pic.Mouse(fk::MouseAction::kMove, fk::kLeftButton, 0, 5690, 3040);
    pic.Mouse(fk::MouseAction::kMove, fk::kLeftButton, 0, 5690, 3000);
    pic.Mouse(fk::MouseAction::kUp, fk::kLeftButton, 0, 5690, 3000);
    // The picture paints the model.
    fk::DrawingList canvas(pic.ScaleWidth(), pic.ScaleHeight());
    pic.Render(canvas);
    EXPECT_FALSE(canvas.Ops().empty());
    w.Cmd("cmdClose").Click();
  });
  data.Cmd("cmdView").Click();
  const auto& g = data.Grid("MSFG1", 0);
  EXPECT_EQ(g.TextMatrix(2, 1), "10.00");
  EXPECT_EQ(g.TextMatrix(2, 2), "99.13");
  EXPECT_EQ(g.TextMatrix(1, 2), "100.4");
  EXPECT_EQ(g.TextMatrix(3, 2), "100.9");
}

// The empty rows at the end of a section grid (an Enter after the last level, a pasted section)
// are no points of the plot: no "Division by zero", the same three points as without them.
TEST_F(PlotWindowTest, EmptyLastRowsAreNoPoints) {
  FrmData& data = Open();
  data.Txt("txtHFL").SetText("99.5");
  FillSection(data, 0, kExample[0]);
  std::vector<fk::PointF> expected;
  desk_.host().WhenShown("frmGrge", [&](fk::Form& w) {
    const NalaPlot& plot = static_cast<FrmGrge&>(w).Plot();
    for (int k = 1; k <= plot.PointCount(); ++k) expected.push_back(plot.PointPos(k));
    w.Cmd("cmdClose").Click();
  });
  data.Cmd("cmdView").Click();
  ASSERT_EQ(expected.size(), 3u);

  for (const char* blank : {"", "  "}) {
    SCOPED_TRACE("'" + std::string(blank) + "'");
    auto& g = data.Grid("MSFG1", 0);
    g.SetRows(6);
    for (int r = 4; r < 6; ++r) {
      g.SetTextMatrix(r, 1, blank);
      g.SetTextMatrix(r, 2, blank);
    }
    // A second grid of one point and an empty row is no part of the plot either.
    auto& next = data.Grid("MSFG1", 1);
    next.SetRows(3);
    next.SetTextMatrix(1, 1, "25");
    next.SetTextMatrix(1, 2, "101");
    next.SetTextMatrix(2, 1, blank);
    next.SetTextMatrix(2, 2, blank);
    desk_.host().WhenShown("frmGrge", [&](fk::Form& w) {
      const NalaPlot& plot = static_cast<FrmGrge&>(w).Plot();
      ASSERT_EQ(plot.PointCount(), 3);
      for (int k = 1; k <= 3; ++k) {
        EXPECT_TWIPS(plot.PointPos(k).x, expected[static_cast<std::size_t>(k) - 1].x);
        EXPECT_TWIPS(plot.PointPos(k).y, expected[static_cast<std::size_t>(k) - 1].y);
      }
      w.Cmd("cmdClose").Click();
    });
    data.Cmd("cmdView").Click();
  }
  EXPECT_TRUE(desk_.prompts().Messages().empty());
}

TEST_F(PlotWindowTest, EmptyHflIsDrawnAtLevelZero) {
  FrmData& data = Open();
  FillSection(data, 0, kExample[0]);
  data.Txt("txtHFL").SetText("");
  desk_.host().WhenShown("frmGrge", [](fk::Form& w) {
    const NalaPlot& plot = static_cast<FrmGrge&>(w).Plot();
    EXPECT_TWIPS(plot.HflLine().from.y, 4000 + 97 * 469);
    w.Unload();
  });
  data.Cmd("cmdView").Click();
}

// A section that cannot be drawn gives its message and an empty plot, never a crash; no press
// can pick a point.
TEST_F(PlotWindowTest, RefusedSectionsGiveAMessage) {
  struct Case {
    const char* name;
    std::vector<NalaPoint> points;
    std::string message;  // "" for any
  };
  std::vector<NalaPoint> many;
  for (int i = 0; i < 120; ++i) many.push_back({i * 1.0, 100.0 + i % 2});
  const Case cases[] = {
      {"too few", {{0, 100}, {5, 99}}, "1st fill Data of Nala LSection"},
      {"below zero", {{0, -2}, {5, -3}, {10, -2.5}}, ""},
      {"zero scale", {{0, 100}, {700, 99}, {1400, 100}}, ""},
      {"too many", many, ""},
  };
  FrmData& data = Open();
  data.Txt("txtHFL").SetText("100");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FillSection(data, 0, c.points);
    if (c.message.empty()) {
      desk_.prompts().AnswerMsgBox();
    } else {
      desk_.prompts().ExpectMsgBox(c.message);
    }
    desk_.host().WhenShown("frmGrge", [](fk::Form& w) {
      auto& plot_window = static_cast<FrmGrge&>(w);
      EXPECT_EQ(plot_window.Plot().PointCount(), 0);
      w.Pic("pic").Mouse(fk::MouseAction::kDown, fk::kLeftButton, 0, 1000, 3000);
      w.Pic("pic").Mouse(fk::MouseAction::kUp, fk::kLeftButton, 0, 1000, 3000);
      w.Cmd("cmdClose").Click();
    });
    data.Cmd("cmdView").Click();
  }
  EXPECT_EQ(desk_.prompts().Messages().size(), 4u);
}

}  // namespace
}  // namespace pontivo::design_input::test
