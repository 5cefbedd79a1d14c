// The sheet's placement of views and level labels on projects that the fixed offsets did not
// suit, typed in, calculated and drawn, each checked with the sheet check (sheet_check.h): a
// river section that reaches far right of the bridge (the side views stood on the elevation's
// ground line, water levels and level table), a submersible road 0.5 to 0.9 under the HFL (the
// HFL and RTL labels printed over each other), an ordinary flood level just under the HFL,
// piers founded 8 to 10 m under the lowest ground (the footings ran into the level table),
// return walls beside the labels, and a short standard abutment whose back-face batter label
// stood on a leader across its body. The placing of the views and labels is checked here; the
// dimensions of the members are not this test's subject.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "draw_fixture.h"
#include "generated_projects.h"
#include "sheet_check.h"

namespace pontivo::arrangement_drawing::test {
namespace {

struct PlacementCase {
  const char* name;
  std::uint64_t seed;  // the project the case starts from
  void (*change)(GeneratedProject&);
  void (*also_typed)(FrmData&) = nullptr;  // inputs the project does not say
};

// The worked trapezoid of the end-to-end projects.
void Trapezoid(GeneratedProject& p) {
  p.ground = {{0, 103}, {10, 100}, {20, 100}, {30, 103}};
  p.bed = 100;
  p.hfl = 101.5;
  p.catchment = 1;
  p.new_type = true;
  p.raft = false;
  p.box = false;
  p.submersible = false;
  p.pcc = false;
  p.ofl = false;
  p.skew = 0;
  p.fixed_spans = 0;
  p.deep = 0;
  p.apron_u = 3;
  p.apron_d = 5;
  p.kind = ProjectKind::kHighLevel;
}

const PlacementCase kCases[] = {
    // A New high-level bridge of one 3 m deck at chainage 2.5 on a 17 m section: the return
    // walls and the deck take the HFL line and the room above it; the label found no clear
    // place and stood over the right return wall's end face.
    {"one_3_m_deck_at_2_5_on_17_m", 1,
     [](GeneratedProject& p) {
       Trapezoid(p);
       p.ground = {{0, 461.4}, {1, 459.6}, {2, 458.6}, {3, 458.5}, {4, 459.3},
                   {6, 460.2}, {10, 460.9}, {17, 461.3}};
       p.bed = 458.5;
       p.hfl = 460.35;
       p.catchment = 0.3;
       p.fixed_spans = 1;
       p.fixed_span = 3;
       p.centre = 2.5;
     }},
    // A New six-cell box culvert of 5 x 5 m cells on a raft, skewed 29 degrees, on a 32.5 m
    // section whose HFL stands above the left bank, so that its line is only 0.43 m long, at
    // the right end: the label found no clear place and stood in the fourth cell, over its
    // wall, at the middle of the section.
    {"six_cells_of_5_m_hfl_line_0_43_m", 4,
     [](GeneratedProject& p) {
       Trapezoid(p);
       p.ground = {{0, 121.9}, {3, 119.5}, {8, 117.4}, {25, 117.4},
                   {30, 120}, {32.07, 122.28}, {32.5, 122.28}};
       p.bed = 117.4;
       p.hfl = 122.28;
       p.catchment = 6;
       p.box = true;
       p.cells = 6;
       p.box_size = 3;
       p.raft = true;
       p.skew = 29;
       p.kind = ProjectKind::kBoxCulvert;
     }},
    {"trapezoid_reaching_80_m", 1,
     [](GeneratedProject& p) {
       Trapezoid(p);
       p.ground.push_back({80, 104});
     }},
    {"standard_solid_reaching_120_m", 1,
     [](GeneratedProject& p) {
       Trapezoid(p);
       p.new_type = false;
       p.solid_return = true;
       p.ground.push_back({120, 103.5});
       p.kind = ProjectKind::kLongSection;
     }},
    {"hfl_0_7_over_the_road", 1,
     [](GeneratedProject& p) {
       Trapezoid(p);
       p.submersible = true;
       p.road_under_hfl = 0.7;
     }},
    {"hfl_0_5_over_the_road_with_ofl", 1,
     [](GeneratedProject& p) {
       Trapezoid(p);
       p.submersible = true;
       p.road_under_hfl = 0.5;
       p.ofl = true;
       p.ofl_under_hfl = 0.3;
     }},
    // A short standard abutment on an open foundation: two spans of 4 m skewed 28 degrees on a
    // 78 m section, box returns, the 12 m lane, soil. The right abutment's back-face "1:6"
    // stood on the river side, its leader across the front face and the whole body, where it
    // read as the front face's label.
    {"short_standard_abutment_two_4_m_spans", 1,
     [](GeneratedProject& p) {
       Trapezoid(p);
       p.ground = {{0, 347.61},  {32.5, 347.16}, {37.8, 346.41}, {39.5, 346.13},
                   {46.6, 345.71}, {47.6, 345.17}, {53.9, 344.11}, {55.2, 345.26},
                   {59.2, 347.12}, {61.5, 347.98}, {78.1, 348.74}};
       p.bed = 344.11;
       p.hfl = 346.67;
       p.ofl = true;
       p.ofl_under_hfl = 1.28;
       p.catchment = 1.07;
       p.new_type = false;
       p.solid_return = false;
       p.fixed_spans = 2;
       p.fixed_span = 4;
       p.skew = 28;
       p.centre = 47;
       p.kind = ProjectKind::kShortAbutment;
     },
     [](FrmData& f) {
       f.Txt("txtCo", 0).SetText("0.044");
       f.Txt("txtGradent").SetText("450");
       f.Txt("txtSiltFactor").SetText("3");
       f.Cbo("cboFormula").SetListIndex(0);
       f.Cbo("cboBridgeLane").SetListIndex(3);
       f.Cbo("cboStrata").SetListIndex(2);
     }},
    {"piers_9_m_under_the_lowest_ground", 1,
     [](GeneratedProject& p) {
       Trapezoid(p);
       p.ground = {{0, 253}, {12, 250}, {38, 250}, {50, 253}};
       p.bed = 250;
       p.hfl = 252;
       p.catchment = 4;
       p.fixed_spans = 3;
       p.fixed_span = 10;
       p.deep = 9;
     }},
};

class PlacedSheet : public DialogsDrawTest, public ::testing::WithParamInterface<int> {};

TEST_P(PlacedSheet, ViewsAndLabelsStandClear) {
  const PlacementCase& c = kCases[GetParam()];
  GeneratedProject p = Generate(c.seed);
  c.change(p);
  SCOPED_TRACE(c.name);
  DrawGenerated(p, folder_ / c.name, c.also_typed);
  ASSERT_NE(component_drawing::gCadDoc, nullptr);
  ASSERT_FALSE(LastSheet().views.empty());
  for (const SheetFault& f : CheckSheet(*component_drawing::gCadDoc, LastSheet(), false)) {
    EXPECT_FALSE(PlacementFault(f)) << f.kind << ": " << f.what;
  }
  // With scripts/render-drawings: the slab bridge's abutments in elevation (else the sheet) as
  // build/tests/arrangement_drawing/placed_<case>.png, to be looked at.
  if (cad::test::RenderRequested()) {
    const FrmData& f = formkit::Forms::Get<FrmData>();
    std::array<double, 4> w{Ctx().gPt2[0], Ctx().gPt2[1], Ctx().gPt3[0], Ctx().gPt3[1]};
    if (!p.box && f.AbtRX.at(1) > f.AbtLX.at(1)) {
      w = {f.AbtLX.at(1) - 3, f.AbtLY.at(1) - 2, f.AbtRX.at(1) + 3, f.AbtRY.at(7) + 2};
    }
    cad::test::RenderForLooking(
        (folder_ / c.name / "Pontivo.dxf").string(),
        std::string(PONTIVO_DRAW_OUT_DIR) + "/placed_" + c.name + ".png",
        {std::to_string(w[0]), std::to_string(w[1]), std::to_string(w[2]),
         std::to_string(w[3])});
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlacedSheet,
                         ::testing::Range(0, static_cast<int>(std::size(kCases))),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(kCases[info.param].name);
                         });

// A view kept where the Parts put it when that is clear: the side view of the worked trapezoid
// stays 25 m right of the right return wall.
TEST_F(PlacedSheet, SideViewStaysWhereItIsClear) {
  GeneratedProject p = Generate(1);
  Trapezoid(p);
  DrawGenerated(p, folder_ / "worked");
  FrmData& f = formkit::Forms::Get<FrmData>();
  const cad::Block& space = component_drawing::gCadDoc->ModelSpace();
  Box side;
  for (const SheetView& v : LastSheet().views) {
    if (v.name != kViewSide) continue;
    for (const auto& [from, to] : v.ranges) {
      for (int i = from; i < to; ++i) side.Take(EntityBox(space.Item(i), component_drawing::gCadDoc));
    }
  }
  ASSERT_FALSE(side.empty);
  // The side view's abutment is centred 25 right of the right wall's strip (RetRPts(8) when the
  // elevation's walls were drawn, the right abutment's section vertex 2): it starts left of that
  // centre by at most half the overall width and the raft's aprons.
  const double centre = f.AbtRX.at(2) + 25;
  EXPECT_LT(side.min_x, centre);
  EXPECT_GT(side.max_x, centre);
}

}  // namespace
}  // namespace pontivo::arrangement_drawing::test
