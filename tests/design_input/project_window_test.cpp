// Saving the design window into a project folder and loading it back: the round trip of every
// kind of input against the golden project under data/project/golden, the failures that stop a
// save or a load (and leave the files as they were), and the mended behaviours: the lane
// standard kept as item 0071, no additional-discharge questions while loading, the catchment
// rule run once at the end of a load, and the gradient dialog's grid kept to its own project.
//
// The option rules are replaced by no-ops (or by small stand-ins of the rule under test) before
// a project is loaded, so that these tests see what the files put into the controls; the rules
// themselves are tested with the rules.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <new>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "design_input/frm_open.h"
#include "design_input/placeholders.h"
#include "design_input/project_files.h"
#include "design_input/project_read.h"
#include "frm_data_fixture.h"
#include "platform/formkit/host.h"
#include "platform/textfile/textfile.h"
#include "platform/vb/number.h"
#include "save_run.h"
#include "stopped_save.h"
#include "support/control_watch.h"
#include "support/cursor_watch.h"
#include "support/file_bytes.h"

namespace pontivo::design_input::test {
namespace {

namespace fs = std::filesystem;

constexpr int kNo = fk::kNoIndex;
const char* const kProjectFiles[] = {"Data.vpd", "Data.vd1", "Data.vd2", "Data.vd3", "Data.vd4"};

fs::path FixtureDir() {
  return fs::path(PONTIVO_TEST_DATA_DIR).parent_path() / "design_input" / "data" / "project";
}
fs::path GoldenDir() { return FixtureDir() / "golden"; }
fs::path ShippedTemplate() {
  return fs::path(PONTIVO_TEST_DATA_DIR).parent_path().parent_path() / "data" / "Pontiv.dxf";
}

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void PutBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

using pontivo::test::FolderBytes;

// A gradient dialog with the grid of the real one, loading Data.vd1 of ProjDir through the
// project files' reader at every load, as the dialog does (without its calculation).
class FakeGradientDialog : public fk::Form {
 public:
  FakeGradientDialog() : Form("frmHGrade2") {}

 private:
  void Build() override {
    Add<fk::FlexGrid>("MSFG").SetRows(3).SetCols(7).SetFixedRows(2).SetFixedCols(1);
    Add<fk::TextBox>("txtGrade");
  }
  void FormLoad() override {
    auto& grid = Grid("MSFG");
    grid.SetTextMatrix(2, 0, "1");
    const fs::path vd1 = fs::path(ProjDir()) / "Data.vd1";
    if (!fs::exists(vd1)) return;
    const GradientSection s =
        ReadGradientFile(textfile::SplitLines(ReadProjectFileText(vd1)), vd1.string());
    grid.SetRows(s.rows);
    for (std::size_t r = 0; r < s.data.size(); ++r) {
      for (int c = 0; c < 7; ++c) {
        grid.SetTextMatrix(static_cast<int>(r) + 2, c, s.data[r][static_cast<std::size_t>(c)]);
      }
    }
  }
};

FakeGradientDialog& Gradient() { return fk::Forms::Get<FakeGradientDialog>(); }

std::vector<GradientRow> GradientRows() {
  auto& grid = Gradient().Grid("MSFG");
  std::vector<GradientRow> rows;
  for (int r = 2; r < grid.Rows(); ++r) {
    GradientRow row;
    for (int c = 0; c < 7; ++c) row[static_cast<std::size_t>(c)] = grid.TextMatrix(r, c);
    rows.push_back(row);
  }
  return rows;
}

void SetGradientRows(const std::vector<GradientRow>& rows) {
  auto& grid = Gradient().Grid("MSFG");
  grid.SetRows(static_cast<int>(rows.size()) + 2);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (int c = 0; c < 7; ++c) {
      grid.SetTextMatrix(static_cast<int>(r) + 2, c, rows[r][static_cast<std::size_t>(c)]);
    }
  }
}

const std::vector<GradientRow> kGradient = {{"1", "100", "101", "0", "100", "1", "0.01"},
                                            {"2", "75", "100.8", "25", "100", "0.8", "0.008"},
                                            {"3", "50", "100.6", "50", "100", "0.6", "0.006"}};

// ---- Every kind of input ----------------------------------------------------------------------

enum class Kind { kText, kCaption, kList, kCheck, kOption, kAreaGrid };

struct Input {
  const char* name;
  int index;
  Kind kind;
  const char* value;  // text, caption, list index or check value; options: the member selected;
                      // area grids: the cells of the rows after the heading, each followed by ","
};

// One value for every stored input, none of them the window's default.
const std::vector<Input>& EveryInput() {
  static const std::vector<Input> inputs = {
      {"txtName", kNo, Kind::kText, "Minor bridge \xE2\x80\x93 Nala at Km 12/400"},
      {"txtCatchment", kNo, Kind::kText, "1234.56"},
      {"cboFormula", kNo, Kind::kList, "2"},
      {"txtSiltFactor", kNo, Kind::kText, "1.5"},
      {"txtNos", 1, Kind::kText, "3"},
      {"txtSpanDist", kNo, Kind::kText, "8.5"},
      {"chkFix", 0, Kind::kCheck, "1"},
      {"optSubmurge", 1, Kind::kOption, ""},
      {"txtRTL", kNo, Kind::kText, "101.25"},
      {"cboBridgeLane", kNo, Kind::kList, "1"},
      {"txtSBC", kNo, Kind::kText, "25"},
      {"cboStrata", kNo, Kind::kList, "2"},
      {"txtWearCrse", kNo, Kind::kText, "0.065"},
      {"chkGL", kNo, Kind::kCheck, "1"},
      {"txtVClr", 0, Kind::kText, "1.2"},
      {"chkVClr", kNo, Kind::kCheck, "1"},
      {"txtVClr", 1, Kind::kText, "1.5"},
      {"txtAfflux", kNo, Kind::kText, "0.25"},
      {"optupd", 1, Kind::kOption, ""},
      {"txtDist", kNo, Kind::kText, "12.5"},
      {"chkOFL", kNo, Kind::kCheck, "1"},
      {"txtHFL", kNo, Kind::kText, "100.75"},
      {"txtOFL", kNo, Kind::kText, "99.5"},
      {"chkAddDis", kNo, Kind::kCheck, "1"},
      {"lblForDischarge", 2, Kind::kCaption, "12.5"},
      {"lblForDischarge", 3, Kind::kCaption, "112.5"},
      {"txtAddDis", kNo, Kind::kText, "from the side drain"},
      {"optRaft", 1, Kind::kOption, ""},
      {"txtRaftThk", kNo, Kind::kText, "0.4"},
      {"txtCutoffDep", kNo, Kind::kText, "2.5"},
      {"txtCutWallThk", kNo, Kind::kText, "0.45"},
      {"txtApnU", kNo, Kind::kText, "3.5"},
      {"txtApnD", kNo, Kind::kText, "5.5"},
      {"txtSkew", kNo, Kind::kText, "15"},
      {"chkScore", kNo, Kind::kCheck, "0"},
      {"txtCo", 0, Kind::kText, "0.03"},
      {"txtCo", 1, Kind::kText, "0.033"},
      {"txtCo", 2, Kind::kText, "0.04"},
      {"txtCo", 3, Kind::kText, "0.045"},
      {"lblScore", kNo, Kind::kCaption, "2.345"},
      {"txtAScore", kNo, Kind::kText, "1.27"},
      {"txtPScore", kNo, Kind::kText, "2.1"},
      {"optReturn", 1, Kind::kOption, ""},
      {"txtRW", 0, Kind::kText, "6"},
      {"txtRW", 1, Kind::kText, "6.5"},
      {"txtRW", 2, Kind::kText, "4.2"},
      {"txtRW", 3, Kind::kText, "4.5"},
      {"txtRW", 4, Kind::kText, "7"},
      {"txtRW", 5, Kind::kText, "7.5"},
      {"txtRW", 6, Kind::kText, "5.2"},
      {"txtRW", 7, Kind::kText, "5.5"},
      {"txtNCell", kNo, Kind::kText, "2"},
      {"txtHCell", kNo, Kind::kText, "1.5"},
      {"chkD1D2", kNo, Kind::kCheck, "0"},
      {"txtMid", kNo, Kind::kText, "12.4"},
      {"txtDmC", kNo, Kind::kText, "3"},
      {"chkSkew", kNo, Kind::kCheck, "1"},
      {"txtC", kNo, Kind::kText, "1500"},
      {"txtGradent", kNo, Kind::kText, "250"},
      {"lblBW", kNo, Kind::kCaption, "9.75"},
      {"lblOW", kNo, Kind::kCaption, "10.45"},
      {"cmbArea", kNo, Kind::kList, "2"},
      {"chkNew", kNo, Kind::kCheck, "0"},
      {"chkBoxCell", kNo, Kind::kCheck, "1"},
      {"optBoxCell", 2, Kind::kOption, ""},
      {"optBoxSize", 4, Kind::kOption, ""},
      {"txtBoxCellNo", kNo, Kind::kText, "3"},
      {"txtBoxCellHht", kNo, Kind::kText, "5.5"},
      {"txtBoxCellHgt2", kNo, Kind::kText, "4"},
      {"txtBoxRTL", kNo, Kind::kText, "99.85"},
      {"chkPCC", kNo, Kind::kCheck, "1"},
      {"optRet", 1, Kind::kOption, ""},
      {"chkCheck", kNo, Kind::kCheck, "1"},
      {"cboSBC", kNo, Kind::kText, "20"},
      {"chkMirLtoR", kNo, Kind::kCheck, "0"},
      {"chkMirUtoD", kNo, Kind::kCheck, "0"},
      {"chkRailing", kNo, Kind::kCheck, "1"},
      {"chkFixAC", kNo, Kind::kCheck, "1"},
      {"lblConst", kNo, Kind::kCaption, "1250"},
      {"chkWArea", kNo, Kind::kCheck, "0"},
      {"chkLSect", kNo, Kind::kCheck, "1"},
      {"txtLayer", kNo, Kind::kText, "Deck-2"},
      {"cmbApplication", kNo, Kind::kList, "2"},
      {"chkObst", kNo, Kind::kCheck, "0"},
      {"MSFGO", kNo, Kind::kAreaGrid, "1,Span-1,25.00,2,Span-2,44.13,,Total,69.13,"},
      {"MSFGO1", kNo, Kind::kAreaGrid, "1,Span-1,12.50,,Total,12.50,"},
      {"MSFGO2", kNo, Kind::kAreaGrid,
       "1,Left Abutment,3.25,2,Right Abutment,2.50,3,Pier-1,1.75,,Total,7.50,"},
      {"MSFGO3", kNo, Kind::kAreaGrid, "1,Abtmt LS,,,Abtmt RS,,,Pier,,"},
      {"lblTotArea", kNo, Kind::kCaption, "80.5"},
      {"lblOArea", 0, Kind::kCaption, "40"},
      {"lblOArea", 1, Kind::kCaption, "40.5"},
      {"lblOArea", 2, Kind::kCaption, "49.69"},
      {"lblOArea", 3, Kind::kCaption, "0.123"},
      {"lblOArea", 10, Kind::kCaption, "10"},
      {"lblOArea", 11, Kind::kCaption, "12.5"},
      {"lblOArea", 12, Kind::kCaption, "44.44"},
      {"lblOArea", 13, Kind::kCaption, "0.05"},
      {"chkNala", kNo, Kind::kCheck, "0"},
  };
  return inputs;
}

// Section points: the entry row alone (grid 1), a row left empty (grid 2), a single point
// (grid 3) and values that do not fit the fixed width (grid 4).
const SectionGrids& EverySection() {
  static const SectionGrids grids = {{
      {{"1", "0", "101.5"}, {"2", "5", "100.25"}, {"3", "12.5", "99.875"}},
      {{"1", "", ""}},
      {{"1", "15", "99.5"}, {"2", "", ""}},
      {{"1", "20", "100"}},
      {{"1", "-12.5", "101.5"}, {"2", "0", "100.25"}, {"3", "123456.5", "-12345.25"}},
  }};
  return grids;
}

void FillEveryInput(FrmData& f) {
  for (const Input& in : EveryInput()) {
    switch (in.kind) {
      case Kind::kText:
        f.Ctl(in.name, in.index).SetText(in.value);
        break;
      case Kind::kCaption:
        f.Ctl(in.name, in.index).SetCaption(in.value);
        break;
      case Kind::kList:
        f.Cbo(in.name, in.index).SetListIndex(std::stoi(in.value));
        break;
      case Kind::kCheck:
        f.Chk(in.name, in.index).SetValue(std::stoi(in.value));
        break;
      case Kind::kOption:
        f.Opt(in.name, in.index).SetValue(true);
        break;
      case Kind::kAreaGrid: {
        const auto rows = ReadAreaGridItem(in.value);
        ASSERT_TRUE(rows.has_value()) << in.name;
        auto& grid = f.Grid(in.name);
        grid.SetRows(static_cast<int>(rows->size()) + 1);
        for (std::size_t r = 0; r < rows->size(); ++r) {
          for (int c = 0; c < 3; ++c) {
            grid.SetTextMatrix(static_cast<int>(r) + 1, c, (*rows)[r][static_cast<std::size_t>(c)]);
          }
        }
        break;
      }
    }
  }
  for (int g = 0; g < 5; ++g) {
    const SectionGrid& rows = EverySection()[static_cast<std::size_t>(g)];
    auto& grid = f.Grid("MSFG1", g);
    grid.SetRows(static_cast<int>(rows.size()) + 1);
    for (std::size_t r = 0; r < rows.size(); ++r) {
      for (int c = 0; c < 3; ++c) {
        grid.SetTextMatrix(static_cast<int>(r) + 1, c, rows[r][static_cast<std::size_t>(c)]);
      }
    }
  }
  // A single span: the two abutment rows.
  auto& foundation = f.Grid("MSFG3");
  foundation.SetRows(3);
  foundation.SetTextMatrix(1, 3, "95.50");
  foundation.SetTextMatrix(2, 3, "95.125");
  f.Rtb("rtbRes").SetText("HYDRAULIC CALCULATION\r\nQ = 112.5 m\xC2\xB3/s\r\n\r\nEnd of report");
}

// What the engineer sees of every stored input, grid cell and the report.
std::map<std::string, std::string> StoredState(FrmData& f) {
  std::map<std::string, std::string> state;
  for (const Input& in : EveryInput()) {
    const std::string key = f.Ctl(in.name, in.index).FullName();
    switch (in.kind) {
      case Kind::kText:
        state[key] = f.Ctl(in.name, in.index).Text();
        break;
      case Kind::kCaption:
        state[key] = f.Ctl(in.name, in.index).Caption();
        break;
      case Kind::kList:
        state[key] = std::to_string(f.Cbo(in.name, in.index).ListIndex());
        break;
      case Kind::kCheck:
        state[key] = std::to_string(f.Chk(in.name, in.index).Value());
        break;
      case Kind::kOption:
        for (int i = 0; f.Has(in.name, i); ++i) {
          state[std::string(in.name) + "(" + std::to_string(i) + ")"] =
              f.Opt(in.name, i).Value() ? "selected" : "";
        }
        break;
      case Kind::kAreaGrid: {
        auto& grid = f.Grid(in.name);
        std::string cells = std::to_string(grid.Rows()) + " rows:";
        for (int r = 1; r < grid.Rows(); ++r) {
          for (int c = 0; c < 3; ++c) cells += grid.TextMatrix(r, c) + ",";
        }
        state[key] = cells;
        break;
      }
    }
  }
  for (int g = 0; g < 5; ++g) {
    auto& grid = f.Grid("MSFG1", g);
    state["MSFG1(" + std::to_string(g) + ").Rows"] = std::to_string(grid.Rows());
    for (int r = 1; r < grid.Rows(); ++r) {
      for (int c = 0; c < 3; ++c) {
        state["MSFG1(" + std::to_string(g) + ")[" + std::to_string(r) + "," + std::to_string(c) +
              "]"] = grid.TextMatrix(r, c);
      }
    }
  }
  auto& foundation = f.Grid("MSFG3");
  state["MSFG3.Rows"] = std::to_string(foundation.Rows());
  for (int r = 1; r < foundation.Rows(); ++r) {
    state["MSFG3[" + std::to_string(r) + ",3]"] = foundation.TextMatrix(r, 3);
  }
  state["rtbRes"] = f.Rtb("rtbRes").Text();
  return state;
}

// The option rules of the window (and the catchment rule and the return walls' rule), replaced
// by no-ops.
void NeutralRules(FrmData& f) {
  for (const char* name : {"chkNew", "chkBoxCell", "chkOFL", "chkVClr", "chkAddDis", "chkFixAC",
                           "chkMirLtoR", "chkMirUtoD", "cboBridgeLane", "cboFormula", "cmbArea",
                           "optSubmurge", "optRaft", "optReturn", "optBoxCell", "optBoxSize"}) {
    f.OnClick(name, [] {});
  }
  for (const char* name : {"cboBridgeLane", "txtCatchment", "txtRW", "txtNCell", "txtHCell"}) {
    f.OnChange(name, [] {});
  }
}

// The lane-list part of the new-standard rule, in place of the no-op.
void LaneListRule(FrmData& f) {
  f.OnClick("chkNew", [&f] {
    auto& lanes = f.Cbo("cboBridgeLane");
    lanes.Clear();
    if (f.Chk("chkNew").Value() == 1) {
      for (const char* lane : {"7.5", "10", "11"}) lanes.AddItem(lane);
    } else {
      for (const char* lane : {"Singal", "Intermidate", "Double", "12m.", "Other"}) {
        lanes.AddItem(lane);
      }
    }
    lanes.SetListIndex(0);
  });
}

class ProjectWindowTest : public FrmDataTest {
 protected:
  void SetUp() override {
    FrmDataTest::SetUp();
    SetTemplateDrawingPath(ShippedTemplate());
    ProvideWindow("frmHGrade2", []() -> fk::Form& { return Gradient(); });
  }
  void TearDown() override {
    ProvideWindow("frmHGrade2", {});
    SetTemplateDrawingPath({});
    FrmDataTest::TearDown();
  }

