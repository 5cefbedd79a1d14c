// The whole Draw end to end: calculated projects (standard, new standard, submersible with
// PCC piers, raft, box culvert, skew) in a temporary project folder (the real
// Calculate with the shipped design tables, the gradient window with the project's Data.vd1,
// the drawing written to Pontivo.dxf) read back by ezdxf. Each drawing is audited, its layers
// and the titles, name plate, notes and tables of the run's layer are counted, the frame is
// checked to enclose every view, and the drawing is rendered to
// build/tests/arrangement_drawing/end_to_end_*.png to be looked at. A second Draw after an
// engineer's edit in another CAD program keeps that edit and the first run's layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "arrangement_drawing/frame.h"
#include "arrangement_drawing/sheet_layout.h"
#include "component_drawing/tables_notes.h"
#include "draw_fixture.h"
#include "sheet_check.h"
#include "platform/formkit/prompts.h"
#include "platform/vb/text.h"

namespace pontivo::arrangement_drawing::test {
namespace {

namespace fk = formkit;
using cad::test::Dumped;
using cad::test::DumpNumbers;
using cad::test::ParseDump;
using cad::test::RunChecker;

constexpr const char* kVelocityRaised = "Your velocity is less then 3, so it will take 3";
// A pier height under the first class of the new-standard pier tables is raised and said (the
// pier on the trapezoid's raft, at 99.5, is one).
constexpr const char* kPierHeightRaised = "Your Height is less then 4, so it will take 4";

// The stream bed around the site at a slope of 1 : 120 (the design window's default gradient),
// as the gradient window keeps it in Data.vd1: three pairs of bed points.
void WriteGradientFile(const fs::path& folder) {
  using design_input::GradientRow;
  cad::test::PutBytes(folder / design_input::kVd1File,
                      design_input::GradientFileText({
                          GradientRow{"1", "60", "100.5", "60", "99.5", "", ""},
                          GradientRow{"2", "120", "101", "120", "99", "", ""},
                          GradientRow{"3", "180", "101.5", "180", "98.5", "", ""},
                      }));
}

// The points of an entity of the dump that place it: polyline vertices (bulges dropped), line
// ends, text and insert points, dimension points.
std::vector<std::pair<double, double>> Points(const Dumped& e) {
  std::vector<std::pair<double, double>> out;
  auto add = [&](const char* key, std::size_t stride) {
    if (e.f.count(key) == 0) return;
    const auto n = DumpNumbers(e.f.at(key));
    for (std::size_t i = 0; i + 1 < n.size(); i += stride) out.emplace_back(n[i], n[i + 1]);
  };
  if (e.type == "LWPOLYLINE") add("v", 3);
  add("start", 2);
  add("end", 2);
  add("insert", 2);
  add("p1", 2);
  add("p2", 2);
  add("textpos", 2);
  return out;
}

// What the tests count on one layer of a saved drawing.
struct LayerCounts {
  std::map<std::string, int> titles;  // one-line texts among kTitles
  int name_plates = 0;
  int notes = 0;
  int hydraulics_tables = 0;  // with the discharge row and its value
  int material_tables = 0;
  int dashed = 0;
  int entities = 0;
  std::vector<std::string> lines;  // the dump lines, in drawing order
};

const char* const kTitles[] = {"SECTIONAL ELEVATION", "FOUNDATION PLAN", "SIDE VIEW",
                               "Nalla LSection"};

class EndToEndTest : public DialogsDrawTest {
 public:
  struct Project {
    const char* name;  // also the PNG's name
    const char* catchment;
    const char* hfl;
    std::function<void(FrmData&)> inputs;  // the variant's inputs, before Calculate
    std::vector<std::string> calc_messages;
    bool box = false;
    bool side_view_title = false;  // standard type with Solid Return
  };

  static const char* ProjectName(int i) { return Projects().at(i).name; }

