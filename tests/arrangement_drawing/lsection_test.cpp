// The stream longitudinal section: drawn from the grid of the real gradient dialog, which loads
// the project's Data.vd1; the dialog is shown for its grid and unloaded in every case. Checked
// in the document model, and on a calculated project through Calculate and Draw, read back by
// ezdxf and rendered to PNG (build/tests/arrangement_drawing/lsection_*.png).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "arrangement_drawing/frame.h"
#include "design_input/frm_hgrade2.h"
#include "design_input/input_dialogs.h"
#include "design_input/placeholders.h"
#include "design_input/project_files.h"
#include "draw_fixture.h"
#include "platform/formkit/forms.h"

namespace pontivo::arrangement_drawing::test {
namespace {

namespace fk = formkit;
using cad::test::DumpNumbers;
using cad::test::ParseDump;
using cad::test::RunChecker;

constexpr const char* kSteep = "Nalla Bed Slope is Steep, please recheck values.....";
constexpr const char* kFlat = "Nalla Bed Slope is Flat, please recheck values.....";
constexpr const char* kName = "Minor bridge at Km 12/400";
// Stands for the dialog's own message on a damaged Data.vd1 (it names the file).
constexpr const char* kDamaged = "Data.vd1";

// Lowest level 98.76 (B = 97), highest 102.5 (T = 103, the half to the even neighbour);
// up-stream to 200, down-stream to 100: the table runs from -120 to -90, the title at -105.
// Gradient 1 : 103.09, no message.
const std::vector<Bed> kTypical = {
    {"200", "102.5", "0", "100"}, {"150", "101.2", "50", "99.5"}, {"100", "100.4", "100", "98.76"}};

struct Drawn {
  std::vector<const cad::Text*> texts;
  std::vector<const cad::MText*> mtexts;
  std::vector<const cad::LightWeightPolyline*> plines;
  int others = 0;
};

Drawn Collect(const cad::Block& space) {
  Drawn d;
  for (int i = 0; i < space.Count(); ++i) {
    const cad::Entity& e = space.Item(i);
    if (const auto* t = dynamic_cast<const cad::Text*>(&e)) {
      d.texts.push_back(t);
    } else if (const auto* m = dynamic_cast<const cad::MText*>(&e)) {
      d.mtexts.push_back(m);
    } else if (const auto* p = dynamic_cast<const cad::LightWeightPolyline*>(&e)) {
      d.plines.push_back(p);
    } else {
      ++d.others;
    }
  }
  return d;
}

const cad::Text* FindText(const Drawn& d, const std::string& text, double x, double y) {
  for (const cad::Text* t : d.texts) {
    if (t->TextString() == text && std::abs(t->InsertionPoint().x - x) < 1e-9 &&
        std::abs(t->InsertionPoint().y - y) < 1e-9) {
      return t;
    }
  }
  return nullptr;
}

class LSectionTest : public DialogsDrawTest {
 protected:
  static bool DialogLoaded() { return fk::Forms::Get<design_input::FrmHGrade2>().Loaded(); }

  int GradientShowings() {
    int n = 0;
    for (const auto& s : desk_.host().Shown()) {
      if (s.form == "frmHGrade2") {
        EXPECT_FALSE(s.modal);
        ++n;
      }
    }
    return n;
  }