  // A project folder inside the test's folder, written as ProjDir is (ending with "/").
  std::string Folder(const std::string& name) {
    fs::create_directories(dir_ / name);
    return (dir_ / name).string() + "/";
  }

  // A project folder holding a copy of the golden project and its drawing.
  std::string GoldenCopy(const std::string& name) {
    const std::string folder = Folder(name);
    for (const char* file : kProjectFiles) fs::copy_file(GoldenDir() / file, folder + file);
    fs::copy_file(ShippedTemplate(), folder + "Pontivo.dxf");
    return folder;
  }

  // The window freshly loaded for an empty project folder (its load finds no data and says
  // so), with the option rules replaced by no-ops.
  FrmData& FreshWindow(const std::string& proj_dir) {
    WriteLastProject(proj_dir + "\r\n");
    desk_.prompts().ExpectMsgBox("There is no data in this project DIR");
    auto& f = Open();
    NeutralRules(f);
    return f;
  }

  // Loads the project folder `p` whose `file` was replaced by `damaged`: either the load is
  // refused whole (the file named, nothing loaded, Save refused, every byte kept), or it loads
  // and a Save writes back what the file held, leaving the other files as they were.
  void ExpectRefusedWholeOrLoadedAsItIs(const std::string& p, const std::string& file,
                                        const std::string& damaged, int& refused, int& accepted);

  // Loads a project folder's files as the window's load step does.
  void Load(FrmData& f, const std::string& proj_dir) {
    f.Txt("txtProjDir").SetText(proj_dir);
    f.ImpData();
  }
};

// ---- Round trip -------------------------------------------------------------------------------

TEST_F(ProjectWindowTest, EveryInputRoundTripsAndTheSaveReproducesTheGoldenProject) {
  const std::string out = Folder("out");
  auto& f = FreshWindow(out);
  FillEveryInput(f);
  SetGradientRows(kGradient);
  const auto saved_state = StoredState(f);
  f.Cmd("cmdSave").Click();

  if (std::getenv("PONTIVO_UPDATE_GOLDEN") != nullptr) {
    fs::create_directories(GoldenDir());
    for (const char* file : kProjectFiles) {
      fs::copy_file(out + file, GoldenDir() / file, fs::copy_options::overwrite_existing);
    }
    GTEST_SKIP() << "golden files written: review them as a diff";
  }
  for (const char* file : kProjectFiles) {
    SCOPED_TRACE(file);
    EXPECT_EQ(Bytes(out + file), Bytes(GoldenDir() / file));
  }
  EXPECT_EQ(Bytes(out + "Pontivo.dxf"), Bytes(ShippedTemplate()));

  // A few lines pinned here as well, so that a golden file cannot drift unnoticed.
  const std::vector<std::string> vpd = textfile::ReadLines(out + "Data.vpd");
  ASSERT_EQ(vpd.size(), 159u);
  EXPECT_EQ(vpd[55], "0001. Minor bridge \xE2\x80\x93 Nala at Km 12/400");
  EXPECT_EQ(vpd[55 + 18], "0019. -12.5");
  EXPECT_EQ(vpd[55 + 23], "0024. 12.5");
  EXPECT_EQ(vpd[55 + 56], "0057. 80.5");
  EXPECT_EQ(vpd[55 + 57], "0059. 40.5");
  EXPECT_EQ(vpd[55 + 64], "0067. 12.5");
  EXPECT_EQ(vpd[123], "0071. 0");
  EXPECT_EQ(vpd[124], "0072. 1");
  EXPECT_EQ(vpd[125], "0073. 2");
  EXPECT_EQ(vpd[126], "0074. 4");
  EXPECT_EQ(vpd[134], "0082. 20");
  EXPECT_EQ(vpd[145], "0093. 1,Span-1,25.00,2,Span-2,44.13,,Total,69.13,");
  EXPECT_EQ(vpd[152], "0100. 49.69");
  EXPECT_EQ(vpd[153], "0103. 0.123");
  EXPECT_EQ(vpd[157], "0107. 0.05");
  EXPECT_EQ(vpd[158], "0108. 0");
  EXPECT_EQ(Bytes(out + "Data.vd4"), "95.50\r\n95.125\r\n");
  EXPECT_EQ(textfile::ReadLines(out + "Data.vd1")[0], "G0005");
  f.Unload();

  auto& g = FreshWindow(Folder("empty"));
  Load(g, out);
  EXPECT_EQ(StoredState(g), saved_state);
  EXPECT_EQ(GradientRows(), kGradient);

  g.Cmd("cmdSave").Click();
  for (const char* file : kProjectFiles) {
    SCOPED_TRACE(file);
    EXPECT_EQ(Bytes(out + file), Bytes(GoldenDir() / file)) << "saving again changed the file";
  }
}

// A Data.vpd of an older version (data/project/older: the golden project's items 0001 to 0071,
// as Save wrote them before the later items) loads as it always did: every input it holds as the
// golden project gives it, every input of the later items with the window's default.
TEST_F(ProjectWindowTest, AnOlderDataVpdLoadsWithTheDefaultsOfTheLaterItems) {
  const std::string golden = GoldenCopy("golden");
  auto& g = FreshWindow(Folder("empty"));
  Load(g, golden);
  const auto as_golden = StoredState(g);
  g.Unload();

  const std::string older = GoldenCopy("older");
  fs::copy_file(FixtureDir() / "older" / "Data.vpd", older + "Data.vpd",
                fs::copy_options::overwrite_existing);
  auto& f = FreshWindow(Folder("empty"));
  const auto fresh = StoredState(f);
  const std::size_t before = desk_.prompts().Messages().size();
  Load(f, older);
  EXPECT_EQ(desk_.prompts().Messages().size(), before);
  std::set<std::string> later;
  for (const ProjectItem& item : ProjectItems()) {
    if (item.number > kLaneStandardItem) later.insert(item.control);
  }
  for (const auto& [key, value] : StoredState(f)) {
    SCOPED_TRACE(key);
    const bool of_later_item = later.count(key.substr(0, key.find('('))) != 0;
    EXPECT_EQ(value, of_later_item ? fresh.at(key) : as_golden.at(key));
  }
  EXPECT_EQ(f.Chk("chkBoxCell").Value(), 0);
  EXPECT_EQ(f.Txt("txtLayer").Text(), "Pontivo-000");
}

// Part of a project's distance of the defined section: its side comes from the sign of item
// 0019, its text from item 0067.
TEST_F(ProjectWindowTest, TheSideOfTheDefinedSectionComesBack) {
  const struct {
    int side;
    const char* distance;
    const char* item19;
    int reopened_side;
  } cases[] = {
      {1, "12.5", "0019. -12.5", 1},
      {0, "12.5", "0019. 12.5", 0},
      {0, "0", "0019. 0", 0},
      {1, "0", "0019. -0", 0},  // no sign to read: the window's side, Up Stream
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item19);
    const std::string p = Folder(std::string("side") + std::to_string(c.side) + c.distance);
    auto& f = FreshWindow(p);
    f.Opt("optupd", c.side).SetValue(true);
    f.Txt("txtDist").SetText(c.distance);
    f.Cmd("cmdSave").Click();
    const std::vector<std::string> vpd = textfile::ReadLines(p + "Data.vpd");
    EXPECT_EQ(vpd[55 + 18], c.item19);
    EXPECT_EQ(vpd[55 + 64], std::string("0067. ") + c.distance);
    f.Unload();

    auto& g = FreshWindow(Folder("empty"));
    Load(g, p);
    EXPECT_TRUE(g.Opt("optupd", c.reopened_side).Value());
    EXPECT_EQ(g.Txt("txtDist").Text(), c.distance);
    g.Unload();
  }
}

// ---- Mended behaviours ------------------------------------------------------------------------

