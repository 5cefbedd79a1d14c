#pragma once
// Projects nobody tuned the drawing to, generated from a seed: river sections of 15 to 150 m
// with bed levels from 50 to 600 m, high-level and submersible roads (0.3 to 2.5 m under the
// HFL), standard and new-standard designs, open foundations and rafts (aprons of 0 among them),
// box culverts of one to four cells, skews up to 35 degrees, PCC and RCC piers and walls, single
// spans, long sections that reach far beyond the bridge, short abutments and piers founded 8 to
// 10 m under the lowest ground. Each is typed into the design window as an engineer types it,
// calculated by its button and drawn by the Draw run (DrawGenerated), whatever the messages on
// the way say. The same seed gives the same project.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "arrangement_drawing/draw_run.h"
#include "component_drawing/cad_link.h"
#include "component_drawing/drawing_context.h"
#include "design_input/frm_data.h"
#include "design_input/project_files.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/grid.h"
#include "platform/formkit/prompts.h"
#include "platform/vb/number.h"

namespace pontivo::arrangement_drawing::test {

// The kinds the generator mixes; a seed picks one and then draws every size within its ranges.
enum class ProjectKind {
  kHighLevel,
  kSubmersible,
  kRaft,
  kBoxCulvert,
  kSingleSpan,
  kLongSection,
  kDeepFoundation,
  kShortAbutment,
};
inline constexpr int kProjectKinds = 8;

inline const char* KindName(ProjectKind k) {
  switch (k) {
    case ProjectKind::kHighLevel: return "high-level";
    case ProjectKind::kSubmersible: return "submersible";
    case ProjectKind::kRaft: return "raft";
    case ProjectKind::kBoxCulvert: return "box culvert";
    case ProjectKind::kSingleSpan: return "single span";
    case ProjectKind::kLongSection: return "long section";
    case ProjectKind::kDeepFoundation: return "deep foundation";
    case ProjectKind::kShortAbutment: return "short abutment";
  }
  return "?";
}

struct GeneratedProject {
  std::uint64_t seed = 0;
  ProjectKind kind = ProjectKind::kHighLevel;
  std::vector<std::pair<double, double>> ground;  // chainage, level
  double bed = 0;                                 // lowest ground level
  double hfl = 0;
  double catchment = 0;  // square miles
  bool new_type = false;
  bool raft = false;
  bool box = false;
  int cells = 0;
  bool submersible = false;
  double road_under_hfl = 0;  // submersible: road top this far under the HFL
  bool pcc = false;           // PCC piers
  bool rcc_walls = true;      // new standard: RCC (else PCC) return walls
  bool solid_return = true;   // standard: solid (else box) return
  bool ofl = false;
  double ofl_under_hfl = 0;
  int fixed_spans = 0;  // 0: the spans Calculate finds
  double fixed_span = 0;
  double skew = 0;
  double apron_u = 3, apron_d = 5;
  double deep = 0;  // piers founded this far under the lowest ground (0: as Calculate proposes)
  double centre = -1;  // the centre chainage typed (negative: the middle of the section)
  int box_size = -1;   // box culvert: the size option 0 (2 x 2) to 5 (7 x 7), and `cells` cells
                       // typed as the box page takes them (negative: the page as it opens)
  std::string name;

  // What WithFurtherChoices adds and TypeFurtherChoices types; the defaults are the window's.
  struct Further {
    bool given = false;
    bool mirror_left_to_right = true, mirror_up_to_down = true;
    std::array<double, 8> return_walls{5, 5, 4, 4, 5, 5, 4, 4};  // txtRW(0..7)
    bool railing = false;
    bool recalculate = false;    // "Re-Calculate Dis."
    bool weighted_area = true;
    bool fixed_area_constant = false;
    std::string area_constant;   // typed into the question; empty keeps the one shown
    std::string sbc = "10";      // return-wall SBC as typed or chosen
    bool unobstruction = true;
    bool long_section = false;   // chkLSect
    std::string layer = "Pontivo-000";
    int cad_application = 0;
    double box_road_level = 0;   // a submersible box's typed road level (0: not typed)
    std::string box_width, box_height;  // typed over the box page's sizes (empty: as it shows)
  } further;