  // The design window on the project folder, with Data.vd1 as given (none for nullopt).
  FrmData& Project(const std::optional<std::string>& vd1) {
    FrmData& f = fk::Forms::Get<FrmData>().Loaded() ? fk::Forms::Get<FrmData>() : Open();
    ProjectFolder(f);
    f.Txt("txtName").SetText(kName);
    fs::remove(folder_ / "Data.vd1");
    if (vd1) cad::test::PutBytes(folder_ / "Data.vd1", *vd1);
    return f;
  }
};

// Every point of the section's geometry lies at a real level: none at 0 and none at the
// sentinel of an empty level search.
void ExpectNoStrayLevels(const Drawn& d) {
  for (const cad::LightWeightPolyline* p : d.plines) {
    const auto& xy = p->Coordinates();
    for (std::size_t k = 1; k < xy.size(); k += 2) {
      EXPECT_NE(xy[k], 0) << "vertex at level 0";
      EXPECT_NE(xy[k], 31999) << "vertex at the sentinel level";
    }
  }
}

TEST_F(LSectionTest, TypicalSectionEntityByEntity) {
  FrmData& f = Project(Vd1(kTypical));
  cad::Block& space = InMemoryDrawing();
  Ctx().gPt2 = {-5, 80, 0};
  Ctx().gPt3 = {60, 110, 0};
  DrawStreamLSection(f);
  EXPECT_FALSE(DialogLoaded());
  EXPECT_EQ(GradientShowings(), 1);
  EXPECT_EQ(Ctx().gPtCount, 3);
  // The section lies where its figures put it; the extents that placed the frame stay.
  EXPECT_EQ(Ctx().gPt2, (std::array<double, 3>{-5, 80, 0}));
  EXPECT_EQ(Ctx().gPt3, (std::array<double, 3>{60, 110, 0}));

  const Drawn d = Collect(space);
  // 12 figures, 7 level labels (97 to 103), title and two scale texts; profile, 4 lines; MText.
  ASSERT_EQ(d.texts.size(), 12u + 7u + 3u);
  ASSERT_EQ(d.plines.size(), 5u);
  ASSERT_EQ(d.mtexts.size(), 1u);
  EXPECT_EQ(d.others, 0);
  ExpectNoStrayLevels(d);

  // The figures: a quarter turn, width 0.81, 0.1 right of their x; chainages at B - 2.3,
  // levels at B - 1.2.
  struct Fig {
    const char* text;
    double x;
    double y;
  };
  const Fig figures[] = {
      {"200.0", -120, 94.7}, {"102.500", -120, 95.8}, {"0.0", -100, 94.7},  {"100.000", -100, 95.8},
      {"150.0", -115, 94.7}, {"101.200", -115, 95.8}, {"50.0", -95, 94.7},  {"99.500", -95, 95.8},
      {"100.0", -110, 94.7}, {"100.400", -110, 95.8}, {"100.0", -90, 94.7}, {"98.760", -90, 95.8},
  };
  for (std::size_t i = 0; i < std::size(figures); ++i) {
    SCOPED_TRACE(figures[i].text);
    const cad::Text* t = d.texts[i];
    EXPECT_EQ(t->TextString(), figures[i].text);
    EXPECT_NEAR(t->InsertionPoint().x, figures[i].x + 0.1, 1e-9);
    EXPECT_NEAR(t->InsertionPoint().y, figures[i].y, 1e-9);
    EXPECT_NEAR(t->Rotation(), std::numbers::pi / 2, 1e-12);
    EXPECT_EQ(t->ScaleFactor(), 0.81);
    EXPECT_EQ(t->Height(), 0.2);
  }

  // The profile, colour 4: up-stream points, then down-stream points, in row order.
  EXPECT_EQ(d.plines[0]->Color(), 4);
  const std::vector<double> profile{-120, 102.5, -115, 101.2, -110, 100.4,
                                    -100, 100,   -95,  99.5,  -90,  98.76};
  ASSERT_EQ(d.plines[0]->Coordinates().size(), profile.size());
  for (std::size_t i = 0; i < profile.size(); ++i) {
    EXPECT_NEAR(d.plines[0]->Coordinates()[i], profile[i], 1e-9);
  }
  // Datum line, row divider, bottom line and level scale; no colour set.
  const std::vector<std::vector<double>> lines{{-120, 97, -90, 97},
                                               {-120, 95.69, -90, 95.69},
                                               {-120, 94.5, -90, 94.5},
                                               {-120, 97, -120, 103}};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto& xy = d.plines[i + 1]->Coordinates();
    ASSERT_EQ(xy.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(xy[k], lines[i][k], 1e-9);
    EXPECT_EQ(d.plines[i + 1]->Color(), cad::kColorByLayer);
  }
  // The level labels 97 to 103, whole numbers, 1 left of the scale, half a height down.
  for (int v = 97; v <= 103; ++v) {
    const cad::Text* t = FindText(d, std::to_string(v), -121, v - 0.1);
    ASSERT_NE(t, nullptr) << v;
    EXPECT_EQ(t->Rotation(), 0);
    EXPECT_EQ(t->ScaleFactor(), 1);
  }
  const cad::Text* title = FindText(d, "Nalla LSection", -105, 92.9);
  ASSERT_NE(title, nullptr);
  EXPECT_NEAR(title->Height(), 0.6, 1e-12);
  ASSERT_NE(FindText(d, "SCALE HOR 1:1000", -105, 92.2), nullptr);
  ASSERT_NE(FindText(d, "VER 1:100", -103.85, 97 - 5.18), nullptr);
  const cad::MText* name = d.mtexts[0];
  EXPECT_EQ(name->TextString(), std::string("Name of Work:") + kName);
  EXPECT_NEAR(name->InsertionPoint().x, -112, 1e-9);
  EXPECT_NEAR(name->InsertionPoint().y, 97 - 6.18, 1e-9);
  EXPECT_EQ(name->Width(), 14);

  // What the step leaves in the drawing context.
  EXPECT_EQ(Ctx().gPline.get(), d.plines[4]);
  EXPECT_EQ(Ctx().gTxt.get(), static_cast<const cad::TextBase*>(name));
  EXPECT_NEAR(Ctx().gInsPt[0], -112, 1e-9);
  EXPECT_NEAR(Ctx().gInsPt[1], 97 - 6.18, 1e-9);
}

// The cases of the section, each on a fresh drawing: what is drawn, which message the dialog's
// own gradient check gives, and that the dialog is gone afterwards.
TEST_F(LSectionTest, CasesDrawOrSkipAndAlwaysUnloadTheDialog) {
  struct Case {
    const char* name;
    std::optional<std::string> vd1;
    const char* message;             // the dialog's slope message, if any
    bool drawn;                      // the title and its block are there
    int profile_vertices;            // 0: no profile
    std::vector<std::string> texts;  // some texts that must be there
    std::vector<std::string> absent;
  };
  // clang-format off
  const Case cases[] = {
      {"no gradient file", std::nullopt, nullptr, false, 0, {}, {}},
      {"damaged gradient file", "G0002\r\n", kDamaged, false, 0, {}, {}},
      {"one data row", "G0003\r\n00001.0000,00100.0000,00101.0000,00000.0000,00100.0000,,,\r\n",
       nullptr, false, 0, {}, {}},
      // Gradient 1 : 0: steep. No level to draw at: nothing, not a section at level 31999.
      {"all levels zero", Vd1({{"100", "0", "0", "0"}, {"50", "0", "50", "0"}}), kSteep, false, 0,
       {}, {}},
      // The blank up-stream level of row 2 gives its text 0.000 but no vertex.
      {"missing level", Vd1({{"100", "101", "0", "100"}, {"50", "", "50", "99.8"}}), nullptr,
       true, 3, {"0.000", "101.000", "99.800", "98", "102"}, {"97", "103"}},
      {"flat", Vd1({{"100", "100.1", "0", "100"}, {"50", "100.05", "50", "100"}}), kFlat, true,
       4, {"100.100", "100.050", "99", "101"}, {}},
      // Chainages entered as -50: the up-stream one is labelled without its sign.
      {"negative chainages", Vd1({{"100", "101", "0", "100"}, {"-50", "100.5", "-50", "100.2"}}),
       nullptr, true, 4, {"50.0", "-50.0", "100.0"}, {}},
      // A mistyped level far above the others (the dialog finds the bed steep): the section is
      // drawn, but a scale of more than 32767 labels is not written.
      {"mistyped level", Vd1({{"100", "40000", "0", "100"}, {"50", "101.5", "50", "100"}}),
       kSteep, true, 4, {"40000.000", "101.500"}, {"99", "100", "101"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrmData& f = Project(c.vd1);
    const int showings = GradientShowings();
    cad::Block& space = InMemoryDrawing();
    if (c.message == kDamaged) {
      desk_.prompts().AnswerMsgBox();
    } else if (c.message != nullptr) {
      desk_.prompts().ExpectMsgBox(c.message);
    }
    DrawStreamLSection(f);
    EXPECT_EQ(desk_.prompts().Pending(), 0u);
    if (c.message == kDamaged) {
      EXPECT_NE(desk_.prompts().Messages().back().find(kDamaged), std::string::npos);
    }
    EXPECT_FALSE(DialogLoaded());
    EXPECT_EQ(GradientShowings(), showings + 1);

    const Drawn d = Collect(space);
    ExpectNoStrayLevels(d);
    bool titled = false;
    for (const cad::Text* t : d.texts) titled = titled || t->TextString() == "Nalla LSection";
    EXPECT_EQ(titled, c.drawn);
    EXPECT_EQ(d.mtexts.size(), c.drawn ? 1u : 0u);
    if (!c.drawn) {
      EXPECT_EQ(space.Count(), 0);
      continue;
    }
    int profiles = 0;
    for (const cad::LightWeightPolyline* p : d.plines) {
      if (p->Color() != 4) continue;
      ++profiles;
      EXPECT_EQ(p->NumberOfVertices(), static_cast<std::size_t>(c.profile_vertices));
    }
    EXPECT_EQ(profiles, c.profile_vertices > 0 ? 1 : 0);
    for (const std::string& text : c.texts) {
      bool found = false;
      for (const cad::Text* t : d.texts) found = found || t->TextString() == text;
      EXPECT_TRUE(found) << text;
    }
    for (const std::string& text : c.absent) {
      for (const cad::Text* t : d.texts) EXPECT_NE(t->TextString(), text);
    }
  }
}

// With no drawing connected every drawing call fails and is skipped: nothing escapes, and the
// dialog, loaded hidden before (as the design window's read of its result leaves it), is
// unloaded all the same.
TEST_F(LSectionTest, FailingDrawingCallsStillUnloadTheDialog) {
  FrmData& f = Project(Vd1(kTypical));
  fk::Forms::Get<design_input::FrmHGrade2>().Load();
  ASSERT_TRUE(DialogLoaded());
  component_drawing::gCadSpace = nullptr;
  EXPECT_NO_THROW(DrawStreamLSection(f));
  EXPECT_FALSE(DialogLoaded());
}

class LSectionProjectTest : public LSectionTest {
 protected:
  FrmData& Calculated(const std::optional<std::string>& vd1) {
    FrmData& f = DrawTest::Calculated();
    Project(vd1);
    f.Txt("txtMid").SetText("15");
    return f;
  }
};

// What the saved drawing holds of the section and the closing steps, read from ezdxf's dump:
// section titles, name-plate inserts, polyline vertices of the section (left of everything
// else), those of them at level 0 or 31000 and above, and vertices of any polyline at 31000
// and above.
struct SavedCounts {
  int titles = 0;
  int plates = 0;
  int section_vertices = 0;
  int section_stray = 0;
  int high = 0;
};

SavedCounts CountSaved(const std::vector<cad::test::Dumped>& entities) {
  SavedCounts n;
  for (const auto& e : entities) {
    if (e.type == "TEXT" && e.f.at("text") == "Nalla LSection") ++n.titles;
    if (e.type == "INSERT" && e.f.at("name") == kNamePlateBlock) ++n.plates;
    if (e.type != "LWPOLYLINE") continue;
    const auto v = DumpNumbers(e.f.at("v"));
    for (std::size_t k = 0; k + 1 < v.size(); k += 3) {
      const double level = v[k + 1];
      if (level >= 31000) ++n.high;
      if (e.f.at("color") != "4") continue;  // the stream bed, wherever the sheet put it
      ++n.section_vertices;
      if (level == 0 || level >= 31000) ++n.section_stray;
    }
  }
  return n;
}

// Calculate, then Draw, on a project with its gradient section: the section is in the saved
// drawing once, on the run's layer, where its chainages and levels put it; ezdxf reads it
// without a finding and renders the whole drawing.
TEST_F(LSectionProjectTest, CalculateAndDrawWithTheGradientSection) {
  FrmData& f = Calculated(Vd1(kTypical));
  RunDraw(f);
  EXPECT_FALSE(DialogLoaded());
  const std::string layer = f.Txt("txtLayer").Text();

  const std::string file = (folder_ / "Pontivo.dxf").string();
  ASSERT_TRUE(fs::exists(file));
  if (!cad::test::EzdxfAvailable()) GTEST_SKIP() << "ezdxf is not installed";
  const auto audit = RunChecker({"audit", file});
  EXPECT_EQ(cad::test::Lines(audit.output).at(0), "errors 0 fixes 0") << audit.output;
  int titles = 0, hor = 0, ver = 0, names = 0, profiles = 0, plates = 0, figures = 0;
  std::vector<double> title_at, profile_at;
  for (const auto& e : ParseDump(RunChecker({"dump", file}).output)) {
    if (e.type == "TEXT") {
      const std::string& t = e.f.at("text");
      const auto at = DumpNumbers(e.f.at("insert"));
      if (t == "Nalla LSection") {
        ++titles;
        EXPECT_EQ(e.f.at("layer"), layer);
        title_at = at;
        EXPECT_NEAR(std::stod(e.f.at("height")), 0.6, 1e-9);
      }
      if (t == "SCALE HOR 1:1000") ++hor;
      if (t == "VER 1:100") ++ver;
      if (t == "102.500" || t == "98.760") {
        ++figures;
        EXPECT_NEAR(std::stod(e.f.at("rotation")), 90, 1e-6);
        EXPECT_NEAR(std::stod(e.f.at("width")), 0.81, 1e-9);
      }
    }
    if (e.type == "MTEXT" && e.f.at("text") == std::string("Name of Work:") + kName &&
        std::stod(e.f.at("width")) == 14) {
      ++names;
    }
    if (e.type == "LWPOLYLINE" && e.f.at("color") == "4") {
      ++profiles;
      profile_at = DumpNumbers(e.f.at("v"));
      EXPECT_EQ(e.f.at("n"), "6");
    }
    if (e.type == "INSERT" && e.f.at("name") == kNamePlateBlock) ++plates;
  }
  EXPECT_EQ(titles, 1);
  EXPECT_EQ(hor, 1);
  EXPECT_EQ(ver, 1);
  EXPECT_EQ(names, 1);
  EXPECT_EQ(profiles, 1);
  EXPECT_EQ(figures, 2);
  EXPECT_EQ(plates, 1);
  // The section is moved to free space on the sheet as a whole: the title stands where it does
  // from the first bed point at (-120, 102.5), at (-105, 92.9).
  ASSERT_EQ(title_at.size(), 2u);
  ASSERT_GE(profile_at.size(), 2u);
  EXPECT_NEAR(title_at[0] - profile_at[0], -105 - -120, 1e-9);
  EXPECT_NEAR(title_at[1] - profile_at[1], 92.9 - 102.5, 1e-9);
  const std::string out = std::string(PONTIVO_DRAW_OUT_DIR) + "/lsection_project_typical";
  auto r = RunChecker({"render", file, out + ".png"});
  EXPECT_EQ(r.status, 0) << r.output;
  // The section alone: the table from -120 to -90, the levels 97 to 103, the title block below.
  r = RunChecker({"render", file, out + "_window.png", "-124", "89", "-86", "105"});
  EXPECT_EQ(r.status, 0) << r.output;
}

// The dialog's slope messages come up while the run loads it and the run goes on with the
// section; a point without its level leaves the profile out of that point, not down to level 0.
TEST_F(LSectionProjectTest, SlopeMessagesAndMissingLevelsDoNotBreakTheDraw) {
  struct Case {
    const char* name;
    std::vector<Bed> rows;
    const char* message;
    std::vector<std::string> window;  // x0, y0, x1, y1 of the rendered section
  };
  const Case cases[] = {
      {"steep",
       {{"100", "104", "0", "100"}, {"50", "102", "50", "100"}},
       kSteep,
       {"-114", "91", "-90", "107"}},
      {"flat",
       {{"100", "100.1", "0", "100"}, {"50", "100.05", "50", "100"}},
       kFlat,
       {"-114", "91", "-90", "103"}},
      {"missing_level",
       {{"100", "101", "0", "100"}, {"50", "", "50", "99.8"}},
       nullptr,
       {"-114", "90", "-90", "104"}},
  };
  FrmData& f = Calculated(std::nullopt);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Project(Vd1(c.rows));
    fs::remove(folder_ / "Pontivo.dxf");
    if (c.message != nullptr) desk_.prompts().ExpectMsgBox(c.message);
    RunDraw(f);
    EXPECT_EQ(desk_.prompts().Pending(), 0u);
    EXPECT_FALSE(DialogLoaded());
    const std::string file = (folder_ / "Pontivo.dxf").string();
    ASSERT_TRUE(fs::exists(file));
    if (!cad::test::EzdxfAvailable()) GTEST_SKIP() << "ezdxf is not installed";
    const auto audit = RunChecker({"audit", file});
    EXPECT_EQ(cad::test::Lines(audit.output).at(0), "errors 0 fixes 0") << audit.output;
    const SavedCounts n = CountSaved(ParseDump(RunChecker({"dump", file}).output));
    EXPECT_EQ(n.titles, 1);
    EXPECT_EQ(n.plates, 1);
    EXPECT_GT(n.section_vertices, 0);
    EXPECT_EQ(n.section_stray, 0);
    std::vector<std::string> args{
        "render", file, std::string(PONTIVO_DRAW_OUT_DIR) + "/lsection_" + c.name + ".png"};
    args.insert(args.end(), c.window.begin(), c.window.end());
    const auto r = RunChecker(args);
    EXPECT_EQ(r.status, 0) << r.output;
  }
}

// The run loads the gradient dialog, whose load works the gradient out again from Data.vd1
// (1 : 103.09 here): the design window's gradient stays as the engineer typed it, and so does
// every other text, caption and grid cell of the design window but the run's layer.
TEST_F(LSectionProjectTest, DrawLeavesTheTypedGradientAndEveryInput) {
  FrmData& f = Calculated(Vd1(kTypical));
  for (const char* typed : {"300", "400", "120.5"}) {
    SCOPED_TRACE(typed);
    f.Txt("txtGradent").SetText(typed);
    const auto before = Snapshot(f);
    RunDraw(f);
    EXPECT_FALSE(DialogLoaded());
    EXPECT_EQ(f.Txt("txtGradent").Text(), typed);
    // Only the layer the run drew on is written (a new one from the second Draw on).
    std::set<std::string> changed = Changed(before, Snapshot(f));
    changed.erase("txtLayer");
    EXPECT_EQ(changed, std::set<std::string>{});
  }
}

// Without a section of two rows (no file, one row) or without any level, the run draws no
// section and still ends with the name plate, the tables, the notes and the save.
TEST_F(LSectionProjectTest, DrawWithoutASectionStillClosesAndSaves) {
  const std::optional<std::string> files[] = {
      std::nullopt,
      "G0003\r\n00001.0000,00100.0000,00101.0000,00000.0000,00100.0000,,,\r\n",
      Vd1({{"100", "0", "0", "0"}, {"50", "0", "50", "0"}}),
  };
  FrmData& f = Calculated(std::nullopt);
  for (const auto& vd1 : files) {
    Project(vd1);
    fs::remove(folder_ / "Pontivo.dxf");
    if (vd1 && vd1->rfind("G0004", 0) == 0) desk_.prompts().ExpectMsgBox(kSteep);
    RunDraw(f);
    EXPECT_EQ(desk_.prompts().Pending(), 0u);
    EXPECT_FALSE(DialogLoaded());
    const std::string file = (folder_ / "Pontivo.dxf").string();
    ASSERT_TRUE(fs::exists(file));
    if (!cad::test::EzdxfAvailable()) GTEST_SKIP() << "ezdxf is not installed";
    const SavedCounts n = CountSaved(ParseDump(RunChecker({"dump", file}).output));
    EXPECT_EQ(n.titles, 0);
    EXPECT_EQ(n.plates, 1);
    EXPECT_EQ(n.high, 0);
  }
}

}  // namespace
}  // namespace pontivo::arrangement_drawing::test