// The lane standard is stored as item 0071 and applied before the lane (0010), so a lane of the
// old standard ("12m.", "Other") is found in the list that standard builds.
TEST_F(ProjectWindowTest, TheLaneStandardIsStoredAndAppliedBeforeTheLane) {
  const std::string p = GoldenCopy("p");
  std::string vpd = Bytes(p + "Data.vpd");
  vpd.replace(vpd.find("0010. 1\r\n"), 9, "0010. 3\r\n");
  PutBytes(p + "Data.vpd", vpd);
  const auto files = FolderBytes(p);

  auto& f = FreshWindow(Folder("empty"));
  LaneListRule(f);
  Load(f, p);
  EXPECT_EQ(f.Chk("chkNew").Value(), 0);
  EXPECT_EQ(f.Cbo("cboBridgeLane").Text(), "12m.");
  EXPECT_EQ(FolderBytes(p), files);

  f.Cmd("cmdSave").Click();
  EXPECT_EQ(Bytes(p + "Data.vpd"), vpd);
}

// A Data.vpd of the first layout (items to 0070) does not hold the lane standard. It is never
// refused for its lane: a lane only the old standard's list has, or the widths the lane rule
// writes for the lane in one standard only, tell the standard, and the project opens with it;
// where neither tells (widths typed over the rule's, no lane), the window's standard, the new
// one, stands and the engineer is told. The browser's preview shows every one of them. Through
// the window's own rules.
TEST_F(ProjectWindowTest, AFirstLayoutDataVpdOpensWithTheLaneStandardItTells) {
  const struct {
    const char* name;
    const char* type;  // 0008: "1" submersible
    const char* lane;  // 0010
    const char* clear;
    const char* overall;
    int new_ticked;
    const char* lane_text;  // the new standard's as the window's list shows it ("7.50")
    bool told;              // the engineer is told which standard was taken
  } cases[] = {
      // The old standard, every lane, widths as its lane rule wrote them.
      {"Singal", "0", "0", "4.25", "5.00", 0, "Singal", false},
      {"Intermidate", "0", "1", "6.00", "6.75", 0, "Intermidate", false},
      {"Double", "0", "2", "7.50", "8.25", 0, "Double", false},
      {"12m.", "0", "3", "11.25", "12.0", 0, "12m.", false},
      {"Other", "0", "4", "5.5", "5.95", 0, "Other", false},
      {"Double, submersible", "1", "2", "7.50", "7.95", 0, "Double", false},
      // The new standard, every lane.
      {"7.5", "0", "0", "7.50", "8.50", 1, "7.50", false},
      {"10", "0", "1", "10.00", "11.00", 1, "10.00", false},
      {"11", "0", "2", "11.00", "12.00", 1, "11.00", false},
      {"7.5, submersible", "1", "0", "7.50", "7.95", 1, "7.50", false},
      // Widths typed over the rule's: only a lane the old list alone has tells.
      {"12m., widths typed", "0", "3", "11.5", "12.5", 0, "12m.", false},
      {"Other, widths typed", "0", "4", "6", "6.5", 0, "Other", false},
      {"second lane, widths typed", "0", "1", "9.75", "10.45", 1, "10.00", true},
      {"no lane", "0", "-1", "7.50", "8.25", 1, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string p = Folder(std::string("lane-") + std::to_string(&c - cases));
    std::vector<VpdItem> items;
    for (VpdItem& item : WithTheWholeRun({{1, std::string("Bridge ") + c.name},
                                          {5, "3"},
                                          {6, "10.5"},
                                          {8, c.type},
                                          {10, c.lane},
                                          {68, c.clear},
                                          {69, c.overall}})) {
      if (item.number <= 70) items.push_back(std::move(item));
    }
    WriteProjectFiles(p, {{kVpdFile, VpdFileText(items)}});

    const ProjectPreview preview = ReadProjectPreview(p);
    EXPECT_FALSE(preview.refused);
    EXPECT_EQ(preview.name, std::string("Bridge ") + c.name);
    EXPECT_EQ(preview.span_count, "3");
    EXPECT_EQ(preview.span_length, "10.5");

    WriteLastProject(p + "\r\n");
    const std::size_t before = desk_.prompts().Messages().size();
    if (c.told) desk_.prompts().AnswerMsgBox();
    auto& f = Open();
    ASSERT_EQ(desk_.prompts().Messages().size(), before + (c.told ? 1 : 0));
    if (c.told) {
      const std::string said = desk_.prompts().Messages().back();
      EXPECT_EQ(said.rfind(p + "Data.vpd was saved by an earlier version", 0), 0u) << said;
      EXPECT_NE(said.find("opened as a New-standard one (\"New\" ticked)"), std::string::npos)
          << said;
    }
    EXPECT_EQ(f.Txt("txtName").Text(), std::string("Bridge ") + c.name);
    EXPECT_EQ(f.Chk("chkNew").Value(), c.new_ticked);
    EXPECT_EQ(f.Cbo("cboBridgeLane").Text(), c.lane_text);
    EXPECT_EQ(f.Lbl("lblBW").Caption(), c.clear);
    EXPECT_EQ(f.Lbl("lblOW").Caption(), c.overall);
    // Save keeps the standard from now on.
    f.Cmd("cmdSave").Click();
    EXPECT_EQ(LastValue(ReadVpdItems(textfile::ReadLines(p + "Data.vpd")), kLaneStandardItem),
              std::to_string(c.new_ticked));
    f.Unload();
  }
}

// Every layout of Data.vpd a shipped Save has written (data/project/layouts/<its last item>,
// kept as written and never rewritten from the present Save) opens as it was saved: Save writes
// back every value the file holds. A new layout of Save's needs its end in the fixed list and a
// fixture here.
TEST_F(ProjectWindowTest, EveryLayoutASaveHasWrittenOpensAsSaved) {
  EXPECT_EQ(std::end(kWholeRunEnds)[-1], SavedItemNumbers().back())
      << "the layout the present Save writes is not among the whole files' ends";
  for (const int end : kWholeRunEnds) {
    const std::string layout = vb::Format(static_cast<std::int32_t>(end), "0000");
    SCOPED_TRACE(layout);
    const fs::path fixture = FixtureDir() / "layouts" / layout / "Data.vpd";
    ASSERT_TRUE(fs::exists(fixture)) << "no fixture of the layout ending at " << layout;
    const std::vector<VpdItem> held = ReadCheckedItems(fixture, {});
    EXPECT_EQ(held.back().number, end);

    const std::string p = Folder("layout-" + layout);
    fs::copy_file(fixture, p + "Data.vpd");
    auto& f = FreshWindow(Folder("empty"));
    LaneListRule(f);
    const std::size_t before = desk_.prompts().Messages().size();
    Load(f, p);
    EXPECT_EQ(desk_.prompts().Messages().size(), before);
    const std::string out = Folder("saved-" + layout);
    f.Txt("txtProjDir").SetText(out);
    f.Cmd("cmdSave").Click();
    const std::vector<VpdItem> saved = ReadVpdItems(textfile::ReadLines(out + "Data.vpd"));
    for (const VpdItem& item : held) {
      const ProjectItem* row = FindProjectItem(item.number);
      // The first obstruction captions are written for older readers and never put back.
      if (row == nullptr || row->restore == Restore::kNone) continue;
      EXPECT_EQ(LastValue(saved, item.number), item.value) << ItemName(item.number);
    }
    f.Unload();
  }
}

// The items whose rules set other controls are put back first, in their order: a box culvert
// on an open foundation, with a box arrangement and size and a cell height typed over the box
// table's, opens so, though ticking the box culvert selects a raft and choosing the box size
// fills the cell heights. Through the window's own rules.
TEST_F(ProjectWindowTest, ABoxCulvertOnAnOpenFoundationOpensAsSaved) {
  const std::string p = Folder("box");
  WriteLastProject(p + "\r\n");
  desk_.prompts().ExpectMsgBox("There is no data in this project DIR");
  auto& f = Open();
  f.Chk("chkBoxCell").SetValue(1);
  ASSERT_TRUE(f.Opt("optRaft", 1).Value()) << "the box culvert's rule selects a raft";
  f.Opt("optRaft", 0).SetValue(true);
  f.Opt("optBoxCell", 2).SetValue(true);
  f.Opt("optBoxSize", 4).SetValue(true);
  ASSERT_NE(f.Txt("txtBoxCellHht").Text(), "5.25");
  f.Txt("txtBoxCellHht").SetText("5.25");
  f.Cmd("cmdSave").Click();
  f.Unload();

  auto& g = Open();
  EXPECT_EQ(g.Chk("chkBoxCell").Value(), 1);
  EXPECT_TRUE(g.Opt("optRaft", 0).Value());
  EXPECT_FALSE(g.Opt("optRaft", 1).Value());
  EXPECT_TRUE(g.Opt("optBoxCell", 2).Value());
  EXPECT_TRUE(g.Opt("optBoxSize", 4).Value());
  EXPECT_EQ(g.Txt("txtBoxCellHht").Text(), "5.25");
}

// Loading puts the stored additional discharge and its remark back without asking: the rule of
// the check box gets its two answers from the file.
TEST_F(ProjectWindowTest, LoadingAsksNoAdditionalDischargeQuestions) {
  const std::string p = GoldenCopy("p");
  auto& f = FreshWindow(Folder("empty"));
  int asked = 0;
  // The additional-discharge rule: two questions when the box is ticked.
  f.OnClick("chkAddDis", [&f, &asked] {
    auto& extra = f.Lbl("lblForDischarge", 2);
    auto& total = f.Lbl("lblForDischarge", 3);
    auto& remark = f.Txt("txtAddDis");
    if (f.Chk("chkAddDis").Value() != 1) {
      for (fk::Control* c : {static_cast<fk::Control*>(&extra), static_cast<fk::Control*>(&total),
                             static_cast<fk::Control*>(&remark)}) {
        c->SetVisible(false);
      }
      return;
    }
    ++asked;
    const double q = vb::Val(
        fk::InputBox("Enter Additional Discharge in Cumecs for Inglish Formula", "Addition", "0"));
    if (q == 0) {
      f.Chk("chkAddDis").SetValue(0);
      return;
    }
    extra.SetCaption(vb::CStr(q));
    total.SetCaption("answered");
    remark.SetText(fk::InputBox("Enter Remark for Additional Discharge", "Remark", " "));
    for (fk::Control* c : {static_cast<fk::Control*>(&extra), static_cast<fk::Control*>(&total),
                           static_cast<fk::Control*>(&remark)}) {
      c->SetVisible(true);
    }
  });
  const std::size_t prompts = desk_.prompts().Shown().size();
  Load(f, p);
  EXPECT_EQ(asked, 1) << "the rule ran";
  EXPECT_EQ(desk_.prompts().Shown().size(), prompts) << "nobody was asked";
  EXPECT_EQ(f.Chk("chkAddDis").Value(), 1);
  EXPECT_EQ(f.Lbl("lblForDischarge", 2).Caption(), "12.5");
  EXPECT_EQ(f.Lbl("lblForDischarge", 3).Caption(), "112.5");
  EXPECT_EQ(f.Txt("txtAddDis").Text(), "from the side drain");
  EXPECT_TRUE(f.Txt("txtAddDis").Visible());

  // After the load the engineer is asked again.
  f.Chk("chkAddDis").SetValue(0);
  desk_.prompts().AnswerInput("7").AnswerInput("culvert");
  f.Chk("chkAddDis").SetValue(1);
  EXPECT_EQ(f.Lbl("lblForDischarge", 2).Caption(), "7");
  EXPECT_EQ(f.Txt("txtAddDis").Text(), "culvert");
}

// The catchment rule runs once more when everything is loaded, so the discharge captions
// belong to the loaded area, unit and formula rather than to what the window held when the
// area item was read.
TEST_F(ProjectWindowTest, TheCatchmentRuleRunsOnceAtTheEndOfTheLoad) {
  const std::string p = GoldenCopy("p");
  auto& f = FreshWindow(Folder("empty"));
  std::vector<std::string> runs;
  f.OnChange("txtCatchment", [&f, &runs] {
    const std::string state = f.Txt("txtCatchment").Text() + " | unit " +
                              std::to_string(f.Cbo("cmbArea").ListIndex()) + " | formula " +
                              std::to_string(f.Cbo("cboFormula").ListIndex()) + " | extra " +
                              f.Lbl("lblForDischarge", 2).Caption();
    runs.push_back(state);
    f.Lbl("lblForDischarge", 3).SetCaption("rule: " + state);
  });
  Load(f, p);
  EXPECT_EQ(runs, (std::vector<std::string>{"1234.56 | unit 0 | formula 0 | extra 0.00",
                                            "1234.56 | unit 2 | formula 2 | extra 12.5"}));
  EXPECT_EQ(f.Lbl("lblForDischarge", 3).Caption(), "rule: " + runs.back());
}

// The gradient dialog stays loaded after a save, also when the design window is left for
// another project; its grid never reaches another project's Data.vd1.
TEST_F(ProjectWindowTest, TheGradientGridStaysWithItsProject) {
  const std::string a = GoldenCopy("a");
  const std::string b = Folder("b");
  WriteNewProjectVpd(b, "Other bridge", "Div", "Sub-div");

  auto& f = FreshWindow(Folder("e1"));
  Load(f, a);
  f.Cmd("cmdSave").Click();
  EXPECT_EQ(Bytes(a + "Data.vd1"), Bytes(GoldenDir() / "Data.vd1"));
  EXPECT_TRUE(Gradient().Loaded());
  EXPECT_EQ(GradientRows(), kGradient);
  f.Unload();  // Exit: the dialog stays loaded with project a's section
  EXPECT_TRUE(Gradient().Loaded());

  auto& g = FreshWindow(Folder("e2"));
  Load(g, b);
  g.Cmd("cmdSave").Click();
  EXPECT_FALSE(fs::exists(b + "Data.vd1"));
  EXPECT_EQ(Gradient().Grid("MSFG").Rows(), 3) << "the dialog holds project b's section";

  // A dialog loaded for another folder than the one being saved is loaded afresh.
  g.Txt("txtProjDir").SetText(a);
  Gradient().Unload();
  EXPECT_EQ(GradientRows(), kGradient);  // loaded for a
  const std::string c = Folder("c");
  g.Txt("txtProjDir").SetText(c);
  g.Cmd("cmdSave").Click();
  EXPECT_TRUE(fs::exists(c + "Data.vpd"));
  EXPECT_FALSE(fs::exists(c + "Data.vd1"));
}

// ---- Failures ---------------------------------------------------------------------------------

// The message of a load that refused a file, after "<file>: <what is wrong>".
constexpr const char* kRefusedLoad =
    ". Nothing of the project is loaded, and Save is refused for this folder so that the file "
    "stays as it is. Repair or replace the file, or move it out of the project folder, and open "
    "the project again.";

std::string RefusedSave(const std::string& file) {
  return file +
         " could not be read when the project was opened: Save is refused for this folder, since "
         "saving would overwrite it with the window's defaults. Repair or replace the file, or "
         "move it out of the project folder, and open the project again.";
}

// The golden file with `from` replaced by `to` (`from` must be there).
std::string Changed(const char* file, const std::string& from, const std::string& to) {
  std::string bytes = Bytes(GoldenDir() / file);
  const std::size_t at = bytes.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) bytes.replace(at, from.size(), to);
  return bytes;
}