  static std::vector<Project> Projects() {
    auto standard_solid = [](FrmData& f) {
      f.Chk("chkNew").SetValue(0);
      f.Opt("optReturn", 0).SetValue(true);
    };
    return {
        {"project1", "1", "101.5", [](FrmData&) {}, {kVelocityRaised}},
        {"project2", "0.97", "101.6",
         [](FrmData& f) {
           f.Chk("chkOFL").SetValue(fk::CheckBox::kChecked);
           f.Txt("txtOFL").SetText("101");
           f.Chk("chkCheck").SetValue(fk::CheckBox::kChecked);
         },
         {"There is differance of  16.33%  between Inglis & Mannings formula",
          "Can I change HFL and recalculate Difference", kVelocityRaised, kPierHeightRaised}},
        {"standard_solid_return", "1", "101.5", standard_solid, {kVelocityRaised}, false, true},
        {"new_raft_rcc_walls", "1", "101.5",
         [](FrmData& f) {
           f.Chk("chkNew").SetValue(1);
           f.Opt("optRaft", 1).SetValue(true);
           f.Opt("optRet", 0).SetValue(true);
         },
         {kVelocityRaised, kPierHeightRaised}},
        {"new_pcc_walls", "1", "101.5",
         [](FrmData& f) {
           f.Chk("chkNew").SetValue(1);
           f.Opt("optRet", 1).SetValue(true);
         },
         {kVelocityRaised}},
        {"box_culvert", "1", "101.5", [](FrmData& f) { f.Chk("chkBoxCell").SetValue(1); },
         {kVelocityRaised, kPierHeightRaised}, true},
        {"submersible_pcc_piers", "1", "101.5",
         [](FrmData& f) {
           f.Chk("chkNew").SetValue(1);
           f.Opt("optSubmurge", 1).SetValue(true);
           f.Txt("txtRTL").SetText("101.4");
           f.Chk("chkPCC").SetValue(1);
         },
         {kVelocityRaised}},
        {"skew30_standard_raft_solid", "1", "101.5",
         [standard_solid](FrmData& f) {
           standard_solid(f);
           f.Txt("txtSkew").SetText("30");
           f.Opt("optRaft", 1).SetValue(true);
         },
         {kVelocityRaised, kPierHeightRaised}, false, true},
    };
  }

  // A project folder of its own with the gradient file, the project typed in and calculated.
  FrmData& Calculated(const Project& p, const fs::path& folder) {
    fs::create_directories(folder);
    WriteGradientFile(folder);
    FrmData& f = OpenTrapezoid(p.catchment, p.hfl);
    f.Txt("txtProjDir").SetText(folder.string() + "/");
    f.Txt("txtName").SetText("Minor bridge at Km 12/400");
    f.Txt("txtMid").SetText("15");
    p.inputs(f);
    for (const std::string& m : p.calc_messages) {
      const bool question = m == "Can I change HFL and recalculate Difference";
      desk_.prompts().ExpectMsgBox(m, question ? fk::Answer::kYes : fk::Answer::kOk);
    }
    Calculate(f);
    EXPECT_TRUE(f.Cmd("cmdDraw").Enabled());
    return f;
  }

  static std::string Dump(const fs::path& file) {
    const auto dump = RunChecker({"dump", file.string()});
    EXPECT_EQ(dump.status, 0) << dump.output;
    return dump.output;
  }

