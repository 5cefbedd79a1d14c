// The members as drawn on calculated projects that nobody tuned the program to: a raft under
// standard and new-standard abutments, a submersible bridge whose abutments are shorter than
// their type plan's height class, a one-span bridge. What the sheet must show on each: no
// dimension figure over another figure or a text, nothing at level 0, no pier where there is
// none, and every batter label on a face drawn at the slope it states.
#include <gtest/gtest.h>

#include <iostream>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "arrangement_drawing/elevation.h"
#include "cad/text_room.h"
#include "draw_fixture.h"
#include "drawn_figures.h"
#include "generated_projects.h"
#include "sheet_check.h"
#include "platform/vb/number.h"

namespace pontivo::arrangement_drawing::test {
namespace {

using hydraulics::test::Typed;

constexpr const char* kVelocityRaised = "Your velocity is less then 3, so it will take 3";
// A pier height under the first class of the new-standard pier tables is raised and said (the
// pier on the trapezoid's raft, at 99.5, is one).
constexpr const char* kPierHeightRaised = "Your Height is less then 4, so it will take 4";
constexpr Typed kNarrow[] = {{"0", "103"}, {"3", "100"}, {"5", "100"}, {"8", "103"}};

// Every "1:N" label of the layer stands on a face of that slope, or beside one on a leader
// (BatterLabelOnItsFace, sheet_check.h).
void ExpectBatterLabelsTrue(const cad::Block& space, const std::string& layer, bool some = true) {
  std::vector<LineSegment> segments;
  for (int i = 0; i < space.Count(); ++i) {
    const cad::Entity& e = space.Item(i);
    if (e.Layer() != layer || e.Kind() != cad::EntityKind::kLightWeightPolyline) continue;
    const auto& xy = static_cast<const cad::LightWeightPolyline&>(e).Coordinates();
    for (std::size_t k = 3; k < xy.size(); k += 2) {
      segments.push_back({xy[k - 3], xy[k - 2], xy[k - 1], xy[k]});
    }
  }
  int labels = 0;
  for (int i = 0; i < space.Count(); ++i) {
    const cad::Entity& e = space.Item(i);
    if (e.Layer() != layer || e.Kind() != cad::EntityKind::kText) continue;
    const auto& t = static_cast<const cad::Text&>(e);
    if (!sheet_check_detail::BatterLabel(t.TextString())) continue;
    ++labels;
    EXPECT_TRUE(BatterLabelOnItsFace(t, segments))
        << "\"" << t.TextString() << "\" at (" << t.InsertionPoint().x << ", "
        << t.InsertionPoint().y << ") stands on no face of that slope";
  }
  if (some) {
    EXPECT_GT(labels, 0);
  }
}

// No dimension figure over another figure or a text of the layer (texts over texts are the
// labels' business).
void ExpectFiguresClear(const std::string& layer) {
  const auto rooms = pontivo::test::DrawnRooms(component_drawing::gCadDoc->Content(),
                                               *component_drawing::gCadSpace, layer);
  std::vector<pontivo::test::DrawnRoom> figures, texts;
  for (const auto& r : rooms) (r.what.rfind("figure ", 0) == 0 ? figures : texts).push_back(r);
  for (std::size_t i = 0; i < figures.size(); ++i) {
    for (std::size_t j = i + 1; j < figures.size(); ++j) {
      EXPECT_FALSE(cad::QuadsOverlap(figures[i].quad, figures[j].quad))
          << figures[i].what << " over " << figures[j].what;
    }
    for (const auto& t : texts) {
      EXPECT_FALSE(cad::QuadsOverlap(figures[i].quad, t.quad))
          << figures[i].what << " over " << t.what;
    }
  }
}

class MemberDrawingTest : public DialogsDrawTest {
 protected:
  struct Project {
    const char* name;
    std::function<void(FrmData&)> inputs;  // typed before Calculate
    std::vector<std::string> messages;     // Calculate's, in order
  };