// The golden file cut `after` bytes past the start of `mark`.
std::string CutAt(const char* file, const std::string& mark, std::size_t after) {
  const std::string bytes = Bytes(GoldenDir() / file);
  const std::size_t at = bytes.find(mark);
  EXPECT_NE(at, std::string::npos) << mark;
  return bytes.substr(0, at == std::string::npos ? 0 : at + after);
}

struct DamagedCase {
  const char* name;
  const char* file;
  std::string bytes;
  std::string says;  // what the message says after "<file>, " (or a part of it)
};

// Every kind of damage in every project file: cut short, NUL characters, a bad header, a cell
// beyond every number, empty, a row cut short, and values no control can take.
std::vector<DamagedCase> DamagedFiles() {
  const std::string row = "00002.0000,00005.0000,00100.2500,";
  const std::string gradient_row =
      "00002.0000,00075.0000,00100.8000,00025.0000,00100.0000,00000.8000,00000.0080,";
  return {
      // Data.vd2
      {"vd2 cut in the middle of a line", "Data.vd2",
       CutAt("Data.vd2", "00002.0000,00000.0000", 15),
       "its last line ends without a line end (the file was cut short)"},
      {"vd2 cut at a line end", "Data.vd2", CutAt("Data.vd2", "00002.0000,00000.0000", 0),
       "grid 4 holds 1 of the 3 rows its header G4004 announces"},
      {"vd2 with NUL characters", "Data.vd2",
       Changed("Data.vd2", row, std::string(row.size(), '\0')), "line 3 holds NUL characters"},
      {"vd2 with a bad header", "Data.vd2", Changed("Data.vd2", "G1002", "G7002"),
       "line 5 \"G7002\" is not the header of grid 1"},
      {"vd2 with a header count larger than its rows", "Data.vd2",
       Changed("Data.vd2", "G0004", "G0009"),
       "grid 0 holds 3 of the 8 rows its header G0009 announces"},
      {"vd2 with a cell of 1e400", "Data.vd2", Changed("Data.vd2", "00012.5000", "1e400"),
       "line 4, cell 2 \"1e400\" is not a number"},
      {"vd2 empty", "Data.vd2", "", "the file is empty"},
      {"vd2 with a row cut short", "Data.vd2", Changed("Data.vd2", row, "00002.0000,00005.0000"),
       "line 3 \"00002.0000,00005.0000\" does not hold the three cells of a row of grid 0"},
      // Data.vd1
      {"vd1 cut in the middle of a line", "Data.vd1", CutAt("Data.vd1", gradient_row, 30),
       "its last line ends without a line end (the file was cut short)"},
      {"vd1 with NUL characters", "Data.vd1",
       Changed("Data.vd1", gradient_row, std::string(gradient_row.size(), '\0')),
       "line 3 holds NUL characters"},
      {"vd1 with a bad header", "Data.vd1", Changed("Data.vd1", "G0005", "G0x05"),
       "line 1 \"G0x05\" does not give a row count of 3 or more"},
      {"vd1 with a cell of 1e400", "Data.vd1", Changed("Data.vd1", "00075.0000", "1e400"),
       "line 3, cell 2 \"1e400\" is not a number"},
      {"vd1 empty", "Data.vd1", "", "the file is empty"},
      {"vd1 with a row cut short", "Data.vd1",
       Changed("Data.vd1", gradient_row, gradient_row.substr(0, 40)),
       "does not hold the seven cells of a row"},
      // Data.vd3
      {"vd3 cut short", "Data.vd3", CutAt("Data.vd3", "End of report", 6),
       "its last line ends without a line end (the file was cut short)"},
      {"vd3 with NUL characters", "Data.vd3", Changed("Data.vd3", "Q = ", std::string(4, '\0')),
       "line 2 holds NUL characters"},
      {"vd3 empty", "Data.vd3", "", "the file is empty"},
      // Data.vd4
      {"vd4 cut short", "Data.vd4", CutAt("Data.vd4", "95.125", 4),
       "its last line ends without a line end (the file was cut short)"},
      {"vd4 with NUL characters", "Data.vd4", Changed("Data.vd4", "95.50", std::string(5, '\0')),
       "line 1 holds NUL characters"},
      {"vd4 empty", "Data.vd4", "", "the file is empty"},
      // Data.vpd
      {"vpd cut in the middle of a line", "Data.vpd", CutAt("Data.vpd", "0040. ", 8),
       "its last line ends without a line end (the file was cut short)"},
      {"vpd with an item line cut short", "Data.vpd",
       Changed("Data.vpd", "0014. 1\r\n", "0014\r\n"), "is not an item line"},
      {"vpd with a non-number in item 0014", "Data.vpd",
       Changed("Data.vpd", "0014. 1\r\n", "0014. abc\r\n"), "item 0014 \"abc\" is neither 0 nor 1"},
      {"vpd with a check value of 2 in item 0007", "Data.vpd",
       Changed("Data.vpd", "0007. 1\r\n", "0007. 2\r\n"), "item 0007 \"2\" is neither 0 nor 1"},
      {"vpd with an option index other than 0 or 1", "Data.vpd",
       Changed("Data.vpd", "0027. 1\r\n", "0027. 2\r\n"), "item 0027 \"2\" is neither 0 nor 1"},
      {"vpd with a list index outside the list", "Data.vpd",
       Changed("Data.vpd", "0012. 2\r\n", "0012. 7\r\n"),
       "item 0012 \"7\" is not the number of an entry of the list cboStrata"},
      {"vpd with a list index of 1e400", "Data.vpd",
       Changed("Data.vpd", "0012. 2\r\n", "0012. 1e400\r\n"),
       "item 0012 \"1e400\" is not the number of an entry of the list cboStrata"},
      {"vpd with a side that is not the distance's", "Data.vpd",
       Changed("Data.vpd", "0019. -12.5\r\n", "0019. =12.5\r\n"),
       "item 0019 \"=12.5\" is not the distance of item 0067 with or without \"-\""},
      {"vpd with an item number damaged", "Data.vpd", Changed("Data.vpd", "0015. ", "0051. "),
       "item 0015 is missing while item 0108 after it is there"},
  };
}

// A damaged project file is named, nothing of the project is loaded (no item, no grid, no
// report), and Save leaves every file byte for byte as it was until the engineer repairs,
// replaces or removes the file.
TEST_F(ProjectWindowTest, ADamagedFileIsNamedNothingIsLoadedAndSaveKeepsEveryFile) {
  int n = 0;
  for (const DamagedCase& c : DamagedFiles()) {
    SCOPED_TRACE(c.name);
    const std::string p = GoldenCopy("damaged-" + std::to_string(n++));
    PutBytes(p + c.file, c.bytes);
    const auto files = FolderBytes(p);

    auto& f = FreshWindow(Folder("empty"));
    desk_.prompts().AnswerMsgBox();
    const std::size_t before = desk_.prompts().Messages().size();
    Load(f, p);
    ASSERT_EQ(desk_.prompts().Messages().size(), before + 1);
    const std::string message = desk_.prompts().Messages().back();
    EXPECT_EQ(message.rfind(p + c.file + ": ", 0), 0u) << message;
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
    EXPECT_NE(message.find(kRefusedLoad), std::string::npos) << message;
    EXPECT_EQ(f.Txt("txtName").Text(), "") << "an item was applied";
    EXPECT_EQ(f.Txt("txtGradent").Text(), "120") << "an item was applied";
    for (int g = 0; g < 5; ++g) EXPECT_EQ(f.Grid("MSFG1", g).Rows(), 2) << "a grid was filled";
    EXPECT_EQ(f.Rtb("rtbRes").Text(), "") << "the report was read";
    EXPECT_EQ(f.Grid("MSFG3").Rows(), 4) << "the foundation column was read";

    f.Txt("txtName").SetText("typed after the refusal");
    desk_.prompts().ExpectMsgBox(RefusedSave(p + c.file));
    f.Cmd("cmdSave").Click();
    EXPECT_EQ(FolderBytes(p), files) << "a file changed or a temporary file was left";
    f.Unload();
  }
}

// The engineer decides by taking the damaged file out of the folder: the project then opens
// without it, and Save writes that file afresh and keeps the others' contents.
TEST_F(ProjectWindowTest, ADamagedFileTakenOutOfTheFolderLetsTheRestLoad) {
  const std::string p = GoldenCopy("p");
  PutBytes(p + "Data.vd3", "HYDRAULIC CALC");
  auto& f = FreshWindow(Folder("empty"));
  desk_.prompts().AnswerMsgBox();
  Load(f, p);
  EXPECT_EQ(f.Txt("txtName").Text(), "");
  fs::rename(p + "Data.vd3", dir_ / "Data.vd3.damaged");
  Load(f, p);
  EXPECT_EQ(f.Txt("txtName").Text(), "Minor bridge \xE2\x80\x93 Nala at Km 12/400");
  f.Cmd("cmdSave").Click();
  for (const char* file : {"Data.vpd", "Data.vd1", "Data.vd2", "Data.vd4"}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(Bytes(p + file), Bytes(GoldenDir() / file));
  }
  EXPECT_EQ(Bytes(p + "Data.vd3"), "\r\n");
}

// A Data.vpd none of whose lines is an item (another encoding, another format, garbage) is a
// damaged file, not an empty project: the load stops with its message and applies nothing, and
// Save is refused for that folder, so the engineer's file stays byte for byte as it was.
TEST_F(ProjectWindowTest, AData_vpdWithoutAnyItemIsRefusedAndNeverOverwritten) {
  const std::string golden = Bytes(GoldenDir() / "Data.vpd");
  // The golden file as UTF-16, little-endian with its mark and big-endian without.
  std::string utf16le = "\xFF\xFE";
  std::string utf16be;
  for (char c : golden) {
    utf16le += c;
    utf16le += '\0';
    utf16be += '\0';
    utf16be += c;
  }
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919 + 13) % 256);
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"UTF-16 little-endian", utf16le},
      {"UTF-16 big-endian", utf16be},
      {"binary", binary},
      {"a zip archive", std::string("PK\x03\x04\x14\x00\x00\x00\x08\x00", 10) + binary},
      {"only filler and text lines",
       Bytes(GoldenDir() / "Data.vpd").substr(0, golden.find("0001."))},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string p = GoldenCopy(std::string("enc-") + std::to_string(&c - cases));
    PutBytes(p + "Data.vpd", c.bytes);
    const auto files = FolderBytes(p);

    auto& f = FreshWindow(Folder("empty"));
    desk_.prompts().ExpectMsgBox(
        p +
        "Data.vpd: no line of the file is an item of a project (a damaged file, or one in "
        "another encoding or format)" +
        kRefusedLoad);
    Load(f, p);
    EXPECT_EQ(f.Txt("txtName").Text(), "") << "an item was applied";
    EXPECT_EQ(f.Grid("MSFG1", 0).Rows(), 2) << "a grid was filled";

    f.Txt("txtName").SetText("typed after the refusal");
    desk_.prompts().ExpectMsgBox(RefusedSave(p + "Data.vpd"));
    f.Cmd("cmdSave").Click();
    EXPECT_EQ(FolderBytes(p), files) << "a file changed or a temporary file was left";

    // Saving into another folder is still possible.
    const std::string other = Folder(std::string("other-") + std::to_string(&c - cases));
    f.Txt("txtProjDir").SetText(other);
    f.Cmd("cmdSave").Click();
    EXPECT_EQ(textfile::ReadLines(other + "Data.vpd")[55], "0001. typed after the refusal");
    f.Unload();
  }
}