  static LayerCounts Count(const std::string& dump, const std::string& layer, FrmData& f) {
    LayerCounts c;
    const std::string discharge = f.Lbl("lblTotDis").Caption();
    for (const std::string& line : cad::test::Lines(dump)) {
      if (line.find("|layer=" + layer + "|") == std::string::npos) continue;
      c.lines.push_back(line);
    }
    for (const Dumped& e : ParseDump(dump)) {
      if (e.f.count("layer") == 0 || e.f.at("layer") != layer) continue;
      ++c.entities;
      if (e.f.count("linetype") && e.f.at("linetype") == "DASHED") ++c.dashed;
      if (e.type == "TEXT") {
        for (const char* title : kTitles) {
          if (e.f.at("text") == title) ++c.titles[title];
        }
        for (const char* note : component_drawing::kGeneralNotes) {
          if (e.f.at("text") == note) ++c.notes;
        }
      }
      if (e.type != "INSERT") continue;
      // The cells are written in lines that keep to their columns; in the cells counted here
      // each line break stands where a blank was.
      std::string texts = e.f.at("texts");
      for (std::size_t at = 0; (at = texts.find("\\n", at)) != std::string::npos;) {
        texts.replace(at, 2, " ");
      }
      if (e.f.at("name") == kNamePlateBlock) ++c.name_plates;
      auto has = [&texts](const std::string& cell) {
        return texts.find("~" + cell + "~") != std::string::npos ||
               (texts.size() > cell.size() &&
                texts.compare(texts.size() - cell.size() - 1, std::string::npos, "~" + cell) == 0);
      };
      if (texts.rfind("HYDRAULICS TABLE~", 0) == 0 && has("DISCHARGE MANNING AT H.F.L.") &&
          !discharge.empty() && has(discharge) && has("TALLIED H.F.L.") &&
          has(f.Txt("txtHFL").Text() + " m.")) {
        ++c.hydraulics_tables;
      }
      if (texts.rfind("MATERIAL TABLE", 0) == 0 &&
          std::all_of(std::begin(component_drawing::kMaterialRows),
                      std::end(component_drawing::kMaterialRows),
                      [&](const component_drawing::MaterialRow& row) {
                        return has(row.item) && has(row.description);
                      })) {
        ++c.material_tables;
      }
    }
    return c;
  }

  // The counts every Draw of a project gives on its layer.
  static void ExpectCounts(const LayerCounts& c, const Project& p) {
    EXPECT_EQ(c.titles.count("SECTIONAL ELEVATION") ? c.titles.at("SECTIONAL ELEVATION") : 0, 1);
    EXPECT_EQ(c.titles.count("FOUNDATION PLAN") ? c.titles.at("FOUNDATION PLAN") : 0,
              p.box ? 0 : 1);
    EXPECT_EQ(c.titles.count("SIDE VIEW") ? c.titles.at("SIDE VIEW") : 0,
              p.side_view_title ? 1 : 0);
    // The stream longitudinal section from the project's Data.vd1.
    EXPECT_EQ(c.titles.count("Nalla LSection") ? c.titles.at("Nalla LSection") : 0, 1);
    EXPECT_EQ(c.name_plates, 1);
    EXPECT_EQ(c.notes, 18);
    EXPECT_EQ(c.hydraulics_tables, 1);
    EXPECT_EQ(c.material_tables, 1);
    EXPECT_GT(c.dashed, 0);
  }

  // The layers of a drawing, by name, with whether each is on. ezdxf adds a "Defpoints" layer
  // of its own to a drawing without one as it reads it: that one is not the drawing's.
  static std::map<std::string, bool> Layers(const fs::path& file) {
    const bool has_defpoints = cad::test::Bytes(file).find("\nDefpoints") != std::string::npos;
    std::map<std::string, bool> out;
    for (const std::string& line : cad::test::Lines(RunChecker({"tables", file.string()}).output)) {
      if (line.rfind("LAYER|", 0) != 0) continue;
      const std::string name = line.substr(6, line.find('|', 6) - 6);
      if (name == "Defpoints" && !has_defpoints) continue;
      out[name] = line.find("|on=1|") != std::string::npos;
    }
    return out;
  }

  // The run's layer is new, current and on; every layer that was there before is off.
  static void ExpectOnlyLayerOn(const fs::path& file, const std::string& layer,
                                const std::map<std::string, bool>& older) {
    const auto header = RunChecker({"header", file.string(), "$CLAYER"});
    EXPECT_EQ(cad::test::Lines(header.output).at(0), layer);
    EXPECT_EQ(older.count(layer), 0u);
    const auto now = Layers(file);
    ASSERT_EQ(now.count(layer), 1u);
    EXPECT_TRUE(now.at(layer));
    for (const auto& [name, on] : now) {
      if (name == layer) continue;
      EXPECT_EQ(older.count(name), 1u) << name << " is new";
      EXPECT_FALSE(on) << name;
    }
  }