  // The worked trapezoid in a project folder of its own, with the project's inputs, calculated
  // and drawn. Returns the run's layer.
  std::string Drawn(const Project& p) {
    FrmData& f = OpenTrapezoid("1", "101.5");
    const fs::path dir = folder_ / p.name;
    fs::create_directories(dir);
    f.Txt("txtProjDir").SetText(dir.string() + "/");
    f.Txt("txtMid").SetText("15");
    p.inputs(f);
    for (const std::string& m : p.messages) desk_.prompts().ExpectMsgBox(m);
    Calculate(f);
    EXPECT_TRUE(f.Cmd("cmdDraw").Enabled());
    RunDraw(f);
    return f.Txt("txtLayer").Text();
  }

  // A generated project drawn into the folder by a design window and CAD link of its own.
  void DrawAfresh(const GeneratedProject& p, const fs::path& folder) {
    component_drawing::ResetCadLink();
    component_drawing::ResetContext();
    formkit::Forms::Reset();
    design_input::InstallInputDialogs();
    DrawGenerated(p, folder);
  }

  static std::vector<Project> Projects() {
    return {
        // "1963" twice on "2263" at both abutments; the pier plan's foot width over its "5000".
        {"standard_raft",
         [](FrmData& f) {
           f.Chk("chkNew").SetValue(0);
           f.Opt("optRaft", 1).SetValue(true);
           f.Opt("optReturn", 0).SetValue(true);
         },
         {kVelocityRaised, kPierHeightRaised}},
        // "1562", "2012" and "2312" on one line at both abutments.
        {"new_standard_raft",
         [](FrmData& f) {
           f.Chk("chkNew").SetValue(1);
           f.Opt("optRaft", 1).SetValue(true);
           f.Opt("optRet", 0).SetValue(true);
         },
         {kVelocityRaised, kPierHeightRaised}},
        // Abutments 1.18 high drawn from the 2 m row: a front face rising 20 mm labelled "1:4"
        // with "20" over "300" and "900" over "1100"; the RCC pier's "2000" over "1200" in plan.
        {"submersible_short_abutments",
         [](FrmData& f) {
           f.Chk("chkNew").SetValue(1);
           f.Opt("optSubmurge", 1).SetValue(true);
           f.Txt("txtRTL").SetText("101.4");
         },
         {kVelocityRaised}},
        // One span on an open foundation: the pier's side view stood on level 0.
        {"new_standard_one_span",
         [](FrmData& f) {
           SetPoints(f.Grid("MSFG1", 0), {kNarrow[0], kNarrow[1], kNarrow[2], kNarrow[3]});
           f.Chk("chkNew").SetValue(1);
         },
         {"There is differance of  -80.51%  between Inglis & Mannings formula", kVelocityRaised,
          "Your Span Length is less then 6, so it will take 6"}},
    };
  }
};

TEST_F(MemberDrawingTest, FiguresApartNothingAtLevelZeroLabelsTrue) {
  for (const Project& p : Projects()) {
    SCOPED_TRACE(p.name);
    formkit::Forms::Reset();
    const std::string layer = Drawn(p);
    const cad::Block& space = *component_drawing::gCadSpace;
    ExpectFiguresClear(layer);
    for (const std::string& at : pontivo::test::PointsAtLevelZero(space, layer)) {
      ADD_FAILURE() << at << " at level 0";
    }
    // The short submersible abutments' faces are all shorter than their labels: none carries
    // one.
    ExpectBatterLabelsTrue(space, layer, std::string(p.name) != "submersible_short_abutments");
  }
}

// Generated projects, one of each kind (generated_projects.h): their members drawn with
// no figure over a figure or text, nothing at level 0 (none of them has a level 0) and every
// batter label on a face of its slope.
TEST_F(MemberDrawingTest, GeneratedProjectsFiguresApartNothingAtLevelZeroLabelsTrue) {
  for (std::uint64_t seed = 1; seed <= kProjectKinds; ++seed) {
    const GeneratedProject p = Generate(seed);
    SCOPED_TRACE(p.Describe());
    DrawAfresh(p, folder_ / ("seed" + std::to_string(seed)));
    // A project its calculation leaves undrawable is the sheet check's to name.
    if (component_drawing::gCadDoc == nullptr) continue;
    const std::string layer = component_drawing::gCadLayer;
    ExpectFiguresClear(layer);
    ASSERT_FALSE(HasLevelZero(p));
    for (const std::string& at :
         pontivo::test::PointsAtLevelZero(*component_drawing::gCadSpace, layer)) {
      ADD_FAILURE() << at << " at level 0";
    }
    ExpectBatterLabelsTrue(*component_drawing::gCadSpace, layer, false);
  }
}

// Generated short abutments (generated_projects.h), made New-type on an open foundation: the
// two footings drawn in the elevation (read from the layer: the rectangles standing on each
// side's founding level, the row's depth d high) are the row the design window shows, heel,
// top width, face run h1 / n, step h2 and toe x1 across, on both sides whatever their founding
// levels, and the dimension across each states what is drawn.
TEST_F(MemberDrawingTest, GeneratedShortNewAbutmentsStandOnTheirRowsFooting) {
  int checked = 0;
  for (std::uint64_t seed = 7; seed <= 7 + 11 * kProjectKinds; seed += kProjectKinds) {
    GeneratedProject p = Generate(seed);
    ASSERT_EQ(p.kind, ProjectKind::kShortAbutment);
    p.new_type = true;
    p.raft = false;
    SCOPED_TRACE(p.Describe());
    DrawAfresh(p, folder_ / ("short" + std::to_string(seed)));
    if (component_drawing::gCadDoc == nullptr) continue;
    FrmData& f = formkit::Forms::Get<FrmData>();
    // An abutment under 1 m has no row (Calculate says so): nothing to draw it from.
    if (f.Lbl("lblAbt", 2).Caption().empty()) continue;
    const std::string layer = component_drawing::gCadLayer;
    const cad::Block& space = *component_drawing::gCadSpace;
    const double h1 = vb::Val(f.Lbl("lblAbt", 0).Caption());
    const double h2 = vb::Val(f.Lbl("lblAbt", 1).Caption());
    const double n = vb::Val(f.Lbl("lblAbt", 2).Caption());
    const double d = vb::Val(f.Lbl("lblAbt", 4).Caption());
    const double x1 = vb::Val(f.Lbl("lblAbt", 5).Caption());
    const double x2 = vb::Val(f.Lbl("lblAbt", 6).Caption());
    ASSERT_GT(n, 0);
    const double top_width = 0.3 + BearingOffset(vb::Val(f.Txt("txtSpanDist").Text()), true);
    const double row_width = x2 + top_width + h1 / n + h2 + x1;
    // Each side's footing: the left one the leftmost on its level, the right one the rightmost.
    std::array<double, 2> own[2] = {{1e9, 1e9}, {-1e9, -1e9}};
    for (int side = 0; side < 2; ++side) {
      SCOPED_TRACE(side == 0 ? "left" : "right");
      const double found = vb::Val(f.Lbl("lblARL", side == 0 ? 4 : 7).Caption());
      // The abutment outlines (nine vertices, from the top's front edge down the face to the foot
      // of the step) and the rectangles on this founding level under one of their feet.
      std::vector<std::array<double, 2>> feet, footings;  // footings: x of the back and front edges
      for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < space.Count(); ++i) {
          const cad::Entity& e = space.Item(i);
          if (e.Layer() != layer || e.Kind() != cad::EntityKind::kLightWeightPolyline) continue;
          const auto& v = static_cast<const cad::LightWeightPolyline&>(e).Coordinates();
          if (pass == 0 && v.size() == 18) feet.push_back({v[16], v[17]});
          if (pass == 0 || v.size() != 10 || v[0] != v[8] || v[1] != v[9]) continue;
          if (std::abs(v[5] - found) > 1e-6 || std::abs(v[1] - (found + d)) > 1e-6) continue;
          for (const auto& [x, y] : feet) {
            if (std::abs(y - v[1]) < 1e-6 && std::min(v[0], v[2]) < x && x < std::max(v[0], v[2])) {
              footings.push_back({v[0], v[2]});
              break;
            }
          }
        }
      }
      // Both footings stand on this level when the two founding levels are alike.
      ASSERT_FALSE(footings.empty()) << "no footing on " << found;
      for (const auto& [back, front] : footings) {
        if (side == 0 ? back + front < own[0][0] + own[0][1] : back + front > own[1][0] + own[1][1]) {
          own[side] = {std::min(back, front), std::max(back, front)};
        }
        EXPECT_NEAR(std::abs(front - back), row_width, 1e-6) << "footing drawn, the row's";
        bool stated = false;
        for (int i = 0; i < space.Count(); ++i) {
          const cad::Entity& e = space.Item(i);
          if (e.Layer() != layer || e.Kind() != cad::EntityKind::kDimAligned) continue;
          const auto& dim = static_cast<const cad::DimAligned&>(e);
          const cad::Point a = dim.ExtLine1Point(), b = dim.ExtLine2Point();
          if (std::abs(a.y - found) > 1e-6 || std::abs(b.y - found) > 1e-6) continue;
          if (std::abs(std::min(a.x, b.x) - std::min(back, front)) > 1e-6) continue;
          if (std::abs(std::max(a.x, b.x) - std::max(back, front)) > 1e-6) continue;
          stated = true;
          const cad::Drawing& drawing = component_drawing::gCadDoc->Content();
          const cad::DimStyle* style = drawing.FindDimStyle(dim.StyleName());
          ASSERT_NE(style, nullptr);
          EXPECT_EQ(cad::FigureOf(drawing, dim).text,
                    cad::MeasurementText(std::abs(front - back) * style->linear_factor, *style));
        }
        EXPECT_TRUE(stated) << "no dimension across the footing";
      }
    }
    ++checked;
    // With scripts/render-drawings: each abutment as build/tests/arrangement_drawing/
    // short_new_abutment_seed<N>_left.png and _right.png, to be looked at.
    if (cad::test::RenderRequested()) {
      const double high = vb::Val(f.Lbl("lblARL", 14).Caption()) + 1.5;
      for (int side = 0; side < 2; ++side) {
        const double low = vb::Val(f.Lbl("lblARL", side == 0 ? 4 : 7).Caption()) - 1.5;
        const double mid = (own[side][0] + own[side][1]) / 2;
        const double half = std::max(own[side][1] - own[side][0], high - low) / 2 + 1;
        cad::test::RenderForLooking(
            (folder_ / ("short" + std::to_string(seed)) / "Pontivo.dxf").string(),
            std::string(PONTIVO_DRAW_OUT_DIR) + "/short_new_abutment_seed" + std::to_string(seed) +
                (side == 0 ? "_left" : "_right") + ".png",
            {std::to_string(mid - half), std::to_string((low + high) / 2 - half),
             std::to_string(mid + half), std::to_string((low + high) / 2 + half)});
      }
    }
  }
  EXPECT_GE(checked, 3);
}