// A Data.vpd damaged part of the way (a block of NUL characters, a line among the items that is
// no item, a write cut short) is refused as a whole: loading what can be read would let the next
// Save write defaults over the rest. Save stays refused however the same folder is written. So is
// a file cut exactly at a line end: its items end before 0070, where every Save wrote them to. A
// file that ends at 0070, as the first layout's Save wrote it, still loads.
TEST_F(ProjectWindowTest, AData_vpdDamagedPartOfTheWayIsRefusedUnderEverySpellingOfItsFolder) {
  const std::string golden = Bytes(GoldenDir() / "Data.vpd");
  const std::size_t item30 = golden.find("\r\n0030. ") + 2;
  const std::size_t item40 = golden.find("\r\n0040. ") + 2;
  const std::size_t item60 = golden.find("\r\n0060. ") + 2;
  const std::size_t item71 = golden.find("\r\n0071. ") + 2;
  ASSERT_NE(item30, std::string::npos);
  std::string nul_block = golden;
  nul_block.replace(item30, 300, std::string(300, '\0'));
  std::string torn = golden.substr(0, item40 + 8);
  torn.resize(4096, '\0');
  const struct {
    const char* name;
    std::string bytes;
    const char* damage;  // what the message says, or nullptr for a file that loads
  } cases[] = {
      {"a block of NUL characters among the items", nul_block, "holds NUL characters"},
      {"a line among the items that is no item",
       golden.substr(0, item30) + "#\x01garbage\r\n" + golden.substr(item30),
       "is not an item line"},
      {"a write cut short and padded with NUL characters", torn, "holds NUL characters"},
      {"the last item cut inside its number", golden.substr(0, item40 + 3),
       "its last line ends without a line end"},
      {"the last item cut inside its value", golden.substr(0, item40 + 8),
       "its last line ends without a line end"},
      // Its last line whole (ended by CR alone) or cut at a line end: the end of the run missing.
      {"the last item cut between CR and LF", golden.substr(0, item60 - 1),
       "the items end at item 0059, where every Save writes them to item 0070, 0071, 0107 or 0108 "
       "(the file "
       "was cut short)"},
      {"cut at a line end", golden.substr(0, item60),
       "the items end at item 0059, where every Save writes them to item 0070, 0071, 0107 or 0108 "
       "(the file "
       "was cut short)"},
      {"a file of the first layout, ending at item 0070", golden.substr(0, item71), nullptr},
      {"empty lines among and after the items",
       golden.substr(0, item30) + "\r\n" + golden.substr(item30) + "\r\n\r\n", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string p = GoldenCopy(std::string("part-") + std::to_string(&c - cases));
    PutBytes(p + "Data.vpd", c.bytes);
    const auto files = FolderBytes(p);

    auto& f = FreshWindow(Folder("empty"));
    const std::size_t before = desk_.prompts().Messages().size();
    if (c.damage == nullptr) {
      // The first layout does not hold the lane standard, and the golden project's typed widths
      // do not tell it: the load says which standard it took.
      const bool lane_notice = c.bytes.find("\r\n0071. ") == std::string::npos;
      if (lane_notice) desk_.prompts().AnswerMsgBox();
      Load(f, p);
      EXPECT_EQ(f.Txt("txtName").Text(), "Minor bridge \xE2\x80\x93 Nala at Km 12/400");
      f.Cmd("cmdSave").Click();
      EXPECT_EQ(desk_.prompts().Messages().size(), before + (lane_notice ? 1 : 0));
      const auto saved = textfile::ReadLines(p + "Data.vpd");
      EXPECT_FALSE(VpdDamage(saved, SaveRun()));
      EXPECT_EQ(ReadVpdItems(saved).back().number, SaveRun().back());  // written whole
      f.Unload();
      continue;
    }
    desk_.prompts().AnswerMsgBox();
    Load(f, p);
    ASSERT_EQ(desk_.prompts().Messages().size(), before + 1);
    const std::string loaded = desk_.prompts().Messages().back();
    EXPECT_EQ(loaded.rfind(p + "Data.vpd: ", 0), 0u) << loaded;
    EXPECT_NE(loaded.find(std::string(c.damage)), std::string::npos) << loaded;
    EXPECT_NE(loaded.find(std::string(" (a damaged file)") + kRefusedLoad), std::string::npos)
        << loaded;
    EXPECT_EQ(f.Txt("txtName").Text(), "") << "an item was applied";

    f.Txt("txtName").SetText("typed after the refusal");
    const std::string bare = p.substr(0, p.size() - 1);
    const fs::path link = dir_ / (std::string("link-") + std::to_string(&c - cases));
    fs::create_directory_symlink(bare, link);
    const std::string name = fs::path(bare).filename().string();
    for (const std::string& spelling :
         {p, bare, p + "./", bare + "/./", dir_.string() + "//" + name + "//", link.string() + "/",
          bare + "/../" + name}) {
      SCOPED_TRACE(spelling);
      f.Txt("txtProjDir").SetText(spelling);
      desk_.prompts().AnswerMsgBox();
      f.Cmd("cmdSave").Click();
      ASSERT_FALSE(desk_.prompts().Messages().empty());
      EXPECT_NE(desk_.prompts().Messages().back().find(
                    "could not be read when the project was opened: Save is refused"),
                std::string::npos);
      EXPECT_EQ(FolderBytes(p), files) << "a file changed or a temporary file was left";
    }
    f.Unload();
  }
}

// ---- Damaged files made at random ------------------------------------------------------------

// The golden file with a seeded random damage: cut anywhere, cut and padded with NUL characters
// to its length, a block of NUL characters, or a few bytes replaced by any others.
std::string RandomDamage(const std::string& bytes, std::mt19937& rng, std::string& how) {
  auto pick = [&rng](std::size_t n) {
    return n == 0 ? std::size_t{0} : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
  };
  std::string out = bytes;
  switch (pick(4)) {
    case 0:
      out.resize(pick(bytes.size()));
      how = "cut at " + std::to_string(out.size());
      break;
    case 1:
      out.resize(pick(bytes.size()));
      how = "cut at " + std::to_string(out.size()) + " and padded with NUL";
      out.resize(bytes.size(), '\0');
      break;
    case 2: {
      const std::size_t at = pick(bytes.size());
      const std::size_t n = 1 + pick(std::min<std::size_t>(64, bytes.size() - at));
      out.replace(at, n, std::string(n, '\0'));
      how = std::to_string(n) + " NUL at " + std::to_string(at);
      break;
    }
    default: {
      how = "bytes replaced at";
      for (std::size_t k = 0, n = 1 + pick(3); k < n; ++k) {
        const std::size_t at = pick(bytes.size());
        out[at] = static_cast<char>(pick(256));
        how += " " + std::to_string(at);
      }
    }
  }
  return out;
}

std::vector<std::string> CellsOf(const std::string& line) {
  std::vector<std::string> cells;
  std::size_t start = 0;
  for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1) {
    cells.push_back(line.substr(start, comma - start));
  }
  return cells;
}

// What Save wrote after a damaged file was loaded holds exactly what that file held: its items
// (every item line Save writes the number of, as it stands), its grid cells as numbers (the
// serial number of a row is the row's own), its report text and foundation column as they were.
void ExpectSavedAsLoaded(const std::string& file, const std::string& loaded,
                         const std::string& saved) {
  const auto loaded_lines = textfile::SplitLines(textfile::Cp1252ToUtf8(loaded));
  const auto saved_lines = textfile::SplitLines(textfile::Cp1252ToUtf8(saved));
  if (file == "Data.vpd") {
    // The value each item has after the load: the later line wins, 0066 and 0003 set the same
    // list, and what the window reads as a leading number comes back as that number.
    std::map<int, std::string> values;
    for (const VpdItem& item : ReadVpdItems(loaded_lines)) {
      const int n = item.number;
      if (n > 71 || n == 57 || n == 59 || n == 60 || n == 62 || n == 63) continue;  // not loaded
      std::string value = item.value;
      if (n == 3 || n == 7 || n == 10 || n == 12 || n == 20 || n == 23 || n == 34 || n == 53 ||
          n == 56 || n == 66 || n == 70 || n == 71) {
        value = std::to_string(static_cast<int>(vb::RoundHalfEven(vb::Val(value))));
      } else if (n == 8) {
        value = vb::Val(value) == 1 ? "1" : "0";
      } else if (n == 19) {
        // The side only: its distance is item 0067's.
        const double side = vb::Val(value);
        if (side == 0) continue;
        const auto saved19 = std::find_if(saved_lines.begin(), saved_lines.end(), [](const std::string& l) {
          return l.rfind("0019. ", 0) == 0;
        });
        ASSERT_NE(saved19, saved_lines.end());
        EXPECT_EQ(side < 0, saved19->rfind("0019. -", 0) == 0) << *saved19;
        continue;
      }
      values[n] = value;
      if (n == 3 || n == 66) values[3] = values[66] = value;
    }
    for (const auto& [n, value] : values) {
      const std::string line = VpdItemLine(n, value);
      EXPECT_NE(std::find(saved_lines.begin(), saved_lines.end(), line), saved_lines.end())
          << "the line \"" << line << "\" was not written back";
    }
    return;
  }
  if (file == "Data.vd3") {
    EXPECT_EQ(textfile::Cp1252ToUtf8(saved),
              ReportFileText(ReportFromFile(std::string(WithoutEndOfFileMark(
                  textfile::Cp1252ToUtf8(loaded))))));
    return;
  }
  ASSERT_EQ(saved_lines.size(), loaded_lines.size());
  for (std::size_t i = 0; i < loaded_lines.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + loaded_lines[i]);
    const std::string& was = loaded_lines[i];
    const std::string& now = saved_lines[i];
    if (file == "Data.vd4") {
      if (was != now) {
        EXPECT_TRUE(vb::IsNumeric(was));
        EXPECT_EQ(vb::Val(was), vb::Val(now));
      }
      continue;
    }
    if (!was.empty() && was[0] == 'G') {
      EXPECT_EQ(now, was);
      continue;
    }
    const auto was_cells = CellsOf(was);
    const auto now_cells = CellsOf(now);
    ASSERT_EQ(now_cells.size(), was_cells.size());
    for (std::size_t c = 1; c < was_cells.size(); ++c) {
      EXPECT_EQ(was_cells[c].empty(), now_cells[c].empty());
      if (was_cells[c].empty()) continue;
      EXPECT_TRUE(vb::IsNumeric(was_cells[c])) << was_cells[c];
      EXPECT_EQ(vb::Val(was_cells[c]), vb::Val(now_cells[c]));
    }
  }
}

void ProjectWindowTest::ExpectRefusedWholeOrLoadedAsItIs(const std::string& p,
                                                         const std::string& file,
                                                         const std::string& damaged,
                                                         int& refused, int& accepted) {
  PutBytes(p + file, damaged);
  const auto files = FolderBytes(p);

  auto& f = FreshWindow(Folder("empty"));
  const auto fresh = StoredState(f);
  desk_.prompts().AnswerMsgBox();
  const std::size_t before = desk_.prompts().Messages().size();
  Load(f, p);
  const std::size_t shown = desk_.prompts().Messages().size() - before;
  ASSERT_LE(shown, 1u);
  if (shown == 1) {
    ++refused;
    const std::string message = desk_.prompts().Messages().back();
    EXPECT_EQ(message.rfind(p + file + ": ", 0), 0u) << message;
    EXPECT_NE(message.find(kRefusedLoad), std::string::npos) << message;
    EXPECT_EQ(StoredState(f), fresh) << "something was loaded";
    desk_.prompts().ExpectMsgBox(RefusedSave(p + file));
    f.Cmd("cmdSave").Click();
    EXPECT_EQ(FolderBytes(p), files);
  } else {
    ++accepted;
    f.Cmd("cmdSave").Click();
    fk::MsgBox("end of the case");  // takes the answer no load message took
    EXPECT_EQ(desk_.prompts().Messages().size(), before + 1) << "the Save failed";
    for (const char* other : kProjectFiles) {
      if (std::string(other) == file) continue;
      EXPECT_EQ(Bytes(p + other), Bytes(GoldenDir() / other)) << other;
    }
    ExpectSavedAsLoaded(file, damaged, Bytes(p + file));
  }
  f.Unload();
  fs::remove_all(p);
}

// Seeded random damage to each project file: the load either takes exactly what the file holds
// (and a Save writes it back) or refuses the project, naming the file, loading nothing; then Save
// leaves every byte as it was.
TEST_F(ProjectWindowTest, RandomlyDamagedFilesAreLoadedExactlyOrRefused) {
  constexpr int kPerFile = 12;
  int refused = 0;
  int accepted = 0;
  for (const char* file : kProjectFiles) {
    std::mt19937 rng(46u + static_cast<unsigned>(std::string(file).back()));
    const std::string golden = Bytes(GoldenDir() / file);
    for (int k = 0; k < kPerFile; ++k) {
      std::string how;
      const std::string damaged = RandomDamage(golden, rng, how);
      SCOPED_TRACE(std::string(file) + ": " + how);
      const std::string p = GoldenCopy("random-" + std::string(file) + std::to_string(k));
      ExpectRefusedWholeOrLoadedAsItIs(p, file, damaged, refused, accepted);
    }
  }
  // The generator must make both outcomes, or it tests one side only.
  EXPECT_GT(refused, 0);
  EXPECT_GT(accepted, 0);
}