  // The sheet as drawn on the run's layer: every entity but the outer frame lies inside the
  // inner frame (texts with their whole box, tables and the name plate with their block's box),
  // nothing stands at level 0 or at the sentinel level 31999, no text's box overlaps another
  // text, a table, the name plate or a line of another part of the sheet, and the titles and
  // level labels overlap no line at all. The parts follow the order of the run: the elevation
  // up to its title, the side views and the plan, then the frame and each block placed round
  // them (name of work, hydraulics table, stream section, name plate, material table, notes).
  static void ExpectClearSheet(const std::string& dump, const std::string& layer) {
    const auto& ctx = Ctx();
    const double left = ctx.gPt2[0] - 5, bottom = ctx.gPt2[1] - 2;
    const double right = ctx.gPt3[0] + 5, top = ctx.gPt3[1] + 2;
    struct Segment {
      double x1, y1, x2, y2;
      int part;
    };
    struct Label {
      std::string text;
      Quad quad;
      int part;
      bool plain;  // a title or level label: clear of every line
    };
    std::vector<Segment> segments;
    std::vector<Label> labels;
    std::vector<Label> blocks;  // tables and the name plate
    int part = 0;
    bool framed = false, outer_seen = false;
    bool starts_part = false;  // the next entity begins a part of its own
    auto inside = [&](double x, double y, const std::string& what) {
      EXPECT_TRUE(x >= left - 1e-6 && x <= right + 1e-6 && y >= bottom - 1e-6 && y <= top + 1e-6)
          << what << " at (" << x << ", " << y << ") outside the frame " << left << ".." << right
          << " x " << bottom << ".." << top;
    };
    for (const Dumped& e : ParseDump(dump)) {
      if (e.f.count("layer") == 0 || e.f.at("layer") != layer) continue;
      for (const auto& [x, y] : Points(e)) {
        EXPECT_GT(std::abs(y), 1e-9) << e.type << " at level 0";
        EXPECT_LT(y, 31000) << e.type << " at the sentinel level";
      }
      if (starts_part && e.type != "INSERT") {
        ++part;
        starts_part = false;
      }
      if (e.type == "LWPOLYLINE") {
        const auto v = DumpNumbers(e.f.at("v"));
        const bool five = e.f.at("n") == "5";
        if (five && std::abs(v[0] - left) < 1e-6 && std::abs(v[1] - bottom) < 1e-6 &&
            std::abs(v[6] - right) < 1e-6 && std::abs(v[4] - top) < 1e-6) {
          framed = true;
          ++part;
        } else if (framed && !outer_seen && five && std::abs(v[0] - (left - 5)) < 1e-6) {
          outer_seen = true;  // the outer frame lies outside the inner one by its nature
          starts_part = true;
          continue;
        }
        for (std::size_t k = 0; k + 3 < v.size(); k += 3) {
          segments.push_back({v[k], v[k + 1], v[k + 3], v[k + 4], part});
        }
      } else if (e.type == "LINE") {
        const auto a = DumpNumbers(e.f.at("start")), b = DumpNumbers(e.f.at("end"));
        segments.push_back({a[0], a[1], b[0], b[1], part});
      } else if (e.type == "TEXT" || e.type == "MTEXT") {
        const std::string& t = e.f.at("text");
        const auto at = DumpNumbers(e.f.at("insert"));
        const double h = std::stod(e.f.at("height"));
        const double turn = std::stod(e.f.at("rotation")) * M_PI / 180;
        const bool paragraph = e.type == "MTEXT";
        const Quad q = paragraph
                           ? ParagraphQuad(at[0], at[1], h, std::stod(e.f.at("width")), turn, t)
                           : TextQuad(at[0], at[1], h, std::stod(e.f.at("width")), turn,
                                      vb::Len(t));
        const bool plain = std::find(std::begin(kTitles), std::end(kTitles), t) !=
                               std::end(kTitles) ||
                           t.rfind("HFL=", 0) == 0 || t.rfind("Score Lvl.=", 0) == 0 ||
                           t.rfind("OFL=", 0) == 0 || t.rfind("RTL=", 0) == 0;
        labels.push_back({t, q, part, plain});
        for (const auto& c : q) inside(c[0], c[1], e.type + " \"" + t + "\"");
        if (t == "SECTIONAL ELEVATION") ++part;
      } else if (e.type == "INSERT") {
        ++part;
        starts_part = true;
        if (e.f.count("box") == 0) continue;
        const auto b = DumpNumbers(e.f.at("box"));
        const Quad q{{{b[0], b[1]}, {b[2], b[1]}, {b[2], b[3]}, {b[0], b[3]}}};
        blocks.push_back({e.f.at("name"), q, part, false});
        for (const auto& c : q) inside(c[0], c[1], "INSERT " + e.f.at("name"));
      } else {
        for (const auto& [x, y] : Points(e)) inside(x, y, e.type);
      }
    }
    EXPECT_TRUE(framed);
    EXPECT_TRUE(outer_seen);
    for (const Segment& s : segments) {
      inside(s.x1, s.y1, "line");
      inside(s.x2, s.y2, "line");
    }
    for (std::size_t i = 0; i < labels.size(); ++i) {
      const Label& a = labels[i];
      for (std::size_t j = i + 1; j < labels.size(); ++j) {
        EXPECT_FALSE(QuadsOverlap(a.quad, labels[j].quad))
            << "\"" << a.text << "\" over \"" << labels[j].text << "\"";
      }
      for (const Label& b : blocks) {
        EXPECT_FALSE(a.part != b.part && QuadsOverlap(a.quad, b.quad))
            << "\"" << a.text << "\" over the block " << b.text;
      }
      for (const Segment& s : segments) {
        if (s.part == a.part && !a.plain) continue;
        EXPECT_FALSE(SegmentCrossesQuad(s.x1, s.y1, s.x2, s.y2, a.quad))
            << "\"" << a.text << "\" over a line from (" << s.x1 << ", " << s.y1 << ") to ("
            << s.x2 << ", " << s.y2 << ")";
      }
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      for (std::size_t j = i + 1; j < blocks.size(); ++j) {
        EXPECT_FALSE(QuadsOverlap(blocks[i].quad, blocks[j].quad))
            << blocks[i].text << " over " << blocks[j].text;
      }
      for (const Segment& s : segments) {
        if (s.part == blocks[i].part) continue;
        EXPECT_FALSE(SegmentCrossesQuad(s.x1, s.y1, s.x2, s.y2, blocks[i].quad))
            << "the block " << blocks[i].text << " over a line from (" << s.x1 << ", " << s.y1
            << ") to (" << s.x2 << ", " << s.y2 << ")";
      }
    }
  }