// A bridge of one span draws no pier in the elevation, the foundation plan or the side view,
// and the sheet ends under the foundation plan.
TEST_F(MemberDrawingTest, OneSpanDrawsNoPier) {
  int piers = 0;
  Link().Pir = [&](FrmData&) { ++piers; };
  const Project p = Projects().back();
  const std::string layer = Drawn(p);
  FrmData& f = formkit::Forms::Get<FrmData>();
  ASSERT_EQ(f.Txt("txtNos", 1).Text(), "1");
  EXPECT_EQ(piers, 0);
  const cad::Block& space = *component_drawing::gCadSpace;
  double lowest = 1e9;
  for (int i = 0; i < space.Count(); ++i) {
    const cad::Entity& e = space.Item(i);
    if (e.Layer() != layer || e.Kind() != cad::EntityKind::kLightWeightPolyline) continue;
    const auto& pl = static_cast<const cad::LightWeightPolyline&>(e);
    // A pier's shaft in plan is the one outline with half-circle ends.
    for (std::size_t k = 0; k < pl.NumberOfVertices(); ++k) EXPECT_EQ(pl.GetBulge(k), 0);
    for (std::size_t k = 1; k < pl.Coordinates().size(); k += 2) {
      lowest = std::min(lowest, pl.Coordinates()[k]);
    }
  }
  // The foundation plan lies 10 under the datum, about 20 deep; the frame 2 under its title.
  EXPECT_GT(lowest, component_drawing::Ctx().gDatum - 60);
  EXPECT_GT(component_drawing::Ctx().gPt2[1], component_drawing::Ctx().gDatum - 60);
}

}  // namespace
}  // namespace pontivo::arrangement_drawing::test