// A save the program did not finish (killed after its journal was on disc and the first file
// renamed) is completed when the project is opened: every file of the new save is loaded, and
// nothing of the save is left behind.
TEST_F(ProjectWindowTest, OpeningAProjectCompletesASaveThatWasStopped) {
  const std::string p = GoldenCopy("stopped");
  std::vector<ProjectFile> files;
  for (const char* file : {"Data.vpd", "Data.vd2"}) {
    std::string text = textfile::ReadAllText(GoldenDir() / file);
    if (std::string(file) == "Data.vpd") {
      text.replace(text.find("0001. "), 6, "0001. Saved again: ");
    } else {
      text.replace(text.find("00100.2500"), 10, "00077.5000");
    }
    files.push_back({file, text});
  }
  // Steps: staged, staged, journal written, renamed Data.vpd: Data.vd2 is still the old one.
  ASSERT_EQ(SaveStoppedAfter(p, files, 3), "stopped");
  ASSERT_TRUE(fs::exists(p + ".Data.jnl"));
  EXPECT_EQ(textfile::ReadAllText(p + "Data.vpd"), files[0].text);
  EXPECT_NE(textfile::ReadAllText(p + "Data.vd2"), files[1].text);

  auto& f = FreshWindow(Folder("empty"));
  Load(f, p);
  EXPECT_EQ(f.Txt("txtName").Text(), "Saved again: Minor bridge \xE2\x80\x93 Nala at Km 12/400");
  bool found = false;
  for (int g = 0; g < 5; ++g) {
    auto& grid = f.Grid("MSFG1", g);
    for (int r = 1; r < grid.Rows(); ++r) found = found || grid.TextMatrix(r, 2) == "77.5";
  }
  EXPECT_TRUE(found) << "the new Data.vd2 was not loaded";
  EXPECT_EQ(textfile::ReadAllText(p + "Data.vd2"), files[1].text);
  for (const auto& [name, bytes] : FolderBytes(p)) {
    EXPECT_NE(name[0], '.') << name << " was left behind";
  }
}

TEST_F(ProjectWindowTest, WithoutAProjectFolderOrData_vpdNothingIsLoaded) {
  for (const std::string& proj_dir :
       {(dir_ / "missing/").string(), Folder("empty"), std::string("Quorvel")}) {
    SCOPED_TRACE(proj_dir);
    auto& f = FreshWindow(proj_dir);
    EXPECT_EQ(f.Txt("txtProjDir").Text(), proj_dir);
    EXPECT_EQ(f.Txt("txtName").Text(), "");
    EXPECT_EQ(f.Txt("txtGradent").Text(), "120");
    f.Unload();
  }
}

// A save that fails on the way leaves the files of the previous save whole.
TEST_F(ProjectWindowTest, AFailedSaveLeavesThePreviousFilesWhole) {
  const std::string p = GoldenCopy("p");
  auto& f = FreshWindow(Folder("empty"));
  Load(f, p);
  f.Txt("txtName").SetText("changed");
  f.Rtb("rtbRes").SetText("changed");
  fs::remove(p + "Data.vd4");
  fs::create_directory(p + "Data.vd4");  // a folder in the way of the last file
  const auto files = FolderBytes(p);
  desk_.prompts().ExpectMsgBox("Path/File access error: " + p + "Data.vd4");
  f.Cmd("cmdSave").Click();
  EXPECT_EQ(FolderBytes(p), files) << "a file changed or a temporary file was left";
}

TEST_F(ProjectWindowTest, SaveRefusesWhatItCannotWriteWhole) {
  auto& f = FreshWindow(Folder("empty"));
  const std::string missing_parent = (dir_ / "no" / "Bridge9/").string();
  const std::string no_template = Folder("no-template");
  const std::string unstorable = Folder("unstorable");
  // Every name in it is short, the whole path is not.
  std::string deep = dir_.string();
  while (deep.size() < 4070) deep += "/" + std::string(200, 'd');
  deep += "/";
  const struct {
    std::string proj_dir;
    const char* name;
    std::string message;
  } cases[] = {
      {"Quorvel", "name", "Path not found: \"Quorvel\" is not the full path of a project folder"},
      {missing_parent, "name", "Path not found: " + missing_parent},
      {no_template, "name", "File not found: " + (dir_ / "none.dxf").string()},
      {unstorable, "rupee \xE2\x82\xB9",
       unstorable + "Data.vpd cannot hold item 0001 (txtName) \"rupee \xE2\x82\xB9\": it holds a "
                    "character outside the Windows-1252 set"},
      {(dir_ / "Bridge\r\n10/").string(), "name",
       "Bad file name or number: the name of the project folder holds a line break or another "
       "control character: \"" +
           (dir_ / "Bridge??10/").string() + "\""},
      {(dir_ / "tab\there/").string(), "name",
       "Bad file name or number: the name of the project folder holds a line break or another "
       "control character: \"" +
           (dir_ / "tab?here/").string() + "\""},
      {(dir_ / std::string(256, 'b')).string() + "/", "name",
       "Bad file name or number: the name of the project folder is too long for the file "
       "system: " +
           (dir_ / std::string(256, 'b')).string() + "/"},
      {deep, "name",
       "Bad file name or number: the name of the project folder is too long for the file "
       "system: " +
           deep},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.proj_dir);
    SetTemplateDrawingPath(c.proj_dir == no_template ? dir_ / "none.dxf" : ShippedTemplate());
    f.Txt("txtProjDir").SetText(c.proj_dir);
    f.Txt("txtName").SetText(c.name);
    desk_.prompts().ExpectMsgBox(c.message);
    f.Cmd("cmdSave").Click();
  }
  EXPECT_FALSE(fs::exists("Quorvel"));
  EXPECT_FALSE(fs::exists(dir_ / "no"));
  EXPECT_TRUE(fs::is_empty(no_template));
  EXPECT_EQ(FolderBytes(unstorable).count("Data.vpd"), 0u);
  for (const auto& e : fs::directory_iterator(dir_)) {
    const std::string name = e.path().filename().string();
    EXPECT_EQ(name.find_first_of("\r\n\t"), std::string::npos) << "a folder was made: " << name;
    EXPECT_LT(name.size(), 256u) << "a folder was made";
  }
}

// ---- Line ends and damaged lines -------------------------------------------------------------

// The lines of a text, each with its own line end (the last one perhaps without).
std::vector<std::string> LinesWithEnds(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') continue;
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    lines.push_back(bytes.substr(start, i + 1 - start));
    start = i + 1;
  }
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

// The text with every line end made `end`.
std::string WithLineEnds(const std::string& bytes, const std::string& end) {
  std::string out;
  for (const std::string& line : textfile::SplitLines(bytes)) out += line + end;
  return out;
}

// A seeded damage to the lines of a file: a line deleted, doubled, swapped with the next one,
// joined with the next one (its line end lost), or its line end turned into LF or CR alone.
std::string LineDamage(const std::string& bytes, std::mt19937& rng, std::string& how) {
  std::vector<std::string> lines = LinesWithEnds(bytes);
  const auto pick = [&rng](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
  };
  const std::size_t k = pick(lines.size());
  const std::size_t next = k + 1 < lines.size() ? k + 1 : k - 1;
  const auto body = [](const std::string& line) {
    return line.substr(0, line.find_first_of("\r\n"));
  };
  switch (pick(6)) {
    case 0:
      how = "line " + std::to_string(k + 1) + " deleted";
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(k));
      break;
    case 1:
      how = "line " + std::to_string(k + 1) + " doubled";
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(k), lines[k]);
      break;
    case 2:
      how = "lines " + std::to_string(k + 1) + " and " + std::to_string(next + 1) + " swapped";
      std::swap(lines[k], lines[next]);
      break;
    case 3:
      how = "line " + std::to_string(k + 1) + " joined with the next";
      lines[k] = body(lines[k]);
      break;
    default: {
      const std::string end = pick(2) == 0 ? "\n" : "\r";
      how = "the line end of line " + std::to_string(k + 1) + " made " +
            (end == "\n" ? "LF" : "CR");
      lines[k] = body(lines[k]) + end;
    }
  }
  std::string out;
  for (const std::string& line : lines) out += line;
  return out;
}

// Seeded damage to the lines of each project file, the Data.vpd of a new project included (16
// each, so that the case stays quick): the load either takes exactly what the file holds (and a
// Save writes it back) or refuses the project, naming the file first, loading nothing; then Save
// leaves every byte as it was.
TEST_F(ProjectWindowTest, FilesWithLinesLostDoubledSwappedOrJoinedAreLoadedExactlyOrRefused) {
  constexpr int kPerFile = 16;
  int refused = 0;
  int accepted = 0;
  struct Source {
    const char* file;
    fs::path from;
  };
  const Source sources[] = {{"Data.vpd", GoldenDir() / "Data.vpd"},
                            {"Data.vpd", FixtureDir() / "new" / "Data.vpd"},
                            {"Data.vd1", GoldenDir() / "Data.vd1"},
                            {"Data.vd2", GoldenDir() / "Data.vd2"},
                            {"Data.vd3", GoldenDir() / "Data.vd3"},
                            {"Data.vd4", GoldenDir() / "Data.vd4"}};
  for (const Source& src : sources) {
    const std::string file = src.file;
    std::mt19937 rng(51u + static_cast<unsigned>(&src - sources));
    const std::string original = Bytes(src.from);
    for (int k = 0; k < kPerFile; ++k) {
      std::string how;
      const std::string damaged = LineDamage(original, rng, how);
      SCOPED_TRACE(src.from.string() + ": " + how);
      const std::string p = GoldenCopy("lines-" + std::to_string(&src - sources) + "-" +
                                       std::to_string(k));
      ExpectRefusedWholeOrLoadedAsItIs(p, file, damaged, refused, accepted);
    }
  }
  EXPECT_GT(refused, 0);
  EXPECT_GT(accepted, 0);
}

// Every kind of project the program writes (a saved project, a new project's first Data.vpd, a
// project saved with the window's defaults, one without Data.vd1) loads exactly as it was with
// its line ends converted to LF or CR alone, in one file or in all, and with a Ctrl-Z after its
// last line; a Save then writes the files the original gives byte for byte.
TEST_F(ProjectWindowTest, EveryProjectTheProgramWritesLoadsBackUnchangedWithAnyLineEnd) {
  // The projects, each a folder of files.
  std::vector<std::pair<std::string, std::string>> projects;
  projects.emplace_back("saved", GoldenCopy("src-saved"));
  {
    const std::string p = Folder("src-new");
    fs::copy_file(FixtureDir() / "new" / "Data.vpd", p + "Data.vpd");
    projects.emplace_back("new", p);
  }
  {
    const std::string p = Folder("src-defaults");
    auto& f = FreshWindow(Folder("empty"));
    f.Txt("txtProjDir").SetText(p);
    f.Txt("txtName").SetText("Defaults");
    f.Cmd("cmdSave").Click();
    f.Unload();
    fs::remove(p + "Pontivo.dxf");
    projects.emplace_back("defaults", p);
  }
  {
    const std::string p = GoldenCopy("src-no-vd1");
    fs::remove(p + "Data.vd1");
    fs::remove(p + "Pontivo.dxf");
    projects.emplace_back("without Data.vd1", p);
  }
  int n = 0;
  for (const auto& [name, source] : projects) {
    SCOPED_TRACE(name);
    std::vector<std::string> present;
    for (const char* file : kProjectFiles) {
      if (fs::exists(source + file)) present.push_back(file);
    }
    // The project as it is: what the window shows and what a Save writes.
    const auto copy = [&](const std::string& to) {
      const std::string p = Folder(to);
      for (const std::string& file : present) fs::copy_file(source + file, p + file);
      return p;
    };
    const std::string ref = copy("ref-" + std::to_string(n));
    auto& f = FreshWindow(Folder("empty"));
    Load(f, ref);
    const auto state = StoredState(f);
    const auto gradient = GradientRows();
    f.Cmd("cmdSave").Click();
    const auto saved = FolderBytes(ref);
    f.Unload();

    // The conversions: all files together; for the saved project also one file at a time.
    std::vector<std::pair<std::string, std::map<std::string, std::string>>> forms;
    if (name == "saved") {
      for (const std::string& file : present) {
        const std::string bytes = Bytes(source + file);
        forms.push_back({file + " with LF", {{file, WithLineEnds(bytes, "\n")}}});
        forms.push_back({file + " with CR", {{file, WithLineEnds(bytes, "\r")}}});
      }
    }
    for (const char* end : {"\n", "\r"}) {
      std::map<std::string, std::string> all;
      for (const std::string& file : present) all[file] = WithLineEnds(Bytes(source + file), end);
      forms.push_back({std::string("every file with ") + (end[0] == '\n' ? "LF" : "CR"), all});
    }
    std::map<std::string, std::string> marked;
    for (const std::string& file : present) marked[file] = Bytes(source + file) + "\x1A";
    forms.push_back({"every file with a Ctrl-Z", marked});
    for (const auto& [form, changed] : forms) {
      SCOPED_TRACE(form);
      const std::string p = copy("conv-" + std::to_string(n++));
      for (const auto& [file, bytes] : changed) PutBytes(p + file, bytes);
      auto& g = FreshWindow(Folder("empty"));
      const std::size_t before = desk_.prompts().Messages().size();
      Load(g, p);
      EXPECT_EQ(desk_.prompts().Messages().size(), before) << desk_.prompts().Messages().back();
      EXPECT_EQ(StoredState(g), state);
      EXPECT_EQ(GradientRows(), gradient);
      g.Cmd("cmdSave").Click();
      EXPECT_EQ(FolderBytes(p), saved);
      g.Unload();
      fs::remove_all(p);
    }
  }
}