  // What WithTypedReturnWalls adds and TypeProject types after the return type: the mirrors, the
  // walls typed into the boxes they leave open, and the cells of a box return as typed (empty
  // and 0 among them). Not given: the window's walls.
  struct Walls {
    bool given = false;
    bool mirror_left_to_right = true, mirror_up_to_down = true;
    std::array<std::string, 8> typed;  // txtRW(0..7)
    std::string cells, cell_height;    // txtNCell (not for a box culvert), txtHCell
  } walls;

  // One line that names the project and how to draw it again.
  std::string Describe() const {
    std::ostringstream o;
    o << "seed " << seed << " (" << KindName(kind) << ", " << (new_type ? "new" : "standard")
      << (box ? ", box " + std::to_string(cells) + " cells" : "") << (raft ? ", raft" : "")
      << (submersible ? ", submersible" : "") << (pcc ? ", PCC piers" : "")
      << ", section " << ground.front().first << ".." << ground.back().first << " m, bed " << bed
      << ", HFL " << hfl << ", skew " << skew;
    if (further.given) {
      o << (box_size >= 0 ? ", box size " + std::to_string(box_size) : "")
        << (further.box_road_level != 0 ? ", box road level typed" : "")
        << (further.mirror_left_to_right ? "" : ", no L/R mirror")
        << (further.mirror_up_to_down ? "" : ", no U/D mirror") << (further.railing ? ", railing" : "")
        << (further.recalculate ? ", re-calculate" : "")
        << (further.fixed_area_constant ? ", fixed constant " + further.area_constant : "")
        << ", SBC " << further.sbc;
    }
    if (walls.given) {
      o << ", walls";
      for (const std::string& w : walls.typed) o << " " << (w.empty() ? "\"\"" : w);
      o << (walls.mirror_left_to_right ? "" : ", no L/R mirror")
        << (walls.mirror_up_to_down ? "" : ", no U/D mirror") << ", cells \"" << walls.cells
        << "\" of height \"" << walls.cell_height << "\"";
    }
    o << ")";
    return o.str();
  }
};

namespace generated_detail {

inline std::string Text(double v, int decimals = 2) {
  std::ostringstream o;
  o.setf(std::ios::fixed);
  o.precision(decimals);
  o << v;
  std::string s = o.str();
  while (s.find('.') != std::string::npos && (s.back() == '0' || s.back() == '.')) {
    const bool dot = s.back() == '.';
    s.pop_back();
    if (dot) break;
  }
  return s;
}

}  // namespace generated_detail

inline GeneratedProject Generate(std::uint64_t seed) {
  std::mt19937_64 rng(seed * 0x9E3779B97F4A7C15ULL + 12345);
  auto uni = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
  auto pick = [&](int n) { return static_cast<int>(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
  auto chance = [&](double p) { return uni(0, 1) < p; };
  auto round2 = [](double v) { return std::round(v * 100) / 100; };

  GeneratedProject p;
  p.seed = seed;
  p.kind = static_cast<ProjectKind>(seed % kProjectKinds);
  const double width = std::round(uni(15, 150));
  p.bed = round2(uni(50, 600));
  const double depth = p.kind == ProjectKind::kShortAbutment ? uni(1.2, 2.2) : uni(2, 8);
  // Banks, a flat bed in the middle, a few points on each slope.
  const double bed_width = width * uni(0.2, 0.6);
  const double left_bank = (width - bed_width) / 2 * uni(0.6, 1.4);
  const double x_bed0 = std::round(std::min(left_bank, width - bed_width - 2));
  const double x_bed1 = std::round(x_bed0 + bed_width);
  const double top_l = round2(p.bed + depth * uni(0.9, 1.1));
  const double top_r = round2(p.bed + depth * uni(0.9, 1.1));
  p.ground.push_back({0, top_l});
  const int slope_points = pick(3);
  for (int i = 1; i <= slope_points; ++i) {
    const double t = static_cast<double>(i) / (slope_points + 1);
    p.ground.push_back({std::round(x_bed0 * t), round2(top_l + (p.bed - top_l) * t + uni(-0.2, 0.2))});
  }
  p.ground.push_back({x_bed0, p.bed});
  const int bed_points = pick(3);
  for (int i = 1; i <= bed_points; ++i) {
    const double x = std::round(x_bed0 + (x_bed1 - x_bed0) * i / (bed_points + 1));
    if (x > p.ground.back().first) p.ground.push_back({x, round2(p.bed + uni(0.05, 0.4))});
  }
  if (x_bed1 > p.ground.back().first) p.ground.push_back({x_bed1, p.bed});
  const double x_end = std::max(width, x_bed1 + 2);
  for (int i = 1; i <= slope_points; ++i) {
    const double t = static_cast<double>(i) / (slope_points + 1);
    const double x = std::round(x_bed1 + (x_end - x_bed1) * t);
    if (x > p.ground.back().first) {
      p.ground.push_back({x, round2(p.bed + (top_r - p.bed) * t + uni(-0.2, 0.2))});
    }
  }
  if (x_end > p.ground.back().first) p.ground.push_back({x_end, top_r});
  if (p.kind == ProjectKind::kLongSection) {
    // The typed section reaches well beyond the bridge on the right.
    p.ground.push_back({std::round(x_end + uni(30, 120)), round2(top_r + uni(0.5, 2))});
  }
  for (auto& g : p.ground) p.bed = std::min(p.bed, g.second);

  const double low_bank = std::min(top_l, top_r);
  p.hfl = round2(p.bed + (low_bank - p.bed) * uni(0.55, 0.9));
  p.catchment = round2(uni(0.3, 1.0) * std::pow(10.0, uni(0, 1.5)));
  p.new_type = chance(0.5);
  p.skew = chance(0.4) ? std::round(uni(0, 35)) : 0;
  p.pcc = chance(0.3);
  p.rcc_walls = chance(0.5);
  p.solid_return = chance(0.6);
  p.ofl = chance(0.2);
  p.ofl_under_hfl = round2(uni(0.2, 1.0));
  // The ordinary flood stays above the bed, which the calculation asks of it.
  p.ofl_under_hfl = std::min(p.ofl_under_hfl, round2((p.hfl - p.bed) * 0.8));
  p.raft = chance(0.2);
  switch (p.kind) {
    case ProjectKind::kSubmersible:
      p.submersible = true;
      p.road_under_hfl = round2(uni(0.3, 2.5));
      break;
    case ProjectKind::kRaft:
      p.raft = true;
      if (chance(0.5)) p.apron_u = 0;
      if (chance(0.5)) p.apron_d = 0;
      break;
    case ProjectKind::kBoxCulvert:
      p.box = true;
      p.cells = 1 + pick(4);
      p.raft = false;
      break;
    case ProjectKind::kSingleSpan:
      p.fixed_spans = 1;
      p.fixed_span = std::round(uni(6, 12));
      p.raft = false;
      break;
    case ProjectKind::kDeepFoundation:
      p.deep = uni(8, 10);
      p.raft = false;
      p.fixed_spans = 2 + pick(3);
      p.fixed_span = std::round(uni(6, 12));
      break;
    case ProjectKind::kShortAbutment:
      p.submersible = chance(0.6);
      p.road_under_hfl = round2(uni(0.3, 1.0));
      break;
    default:
      break;
  }
  p.name = "Minor bridge at Km " + std::to_string(seed % 97) + "/" + std::to_string(seed % 1000);
  return p;
}

// The project of the seed with the choices the generator leaves at the window's defaults drawn
// too, from a stream of their own, so that Generate gives every seed the project it always gave:
// the mirrors and the return walls they leave open, railing, "Re-Calculate Dis.", weighted area,
// a fixed area constant, the return-wall SBC, the drawing's layer and CAD program, the
// obstruction page's choice, and for a box culvert its size, typed sizes and, for a submersible
// one, its road level.
inline GeneratedProject WithFurtherChoices(std::uint64_t seed) {
  GeneratedProject p = Generate(seed);
  std::mt19937_64 rng(seed * 0xD1B54A32D192ED03ULL + 977);
  auto uni = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
  auto pick = [&](int n) { return static_cast<int>(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
  auto chance = [&](double q) { return uni(0, 1) < q; };
  using generated_detail::Text;
  GeneratedProject::Further& m = p.further;
  m.given = true;
  m.mirror_left_to_right = chance(0.6);
  m.mirror_up_to_down = chance(0.6);
  for (int k = 0; k < 8; ++k) {
    const bool length = k % 4 < 2;
    m.return_walls[static_cast<std::size_t>(k)] =
        std::round((length ? uni(3, 8) : uni(3, 6)) * 10) / 10;
  }
  m.railing = chance(0.5);
  m.recalculate = chance(0.4);
  m.weighted_area = chance(0.7);
  m.fixed_area_constant = chance(0.25);
  if (m.fixed_area_constant && chance(0.7)) m.area_constant = std::to_string(400 + pick(800));
  const char* sbcs[] = {"10", "15", "25", "20"};
  m.sbc = sbcs[pick(4)];
  m.unobstruction = chance(0.7);
  m.long_section = chance(0.3);
  if (chance(0.5)) m.layer = "Layer-" + std::to_string(seed % 1000);
  m.cad_application = pick(3);
  if (p.box) {
    p.box_size = pick(6);
    // Every other box culvert of the kind is submersible, with its road level typed.
    if ((seed / kProjectKinds) % 2 == 1) {
      p.submersible = true;
      p.road_under_hfl = std::round(uni(0.3, 2.5) * 100) / 100;
      m.box_road_level = p.hfl - p.road_under_hfl;
    }
    if (chance(0.3)) {
      m.box_width = Text(2 + pick(6) + 0.5 * pick(2));
      m.box_height = Text(2 + pick(6) + 0.5 * pick(2));
    }
  }
  return p;
}

// The project of the seed with return walls typed, from a stream of their own (Generate's
// project is the seed's as always): each mirror ticked or not, the walls typed into the boxes
// the mirrors leave open (some shorter than 3.6 m), and the cells and cell height of a box return
// as the engineer may leave them, empty or 0 among them.
inline GeneratedProject WithTypedReturnWalls(std::uint64_t seed) {
  GeneratedProject p = Generate(seed);
  std::mt19937_64 rng(seed * 0x94D049BB133111EBULL + 4242);
  auto uni = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
  auto pick = [&](int n) {
    return static_cast<int>(std::uniform_int_distribution<int>(0, n - 1)(rng));
  };
  using generated_detail::Text;
  GeneratedProject::Walls& w = p.walls;
  w.given = true;
  w.mirror_left_to_right = pick(2) == 0;
  w.mirror_up_to_down = pick(2) == 0;
  for (int k = 0; k < 8; ++k) {
    const bool length = k % 4 < 2;
    w.typed[static_cast<std::size_t>(k)] =
        Text(std::round((length ? uni(2.5, 8) : uni(2, 6)) * 10) / 10, 1);
  }
  const char* cells[] = {"", "0", "1", "2", "3"};
  w.cells = cells[pick(5)];
  const int height = pick(4);
  w.cell_height = height == 0 ? "" : height == 1 ? "0" : Text(std::round(uni(2, 5) * 10) / 10, 1);
  return p;
}

// The projects of a long run: `count_variable` of them (200 when unset) from seed
// `seed_variable` on (1000 when unset), both read from the environment.
struct LongRunSeeds {
  int count = 200;
  std::uint64_t first = 1000;
};
inline LongRunSeeds LongRunFrom(const char* count_variable, const char* seed_variable) {
  LongRunSeeds run;
  if (const char* text = std::getenv(count_variable)) run.count = std::atoi(text);
  if (const char* text = std::getenv(seed_variable)) run.first = std::strtoull(text, nullptr, 10);
  return run;
}

// Answers every prompt as a hurried engineer does: OK, No to a question, nothing typed.
class AnyAnswerPrompts : public formkit::Prompts {
 public:
  AnyAnswerPrompts() : previous_(formkit::InstallPrompts(this)) {}
  ~AnyAnswerPrompts() override { formkit::InstallPrompts(previous_); }
  AnyAnswerPrompts(const AnyAnswerPrompts&) = delete;
  AnyAnswerPrompts& operator=(const AnyAnswerPrompts&) = delete;

  formkit::Answer Message(const formkit::MessageRequest& r) override {
    messages.push_back(r.text);
    return r.buttons == formkit::MsgButtons::kOk ? formkit::Answer::kOk : formkit::Answer::kNo;
  }
  // The answers typed into input boxes, in turn; nothing once they are used up.
  std::string Input(const formkit::InputRequest&) override {
    return next_input_ < inputs.size() ? inputs[next_input_++] : "";
  }
  std::string OpenFile(const formkit::FileRequest&) override { return ""; }
  std::string SaveFile(const formkit::FileRequest&) override { return ""; }
  std::string PickFolder(const std::string&, const std::string&) override { return ""; }
  void ShellOpen(const std::string&) override {}

  std::vector<std::string> messages;
  std::vector<std::string> inputs;

 private:
  formkit::Prompts* previous_;
  std::size_t next_input_ = 0;
};

// Types the ground points into a section grid.
inline void TypeSection(formkit::FlexGrid& g, const std::vector<std::pair<double, double>>& pts) {
  g.SetRows(static_cast<int>(pts.size()) + 1);
  int r = 1;
  for (const auto& [x, y] : pts) {
    g.SetTextMatrix(r, 0, std::to_string(r));
    g.SetTextMatrix(r, 1, generated_detail::Text(x));
    g.SetTextMatrix(r, 2, generated_detail::Text(y));
    ++r;
  }
}

// The stream bed around the site as the gradient window keeps it in Data.vd1: three pairs of
// bed points falling with the stream from the project's bed. Written as the gradient window's
// "&Cal" writes it, the file is the design window's own (it must be loaded): its Save takes the
// folder for the project's.
inline void WriteGeneratedGradient(const GeneratedProject& p, const std::filesystem::path& folder) {
  using design_input::GradientRow;
  std::vector<GradientRow> rows;
  for (int i = 1; i <= 3; ++i) {
    const double d = 60.0 * i;
    rows.push_back(GradientRow{std::to_string(i), generated_detail::Text(d),
                               generated_detail::Text(p.bed + 0.5 * i), generated_detail::Text(d),
                               generated_detail::Text(p.bed - 0.5 * i), "", ""});
  }
  const std::string text = design_input::GradientFileText(rows);
  std::ofstream(folder / design_input::kVd1File, std::ios::binary) << text;
  formkit::Forms::Get<design_input::FrmData>().Record().RecordOwnWrite(
      folder / design_input::kVd1File, text);
}

// Ticks the mirrors as given and types the walls into the boxes they leave open.
inline void TypeMirrorsAndWalls(design_input::FrmData& f, bool left_to_right, bool up_to_down,
                                const std::array<std::string, 8>& walls) {
  f.Chk("chkMirLtoR").SetValue(left_to_right ? 1 : 0);
  f.Chk("chkMirUtoD").SetValue(up_to_down ? 1 : 0);
  for (int k = 0; k < 8; ++k) {
    auto& box = f.Txt("txtRW", k);
    if (box.Enabled()) box.SetText(walls[static_cast<std::size_t>(k)]);
  }
}

// The design window of the project, typed in as the engineer types it (the window must be
// shown).
inline void TypeProject(design_input::FrmData& f, const GeneratedProject& p,
                        const std::filesystem::path& folder) {
  using generated_detail::Text;
  TypeSection(f.Grid("MSFG1", 0), p.ground);
  f.Txt("txtCo", 0).SetText("0.035");
  f.Txt("txtCatchment").SetText(Text(p.catchment));
  f.Txt("txtHFL").SetText(Text(p.hfl));
  f.Txt("txtProjDir").SetText(folder.string() + "/");
  f.Txt("txtName").SetText(p.name);
  f.Txt("txtMid").SetText(Text(std::round((p.ground.front().first + p.ground.back().first) / 2)));
  if (p.kind == ProjectKind::kLongSection) {
    // The bridge stands over the river, not over the middle of the typed section.
    double lo = 1e9, hi = -1e9;
    for (const auto& g : p.ground) {
      if (g.second <= p.hfl) {
        lo = std::min(lo, g.first);
        hi = std::max(hi, g.first);
      }
    }
    if (lo <= hi) f.Txt("txtMid").SetText(Text(std::round((lo + hi) / 2)));
  }
  f.Chk("chkNew").SetValue(p.new_type ? 1 : 0);
  if (p.raft) f.Opt("optRaft", 1).SetValue(true);
  f.Txt("txtApnU").SetText(Text(p.apron_u));
  f.Txt("txtApnD").SetText(Text(p.apron_d));
  f.Txt("txtSkew").SetText(Text(p.skew));
  if (p.box) {
    f.Chk("chkBoxCell").SetValue(1);
    f.Txt("txtNCell").SetText(std::to_string(p.cells));
    if (p.box_size >= 0) {
      f.Opt("optBoxCell", std::clamp(p.cells - 1, 0, 3)).SetValue(true);
      f.Opt("optBoxSize", p.box_size).SetValue(true);
      f.Txt("txtBoxCellNo").SetText(std::to_string(p.cells));
    }
  }
  if (p.centre >= 0) f.Txt("txtMid").SetText(Text(p.centre));
  if (p.submersible) {
    f.Opt("optSubmurge", 1).SetValue(true);
    f.Txt("txtRTL").SetText(Text(p.hfl - p.road_under_hfl));
  }
  f.Chk("chkPCC").SetValue(p.pcc ? 1 : 0);
  f.Opt("optRet", p.rcc_walls ? 0 : 1).SetValue(true);
  f.Opt("optReturn", p.solid_return ? 0 : 1).SetValue(true);
  if (p.walls.given) {
    TypeMirrorsAndWalls(f, p.walls.mirror_left_to_right, p.walls.mirror_up_to_down, p.walls.typed);
    if (!p.box) f.Txt("txtNCell").SetText(p.walls.cells);
    f.Txt("txtHCell").SetText(p.walls.cell_height);
  }
  if (p.ofl) {
    f.Chk("chkOFL").SetValue(1);
    f.Txt("txtOFL").SetText(Text(p.hfl - p.ofl_under_hfl));
  }
  if (p.fixed_spans > 0) {
    f.Chk("chkFix", 0).SetValue(1);
    f.Txt("txtNos", 1).SetText(std::to_string(p.fixed_spans));
    f.Txt("txtSpanDist").SetText(Text(p.fixed_span));
  }
}

// Types what WithFurtherChoices added, after TypeProject (a box culvert's size TypeProject types
// itself, and a submersible box's road level for the bridge too); the area-constant question is
// answered through `prompts`.
inline void TypeFurtherChoices(design_input::FrmData& f, const GeneratedProject& p,
                               AnyAnswerPrompts& prompts) {
  using generated_detail::Text;
  const GeneratedProject::Further& m = p.further;
  if (!m.given) return;
  std::array<std::string, 8> walls;
  for (std::size_t k = 0; k < walls.size(); ++k) walls[k] = Text(m.return_walls[k]);
  TypeMirrorsAndWalls(f, m.mirror_left_to_right, m.mirror_up_to_down, walls);
  f.Chk("chkRailing").SetValue(m.railing ? 1 : 0);
  f.Chk("chkCheck").SetValue(m.recalculate ? 1 : 0);
  f.Chk("chkWArea").SetValue(m.weighted_area ? 1 : 0);
  if (m.fixed_area_constant) prompts.inputs.push_back(m.area_constant);
  f.Chk("chkFixAC").SetValue(m.fixed_area_constant ? 1 : 0);
  f.Cbo("cboSBC").SetText(m.sbc);
  f.Chk("chkObst").SetValue(m.unobstruction ? 1 : 0);
  f.Chk("chkLSect").SetValue(m.long_section ? 1 : 0);
  f.Txt("txtLayer").SetText(m.layer);
  f.Cbo("cmbApplication").SetListIndex(m.cad_application);
  if (m.box_road_level != 0) f.Txt("txtBoxRTL").SetText(Text(m.box_road_level));
  if (!m.box_width.empty()) f.Txt("txtBoxCellHht").SetText(m.box_width);
  if (!m.box_height.empty()) f.Txt("txtBoxCellHgt2").SetText(m.box_height);
}

// The lowest level the project typed or its calculation gave: the drawing may stand at 0 only
// when this is 0.
inline bool HasLevelZero(const GeneratedProject& p) {
  for (const auto& g : p.ground) {
    if (g.second == 0) return true;
  }
  return false;
}

// Opens the design window, types the project, calculates it (for a deep foundation twice: the
// second time with the piers' founding levels typed deep under the lowest ground) and draws it
// into Pontivo.dxf of the folder. The drawing stays in memory (component_drawing::gCadDoc).
// `also_typed`, when given, types what the project does not say before Calculate. Returns the
// messages shown on the way.
inline std::vector<std::string> DrawGenerated(
    const GeneratedProject& p, const std::filesystem::path& folder,
    void (*also_typed)(design_input::FrmData&) = nullptr) {
  std::filesystem::create_directories(folder);
  AnyAnswerPrompts prompts;
  auto& f = formkit::Forms::Get<design_input::FrmData>();
  f.Show(formkit::ShowMode::kModeless);
  WriteGeneratedGradient(p, folder);
  TypeProject(f, p, folder);
  if (also_typed != nullptr) also_typed(f);
  f.Cmd("cmdCal").Click();
  if (p.deep > 0) {
    auto& g = f.Grid("MSFG3");
    for (int r = 3; r < g.Rows(); ++r) {
      g.SetTextMatrix(r, 3, generated_detail::Text(p.bed - p.deep));
    }
    f.Cmd("cmdCal").Click();
  }
  if (f.Cmd("cmdDraw").Enabled()) RunDraw(f);
  return prompts.messages;
}

}  // namespace pontivo::arrangement_drawing::test