  // The whole drawing, and the window of the outer frame with the notes beside it.
  static void Render(const fs::path& file, const std::string& png) {
    const std::string out = std::string(PONTIVO_DRAW_OUT_DIR) + "/end_to_end_" + png;
    auto r = RunChecker({"render", file.string(), out + ".png"});
    EXPECT_EQ(r.status, 0) << r.output;
    const auto& ctx = Ctx();
    r = RunChecker({"render", file.string(), out + "_frame.png", std::to_string(ctx.gPt2[0] - 12),
                    std::to_string(ctx.gPt2[1] - 12), std::to_string(ctx.gPt3[0] + 40),
                    std::to_string(ctx.gPt3[1] + 6)});
    EXPECT_EQ(r.status, 0) << r.output;
  }
};


class EachProject : public EndToEndTest, public ::testing::WithParamInterface<int> {};

TEST_P(EachProject, GivesACompleteDrawing) {
  PONTIVO_REQUIRE_EZDXF();
  const Project p = Projects().at(GetParam());
  const fs::path folder = folder_ / p.name;
  FrmData& f = Calculated(p, folder);
  const fs::path file = folder / "Pontivo.dxf";
  const auto template_layers = Layers(fs::path(PONTIVO_SOURCE_DATA_DIR) / "Pontiv.dxf");
  RunDraw(f);
  ASSERT_TRUE(fs::exists(file));
  const std::string layer = f.Txt("txtLayer").Text();
  EXPECT_EQ(layer, component_drawing::gCadLayer);
  const auto audit = RunChecker({"audit", file.string()});
  EXPECT_EQ(cad::test::Lines(audit.output).at(0), "errors 0 fixes 0") << audit.output;
  ExpectOnlyLayerOn(file, layer, template_layers);
  const std::string dump = Dump(file);
  ExpectCounts(Count(dump, layer, f), p);
  ExpectClearSheet(dump, layer);
  // Every paragraph text and table cell in lines that keep to its width, inside its cell and
  // the frame, in a CAD program that does not wrap too.
  const auto& ctx = Ctx();
  EXPECT_EQ(cad::test::TextFitFindings(file.string(), ctx.gPt2[0] - 5, ctx.gPt2[1] - 2,
                                       ctx.gPt3[0] + 5, ctx.gPt3[1] + 2),
            std::vector<std::string>{});
  // The same sheet view by view, with the dimensions' figures.
  for (const SheetFault& fault :
       CheckSheet(*component_drawing::gCadDoc, LastSheet(), /*level_zero_allowed=*/false)) {
    ADD_FAILURE() << fault.kind << ": " << fault.what;
  }
  // The drawing stays beside its pictures, to be looked at closer by hand.
  fs::copy_file(file, std::string(PONTIVO_DRAW_OUT_DIR) + "/end_to_end_" + p.name + ".dxf",
                fs::copy_options::overwrite_existing);
  Render(file, p.name);
  ASSERT_FALSE(viewer_.opened.empty());
  EXPECT_EQ(viewer_.opened.back(), "xdg-open " + file.string());
}

INSTANTIATE_TEST_SUITE_P(Projects, EachProject, ::testing::Range(0, 8),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(EndToEndTest::ProjectName(info.param));
                         });

// A second Draw after the engineer has drawn into Pontivo.dxf with another CAD program: the
// next layer with the same views, the first layer's entities as they were, the engineer's line
// still there.
TEST_F(EndToEndTest, SecondDrawKeepsTheFirstLayerAndTheEngineersEdit) {
  PONTIVO_REQUIRE_EZDXF();
  const Project p = Projects().front();
  const fs::path folder = folder_ / p.name;
  FrmData& f = Calculated(p, folder);
  const fs::path file = folder / "Pontivo.dxf";
  RunDraw(f);
  const std::string first = f.Txt("txtLayer").Text();
  const LayerCounts before = Count(Dump(file), first, f);

  const auto added = RunChecker({"add-line", file.string(), "Engineer", "-40", "95", "-20", "97"});
  ASSERT_EQ(added.status, 0) << added.output;
  const std::string engineers_line = Dump(file);
  ASSERT_NE(engineers_line.find("LINE|layer=Engineer|"), std::string::npos);
  const auto older = Layers(file);

  RunDraw(f);
  const std::string second = f.Txt("txtLayer").Text();
  EXPECT_NE(second, first);
  const auto audit = RunChecker({"audit", file.string()});
  EXPECT_EQ(cad::test::Lines(audit.output).at(0), "errors 0 fixes 0") << audit.output;
  const std::string dump = Dump(file);
  const LayerCounts again = Count(dump, second, f);
  ExpectCounts(again, p);
  EXPECT_EQ(again.entities, before.entities);
  EXPECT_EQ(Count(dump, first, f).lines, before.lines);
  // The engineer's line, unchanged, on its layer, which the run switched off like the others.
  int lines = 0;
  for (const Dumped& e : ParseDump(dump)) {
    if (e.type == "LINE" && e.f.at("layer") == "Engineer") {
      ++lines;
      EXPECT_EQ(DumpNumbers(e.f.at("start")), (std::vector<double>{-40, 95}));
      EXPECT_EQ(DumpNumbers(e.f.at("end")), (std::vector<double>{-20, 97}));
    }
  }
  EXPECT_EQ(lines, 1);
  ExpectOnlyLayerOn(file, second, older);
  EXPECT_EQ(viewer_.opened.size(), 2u);
}

}  // namespace
}  // namespace pontivo::arrangement_drawing::test