// Lines as an editor or a copy leaves them, read as what they are; and the format's own lenient
// rules: a check value that is no number clears the box, 0066 after 0003 wins, an item repeated
// later wins.
TEST_F(ProjectWindowTest, EditedLinesAreReadAsWhatTheyAre) {
  const struct {
    const char* name;
    std::string bytes;
    std::map<std::string, std::string> shown;  // control -> what it shows after the load
  } cases[] = {
      {"an empty value without its blank", Changed("Data.vpd", "0009. 101.25\r\n", "0009.\r\n"),
       {{"txtRTL", ""}}},
      {"a line of blanks after the items", Bytes(GoldenDir() / "Data.vpd") + "   \r\n\t\r\n",
       {{"txtRTL", "101.25"}}},
      {"a Ctrl-Z after the last line", Bytes(GoldenDir() / "Data.vpd") + "\x1A",
       {{"txtRTL", "101.25"}}},
      {"0007. abc", Changed("Data.vpd", "0007. 1\r\n", "0007. abc\r\n"), {{"chkFix(0)", "0"}}},
      {"0066 after 0003", Changed("Data.vpd", "0066. 2\r\n", "0066. 1\r\n"), {{"cboFormula", "1"}}},
      {"an item repeated later", Bytes(GoldenDir() / "Data.vpd") + "0009. 99\r\n",
       {{"txtRTL", "99"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string p = GoldenCopy(std::string("edited-") + std::to_string(&c - cases));
    PutBytes(p + "Data.vpd", c.bytes);
    auto& f = FreshWindow(Folder("empty"));
    const std::size_t before = desk_.prompts().Messages().size();
    Load(f, p);
    EXPECT_EQ(desk_.prompts().Messages().size(), before);
    auto state = StoredState(f);
    for (const auto& [control, value] : c.shown) {
      ASSERT_TRUE(state.count(control)) << control;
      EXPECT_EQ(state[control], value) << control;
    }
    EXPECT_EQ(f.Txt("txtName").Text(), "Minor bridge \xE2\x80\x93 Nala at Km 12/400");
    f.Unload();
  }
}

// Without Data.vpd the other project files are loaded, so that a Save keeps them (the advice of
// the refusal leads here: a damaged Data.vpd moved out of the folder); a Data.vpd entry that is
// there but cannot be followed is refused like a damaged file, and Save keeps every file.
TEST_F(ProjectWindowTest, WithoutData_vpdTheOtherFilesAreLoadedAndNeverOverwritten) {
  const std::string missing_message =
      "There is no Data.vpd in this project DIR: the other project files are loaded, and the "
      "inputs kept in Data.vpd have their defaults until Save writes it.";
  const struct {
    const char* name;
    std::function<void(const std::string&)> make;
    std::string problem;  // empty: the rest loads
  } cases[] = {
      {"missing", [](const std::string& p) { fs::remove(p + "Data.vpd"); }, ""},
      {"a link to nothing",
       [](const std::string& p) {
         fs::remove(p + "Data.vpd");
         fs::create_symlink(p + "gone.vpd", p + "Data.vpd");
       },
       "it is a link to a file that is not there"},
      {"a link loop",
       [](const std::string& p) {
         fs::remove(p + "Data.vpd");
         fs::create_symlink(p + "Data.vpd", p + "Data.vpd");
       },
       "it is a link that leads round in a loop, not a file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string p = GoldenCopy(std::string("no-vpd-") + std::to_string(&c - cases));
    c.make(p);
    const auto files = FolderBytes(p);
    auto& f = FreshWindow(Folder("empty"));
    const auto fresh = StoredState(f);
    if (c.problem.empty()) {
      desk_.prompts().ExpectMsgBox(missing_message);
      Load(f, p);
      EXPECT_EQ(f.Txt("txtName").Text(), "");
      EXPECT_EQ(f.Grid("MSFG1", 0).TextMatrix(2, 2), "100.25") << "Data.vd2 was not loaded";
      EXPECT_EQ(f.Grid("MSFG3").TextMatrix(2, 3), "95.125") << "Data.vd4 was not loaded";
      f.Cmd("cmdSave").Click();
      for (const char* file : {"Data.vd1", "Data.vd2", "Data.vd3", "Data.vd4"}) {
        EXPECT_EQ(Bytes(p + file), Bytes(GoldenDir() / file)) << file;
      }
      EXPECT_TRUE(fs::exists(p + "Data.vpd"));
    } else {
      desk_.prompts().ExpectMsgBox(p + "Data.vpd: " + c.problem + kRefusedLoad);
      Load(f, p);
      EXPECT_EQ(StoredState(f), fresh) << "something was loaded";
      desk_.prompts().ExpectMsgBox(RefusedSave(p + "Data.vpd"));
      f.Cmd("cmdSave").Click();
      EXPECT_EQ(FolderBytes(p), files);
      EXPECT_TRUE(fs::is_symlink(p + "Data.vpd"));
    }
    f.Unload();
  }

  // The advice of the refusal, followed: the damaged Data.vpd moved out, the project opened
  // again and saved. The sections, the report and the foundation column are kept.
  const std::string p = GoldenCopy("advice");
  PutBytes(p + "Data.vpd", Changed("Data.vpd", "0006. 8.5\r\n", ""));
  auto& f = FreshWindow(Folder("empty"));
  desk_.prompts().AnswerMsgBox();
  Load(f, p);
  EXPECT_EQ(f.Txt("txtName").Text(), "");
  fs::rename(p + "Data.vpd", dir_ / "Data.vpd.damaged");
  desk_.prompts().ExpectMsgBox(missing_message);
  Load(f, p);
  f.Cmd("cmdSave").Click();
  for (const char* file : {"Data.vd1", "Data.vd2", "Data.vd3", "Data.vd4"}) {
    EXPECT_EQ(Bytes(p + file), Bytes(GoldenDir() / file)) << file;
  }
}

// Whatever keeps a project file from being read refuses the project, naming the file and what is
// wrong; the load never waits on a pipe or a device, and Save keeps every entry as it was.
TEST_F(ProjectWindowTest, AProjectFileThatCannotBeReadIsRefusedAndNeverWaitedFor) {
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;
    std::string problem;
  } kinds[] = {
      {"a pipe", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
       "it is a pipe (FIFO), not a file"},
      {"a device", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); },
       "it is a device, not a file"},
      {"a folder", [](const fs::path& at) { fs::create_directory(at); },
       "it is a folder, not a file"},
      {"a read error", [](const fs::path& at) { fs::create_symlink("/proc/self/mem", at); },
       "the file cannot be read (Device I/O error)"},
      {"a link to nothing", [](const fs::path& at) { fs::create_symlink("/nowhere/x", at); },
       "it is a link to a file that is not there"},
  };
  int n = 0;
  for (const auto& kind : kinds) {
    for (const char* file : kProjectFiles) {
      SCOPED_TRACE(std::string(kind.name) + " as " + file);
      const std::string p = GoldenCopy("unreadable-" + std::to_string(n++));
      fs::remove(p + file);
      kind.make(p + file);
      const auto files = FolderBytes(p);
      auto& f = FreshWindow(Folder("empty"));
      const auto fresh = StoredState(f);
      desk_.prompts().ExpectMsgBox(p + file + ": " + kind.problem + kRefusedLoad);
      Load(f, p);
      EXPECT_EQ(StoredState(f), fresh) << "something was loaded";
      f.Txt("txtName").SetText("typed after the refusal");
      desk_.prompts().ExpectMsgBox(RefusedSave(p + file));
      f.Cmd("cmdSave").Click();
      EXPECT_EQ(FolderBytes(p), files);
      f.Unload();
      fs::remove_all(p);
    }
  }
}

// A Data.vpd damaged where nothing else tells it: the first item line damaged into a line that
// passes for a text line (the readers pass it over, so its item is missing from the run), an
// item line lost in the middle, two item lines joined. Each refuses the project; the files a new
// project's window writes still load.
TEST_F(ProjectWindowTest, ItemLinesDamagedLostOrJoinedInsideTheRunAreRefused) {
  const std::string golden = Bytes(GoldenDir() / "Data.vpd");
  const std::string name = "0001. Minor bridge";
  const std::string first_missing = "item 0001 is missing while item 0108 after it is there";
  const struct {
    const char* name;
    std::string bytes;
    std::string damage;  // empty: loads
  } cases[] = {
      {"x001.", Changed("Data.vpd", name, "x" + name.substr(1)), first_missing},
      {"0000.", Changed("Data.vpd", name, "0000" + name.substr(4)), first_missing},
      {"a leading blank", Changed("Data.vpd", name, " " + name), first_missing},
      {"00p1. (one bit flipped)", Changed("Data.vpd", name, "00p1" + name.substr(4)),
       first_missing},
      {"0006. 8.5 lost", Changed("Data.vpd", "0006. 8.5\r\n", ""),
       "item 0006 is missing while item 0108 after it is there"},
      {"0021 and 0022 joined", Changed("Data.vpd", "100.75\r\n0022.", "100.750022."),
       "item 0022 is missing while item 0108 after it is there"},
      {"an older file without 0071 and the items after it",
       golden.substr(0, golden.find("0071. 0\r\n")), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string p = GoldenCopy(std::string("run-") + std::to_string(&c - cases));
    PutBytes(p + "Data.vpd", c.bytes);
    const auto files = FolderBytes(p);
    auto& f = FreshWindow(Folder("empty"));
    const auto fresh = StoredState(f);
    const std::size_t before = desk_.prompts().Messages().size();
    if (c.damage.empty()) {
      // Loaded, with a word on the lane standard, which the golden project's typed widths do not
      // tell.
      desk_.prompts().AnswerMsgBox();
      Load(f, p);
      ASSERT_EQ(desk_.prompts().Messages().size(), before + 1);
      EXPECT_NE(desk_.prompts().Messages().back().find("did not keep the lane standard"),
                std::string::npos);
      EXPECT_EQ(f.Txt("txtHFL").Text(), "100.75");
      f.Unload();
      continue;
    }
    desk_.prompts().AnswerMsgBox();
    Load(f, p);
    ASSERT_EQ(desk_.prompts().Messages().size(), before + 1);
    const std::string message = desk_.prompts().Messages().back();
    EXPECT_EQ(message.rfind(p + "Data.vpd: " + c.damage, 0), 0u) << message;
    EXPECT_EQ(StoredState(f), fresh) << "something was loaded";
    desk_.prompts().ExpectMsgBox(RefusedSave(p + "Data.vpd"));
    f.Cmd("cmdSave").Click();
    EXPECT_EQ(FolderBytes(p), files);
    f.Unload();
  }
  // A new project's Data.vpd (items 0001, 0101, 0102) loads its name of work.
  const std::string p = Folder("new");
  fs::copy_file(FixtureDir() / "new" / "Data.vpd", p + "Data.vpd");
  auto& f = FreshWindow(Folder("empty"));
  Load(f, p);
  EXPECT_EQ(f.Txt("txtName").Text(), "Nala bridge at Km 12");
}

// What Save writes reads back: a section grid of 32,767 data rows (its header counts 32,768) is
// stored and reopened whole; a name of work or a report with a NUL character is refused before
// anything is written.
TEST_F(ProjectWindowTest, SaveWritesOnlyWhatReadsBack) {
  constexpr int kRows = 32768;
  const std::string p = GoldenCopy("large");
  auto& f = FreshWindow(Folder("empty"));
  Load(f, p);
  auto& grid = f.Grid("MSFG1", 4);
  grid.SetRows(kRows);
  const auto level = [](int r) { return std::to_string(100 + r % 7); };
  for (int r = 1; r < kRows; ++r) {
    grid.SetTextMatrix(r, 0, std::to_string(r));
    grid.SetTextMatrix(r, 1, std::to_string(r));
    grid.SetTextMatrix(r, 2, level(r));
  }
  f.Cmd("cmdSave").Click();
  EXPECT_NE(Bytes(p + "Data.vd2").find("\r\nG432768\r\n"), std::string::npos);
  f.Unload();
  auto& g = FreshWindow(Folder("empty"));
  const std::size_t before = desk_.prompts().Messages().size();
  Load(g, p);
  EXPECT_EQ(desk_.prompts().Messages().size(), before);
  auto& loaded = g.Grid("MSFG1", 4);
  ASSERT_EQ(loaded.Rows(), kRows);
  for (int r = 1; r < kRows; r += 997) {
    EXPECT_EQ(loaded.TextMatrix(r, 1), std::to_string(r));
    EXPECT_EQ(loaded.TextMatrix(r, 2), level(r));
  }
  EXPECT_EQ(loaded.TextMatrix(kRows - 1, 2), level(kRows - 1));

  const auto files = FolderBytes(p);
  const std::string nul("Nala\0bridge", 11);
  g.Txt("txtName").SetText(nul);
  desk_.prompts().ExpectMsgBox(p + "Data.vpd cannot hold item 0001 (txtName) \"Nala?bridge\": it "
                                   "holds a NUL character");
  g.Cmd("cmdSave").Click();
  EXPECT_EQ(FolderBytes(p), files);
  g.Txt("txtName").SetText("Nala bridge");
  g.Rtb("rtbRes").SetText("Report\r\n" + nul);
  desk_.prompts().ExpectMsgBox(p + "Data.vd3 cannot hold the report (rtbRes) \"Report\r\nNala?bridge\": it "
                                   "holds a NUL character");
  g.Cmd("cmdSave").Click();
  EXPECT_EQ(FolderBytes(p), files);
}

// Every value is checked before anything is applied, and no value is converted out of its range:
// a distance beyond every number loads whole with its side, as Save wrote it; a line beginning
// with "1e400" among the items is no item.
TEST_F(ProjectWindowTest, ValuesBeyondEveryNumberLoadWholeOrAreRefusedBeforeAnything) {
  std::string beyond = Changed("Data.vpd", "0019. -12.5\r\n", "0019. -1e400\r\n");
  beyond.replace(beyond.find("0067. 12.5"), 10, "0067. 1e400");
  const std::string p = GoldenCopy("beyond");
  PutBytes(p + "Data.vpd", beyond);
  auto& f = FreshWindow(Folder("empty"));
  const std::size_t before = desk_.prompts().Messages().size();
  Load(f, p);
  EXPECT_EQ(desk_.prompts().Messages().size(), before);
  EXPECT_EQ(f.Txt("txtDist").Text(), "1e400");
  EXPECT_TRUE(f.Opt("optupd", 1).Value());
  EXPECT_EQ(f.Txt("txtName").Text(), "Minor bridge \xE2\x80\x93 Nala at Km 12/400");
  f.Cmd("cmdSave").Click();
  EXPECT_EQ(Bytes(p + "Data.vpd"), beyond);
  f.Unload();

  const struct {
    const char* name;
    std::string bytes;
    std::string damage;
  } refused[] = {
      {"a line beginning with 1e400", Bytes(GoldenDir() / "Data.vpd") + "1e400 and more\r\n",
       "line 160 is not an item line"},
      {"a list index of 1e400", Changed("Data.vpd", "0070. 2\r\n", "0070. 1e400\r\n"),
       "item 0070 \"1e400\" is not the number of an entry of the list cmbArea"},
      {"a check value of -1e400", Changed("Data.vpd", "0020. 1\r\n", "0020. -1e400\r\n"),
       "item 0020 \"-1e400\" is neither 0 nor 1"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    const std::string q = GoldenCopy(std::string("beyond-") + std::to_string(&c - refused));
    PutBytes(q + "Data.vpd", c.bytes);
    auto& g = FreshWindow(Folder("empty"));
    const auto fresh = StoredState(g);
    desk_.prompts().ExpectMsgBox(q + "Data.vpd: " + c.damage + " (a damaged file)" + kRefusedLoad);
    Load(g, q);
    EXPECT_EQ(StoredState(g), fresh) << "something was loaded";
    g.Unload();
  }
}

// ---- Lines no reader uses ---------------------------------------------------------------------

// The golden Data.vpd with its lines before the first item replaced by `head`.
std::string WithHead(const std::string& head) {
  const std::string golden = Bytes(GoldenDir() / "Data.vpd");
  return head + golden.substr(golden.find("0001. "));
}

// The golden Data.vpd as an editor that saves in UTF-8 leaves it: every character, the filler
// lines' and the name of work's en dash included, in UTF-8.
std::string GoldenAsUtf8() { return textfile::Cp1252ToUtf8(Bytes(GoldenDir() / "Data.vpd")); }

// Whatever the lines before the first item hold, the readers pass them over: the project loads
// exactly as the golden one, and Save writes the golden files back. A line there that reads as
// an item, and a first item line damaged into a line without one, still refuse the project.
TEST_F(ProjectWindowTest, LinesBeforeTheFirstItemArePassedOverWhateverTheyHold) {
  const std::string golden = Bytes(GoldenDir() / "Data.vpd");
  const std::string head = golden.substr(0, golden.find("0001. "));
  const std::string nul_head = [&] {
    std::string h = head;
    h.replace(100, 40, std::string(40, '\0'));
    return h;
  }();
  const std::string other_filler = [&] {
    std::string h = head;
    for (char& c : h) c = static_cast<unsigned char>(c) >= 0x80 ? '~' : c;
    return h;
  }();
  const struct {
    const char* name;
    std::string bytes;
    std::string damage;  // empty: loads as the golden project
  } cases[] = {
      {"the whole file saved as UTF-8", GoldenAsUtf8(), ""},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + GoldenAsUtf8(), ""},
      {"a byte-order mark before Windows-1252 text", "\xEF\xBB\xBF" + golden, ""},
      {"a note typed above the text lines", "Checked by RK on 12/3\r\n" + golden, ""},
      {"a note typed after the text lines", WithHead(head + "Checked by RK on 12/3\r\n"), ""},
      {"other filler bytes", WithHead("\xFE\xFD\x80\x81\r\n" + other_filler), ""},
      {"NUL characters among the filler lines", WithHead(nul_head), ""},
      {"no lines before the items", WithHead(""), ""},
      {"UTF-8 with the first item line damaged",
       textfile::Cp1252ToUtf8(Changed("Data.vpd", "0001. Minor", "O001. Minor")),
       "item 0001 is missing while item 0108 after it is there (an item line lost, damaged or "
       "joined with the line before)"},
      {"a note that begins with a number", "12/3 checked by RK\r\n" + golden,
       "line 1 is not an item line"},
  };
  // What the golden project shows.
  std::map<std::string, std::string> state;
  {
    auto& f = FreshWindow(Folder("empty"));
    Load(f, GoldenCopy("golden"));
    state = StoredState(f);
    f.Unload();
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string p = GoldenCopy(std::string("head-") + std::to_string(&c - cases));
    PutBytes(p + "Data.vpd", c.bytes);
    auto& f = FreshWindow(Folder("empty"));
    const auto fresh = StoredState(f);
    const std::size_t before = desk_.prompts().Messages().size();
    if (c.damage.empty()) {
      Load(f, p);
      EXPECT_EQ(desk_.prompts().Messages().size(), before) << desk_.prompts().Messages().back();
      EXPECT_EQ(StoredState(f), state);
      f.Cmd("cmdSave").Click();
      for (const char* file : kProjectFiles) EXPECT_EQ(Bytes(p + file), Bytes(GoldenDir() / file));
    } else {
      desk_.prompts().ExpectMsgBox(p + "Data.vpd: " + c.damage + " (a damaged file)" +
                                   kRefusedLoad);
      Load(f, p);
      EXPECT_EQ(StoredState(f), fresh) << "something was loaded";
    }
    f.Unload();
  }
}

// The serial cell of a grid row is not read (the row's place numbers it), so a damaged one
// refuses nothing: the grids load as the golden ones and Save writes the golden files back. A
// damaged chainage or level still refuses the project.
TEST_F(ProjectWindowTest, SerialCellsAreNotLookedAt) {
  const struct {
    const char* name;
    const char* file;
    std::string bytes;
    std::string damage;  // empty: loads
  } cases[] = {
      {"vd2 serial cell with a letter", "Data.vd2",
       Changed("Data.vd2", "00002.0000,00005.0000", "0000x.0000,00005.0000"), ""},
      {"vd2 serial cell of other bytes", "Data.vd2",
       Changed("Data.vd2", "00001.0000,-0012.5000", "\xB7\xB7\xB7#?.00!0,-0012.5000"), ""},
      {"vd2 serial cell empty", "Data.vd2",
       Changed("Data.vd2", "00003.0000,123456.5000", ",123456.5000"), ""},
      {"vd1 serial cell with a letter", "Data.vd1",
       Changed("Data.vd1", "00002.0000,00075.0000", "0000Z.0000,00075.0000"), ""},
      {"vd2 chainage cell with a letter", "Data.vd2",
       Changed("Data.vd2", "00002.0000,00005.0000", "00002.0000,0000x.0000"),
       "line 3, cell 2 \"0000x.0000\" is not a number"},
      {"vd1 level cell with a letter", "Data.vd1",
       Changed("Data.vd1", "00075.0000,00100.8000", "00075.0000,0010x.8000"),
       "line 3, cell 3 \"0010x.8000\" is not a number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string p = GoldenCopy(std::string("serial-") + std::to_string(&c - cases));
    PutBytes(p + c.file, c.bytes);
    auto& f = FreshWindow(Folder("empty"));
    const std::size_t before = desk_.prompts().Messages().size();
    if (c.damage.empty()) {
      Load(f, p);
      EXPECT_EQ(desk_.prompts().Messages().size(), before) << desk_.prompts().Messages().back();
      EXPECT_EQ(f.Grid("MSFG1", 0).TextMatrix(2, 0), "2");
      // The gradient dialog reads Data.vd1 as the load checked it.
      Gradient().Unload();
      EXPECT_EQ(GradientRows(), kGradient);
      f.Cmd("cmdSave").Click();
      for (const char* file : kProjectFiles) EXPECT_EQ(Bytes(p + file), Bytes(GoldenDir() / file));
    } else {
      desk_.prompts().ExpectMsgBox(p + c.file + ": " + c.damage + " (a damaged file)" +
                                   kRefusedLoad);
      Load(f, p);
      EXPECT_EQ(f.Txt("txtName").Text(), "") << "an item was applied";
    }
    f.Unload();
  }
}

// ---- Failures while the window takes a file in ---------------------------------------------------

// Memory that runs out while the window takes a file in is told naming that file, and Save's
// refusal names the same file; every project file stays as it was.
TEST_F(ProjectWindowTest, AFailureWhileAFileIsTakenInNamesThatFileAndSaveNamesItToo) {
  const struct {
    const char* file;
    const char* control;  // the control whose view fails
  } cases[] = {
      {"Data.vpd", "txtName"},
      {"Data.vd2", "MSFG1(0)"},
      {"Data.vd3", "rtbRes"},
      {"Data.vd4", "MSFG3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string p = GoldenCopy(std::string("taking-") + std::to_string(&c - cases));
    const auto files = FolderBytes(p);
    auto& f = FreshWindow(Folder("empty"));
    {
      // The desktop's view of the control fails for want of memory when the control changes.
      const pontivo::test::ControlWatch view(f, [&](fk::Control& control) {
        if (control.FullName() == c.control) throw std::bad_alloc();
      });
      desk_.prompts().ExpectMsgBox(
          p + c.file +
          ": the file could not be put into the window (out of memory). The project is loaded "
          "only in part, and Save is refused for this folder so that its files stay as they are. "
          "Close other programs and open the project again, or move the file out of the project "
          "folder.");
      Load(f, p);
    }
    desk_.prompts().ExpectMsgBox(
        p + c.file +
        " could not be put into the window when the project was opened (out of memory): Save is "
        "refused for this folder, since saving would overwrite the project's files with what the "
        "window holds. Close other programs and open the project again, or move the file out of "
        "the project folder.");
    f.Cmd("cmdSave").Click();
    EXPECT_EQ(FolderBytes(p), files);
    f.Unload();
  }
}

// The hourglass shows while a project is read and put into the window, and is gone before the
// load says anything.
TEST_F(ProjectWindowTest, TheHourglassShowsWhileAProjectLoadsAndGoesBeforeAnyMessage) {
  const std::string golden = GoldenCopy("golden");
  const std::string damaged = GoldenCopy("damaged");
  PutBytes(damaged + "Data.vd3", "cut");
  auto& f = FreshWindow(Folder("empty"));
  for (const std::string& p : {golden, damaged, Folder("nothing")}) {
    SCOPED_TRACE(p);
    const std::size_t before = desk_.prompts().Messages().size();
    // Each change of the hourglass with the number of messages shown by then.
    std::vector<std::pair<bool, std::size_t>> changes;
    pontivo::test::CursorWatch watch(
        [&](bool busy) { changes.emplace_back(busy, desk_.prompts().Messages().size()); });
    desk_.prompts().AnswerMsgBox();
    Load(f, p);
    // Takes the answer when the load said nothing.
    if (desk_.prompts().Messages().size() == before) fk::MsgBox("end of the case");
    EXPECT_EQ(changes,
              (std::vector<std::pair<bool, std::size_t>>{{true, before}, {false, before}}));
  }
}
}  // namespace
}  // namespace pontivo::design_input::test
