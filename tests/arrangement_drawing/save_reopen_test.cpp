// A saved project opens again as it was saved: generated projects of every kind, with the
// choices the engineer makes besides (WithFurtherChoices: box sizes and a submersible box's road
// level, PCC piers and walls, mirrors and railing, "Re-Calculate Dis.", a fixed area constant,
// the return-wall SBC, the drawing's layer and CAD program), are typed in and calculated, saved
// by the button, and opened again in a program started afresh through the project browser's OK,
// as the engineer opens yesterday's project. Its Calculate must show what the first one showed:
// every control of every window, the report text, the messages on the way, and Draw the same
// drawing (numbers compared as numbers: the foundation column comes back through "#0.00#"). A
// small seeded set runs every time; the long run (disabled case below, PONTIVO_REOPEN_COUNT and
// PONTIVO_REOPEN_SEED) reopens hundreds and names every difference with its seed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "design_input/design_globals.h"
#include "design_input/frm_open.h"
#include "design_input/project_files.h"
#include "design_input/project_read.h"
#include "generated_projects.h"
#include "platform/formkit/settings.h"
#include "platform/textfile/textfile.h"
#include "seen_windows.h"

namespace pontivo::arrangement_drawing::test {
namespace {

class SaveReopen : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    design_input::SetUserDataDir(folder_.path() / "user");
    fs::create_directories(folder_.path() / "user");
    previous_settings_ = fk::InstallSettings(&settings_);
  }
  void TearDown() override {
    fk::InstallSettings(previous_settings_);
    design_input::SetUserDataDir({});
    SessionTest::TearDown();
  }

  // The program started afresh (no window loaded, the CAD link closed) and the project of
  // `folder` opened by the browser's OK. Returns the design window it opened.
  FrmData& Reopened(const fs::path& folder) {
    component_drawing::ResetCadLink();
    component_drawing::ResetContext();
    fk::Forms::Reset();
    design_input::InstallInputDialogs();
    auto& browser = fk::Forms::Get<design_input::FrmOpen>();
    browser.Show();
    browser.Cmd("cmdOpen").Click();
    browser.SetDir(folder);
    browser.Cmd("cmdOK").Click();
    // The next project typed starts from an empty window, as SessionTest types them, not from
    // this last project.
    fs::remove(design_input::LastProjectFile());
    return fk::Forms::Get<FrmData>();
  }

  // Types the project with its further choices, calculates, saves, reopens and calculates;
  // apart from that types it again, calculates and draws. Returns every difference the reopened
  // project shows. `kinds` receives the kinds the window shows.
  std::vector<std::string> RoundTrip(const GeneratedProject& p, std::set<std::string>* kinds) {
    std::string drawn_typed;
    {
      AnyAnswerPrompts prompts;
      FrmData& f = Typed(p, prompts, /*further=*/true);
      f.Cmd("cmdCal").Click();
      drawn_typed = Drawn(f);
    }
    std::vector<std::string> out;
    AnyAnswerPrompts prompts;
    FrmData& typed = Typed(p, prompts, /*further=*/true);
    const Press first = PressCalculate(typed, prompts);
    if (kinds != nullptr) *kinds = KindsOf(typed);
    prompts.messages.clear();
    typed.Cmd("cmdSave").Click();
    for (const std::string& m : prompts.messages) out.push_back("save said: " + m);
    prompts.messages.clear();
    FrmData& reopened = Reopened(folder_now_);
    for (const std::string& m : prompts.messages) out.push_back("reopening said: " + m);
    if (!reopened.Loaded()) {
      out.push_back("not reopened");
      return out;
    }
    const Press second = PressCalculate(reopened, prompts);
    for (const std::string& d : Differences(first, second, Compare::kNumbers)) out.push_back(d);
    const std::string drawn = Drawn(reopened);
    // With scripts/render-drawings: the reopened project's sheet as
    // build/tests/arrangement_drawing/reopened_<seed>.png, to be looked at.
    if (cad::test::RenderRequested() && !drawn.empty()) {
      cad::test::RenderForLooking(
          (folder_now_ / "Pontivo.dxf").string(),
          std::string(PONTIVO_DRAW_OUT_DIR) + "/reopened_" + std::to_string(p.seed) + ".png");
    }
    if (drawn_typed.empty()) out.push_back("not drawn as typed");
    if (drawn != drawn_typed) out.push_back("drawing: " + WhereTheyDiffer(drawn_typed, drawn));
    return out;
  }

  // The round trip of `p` shows no difference.
  void ExpectReopenedAsSaved(const GeneratedProject& p) {
    SCOPED_TRACE(p.Describe());
    const std::string changed = Listed(RoundTrip(p, nullptr));
    EXPECT_EQ(changed, "") << "the reopened project differs:" << changed;
  }

  fk::MemorySettings settings_;
  fk::SettingsStore* previous_settings_ = nullptr;
};

// The seeds of the set that runs every time: two of each kind of the generator, with their
// further choices; between them they hold every kind and every further choice (checked below).
constexpr int kFirstSeed = 1;
constexpr int kSeeds = 2 * kProjectKinds;

class EachReopened : public SaveReopen, public ::testing::WithParamInterface<int> {};

TEST_P(EachReopened, TheReopenedProjectCalculatesAsSaved) {
  ExpectReopenedAsSaved(WithFurtherChoices(static_cast<std::uint64_t>(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(Seeds, EachReopened, ::testing::Range(kFirstSeed, kFirstSeed + kSeeds),
                         ::testing::PrintToStringParamName());

// The same seeds with the return walls typed instead (WithTypedReturnWalls: each mirror ticked
// or not, solid and box returns, a box return's cells left empty or 0): the walls the reopened
// window shows and designs are those saved.
class EachReopenedWithTypedWalls : public SaveReopen, public ::testing::WithParamInterface<int> {};

TEST_P(EachReopenedWithTypedWalls, TheReopenedProjectCalculatesAsSaved) {
  ExpectReopenedAsSaved(WithTypedReturnWalls(static_cast<std::uint64_t>(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(Seeds, EachReopenedWithTypedWalls,
                         ::testing::Range(kFirstSeed, kFirstSeed + kSeeds),
                         ::testing::PrintToStringParamName());

// The choices a seed's project makes beyond the window's defaults.
std::set<std::string> ChoicesOf(const GeneratedProject& p) {
  std::set<std::string> c;
  const auto& m = p.further;
  if (p.box && p.box_size > 0) c.insert("box size");
  if (p.box && p.cells > 1) c.insert("box cells");
  if (m.box_road_level != 0) c.insert("box road level");
  if (!m.box_width.empty()) c.insert("typed box size");
  if (p.pcc && p.submersible) c.insert("PCC piers");
  if (!p.rcc_walls) c.insert("PCC walls");
  if (!m.mirror_left_to_right) c.insert("no L/R mirror");
  if (!m.mirror_up_to_down) c.insert("no U/D mirror");
  if (m.railing) c.insert("railing");
  if (m.recalculate) c.insert("re-calculate");
  if (m.fixed_area_constant) c.insert("fixed constant");
  if (m.sbc != "10") c.insert("SBC");
  if (m.layer != "Pontivo-000") c.insert("layer");
  if (m.cad_application != 0) c.insert("CAD program");
  if (!m.weighted_area) c.insert("no weighted area");
  return c;
}

// The set above holds every kind of project and every further choice.
TEST_F(SaveReopen, TheSeedsHoldEveryKindAndChoice) {
  std::set<std::string> kinds;
  std::set<std::string> choices;
  for (int seed = kFirstSeed; seed < kFirstSeed + kSeeds; ++seed) {
    AnyAnswerPrompts prompts;
    const GeneratedProject p = WithFurtherChoices(static_cast<std::uint64_t>(seed));
    for (const std::string& c : ChoicesOf(p)) choices.insert(c);
    FrmData& f = Typed(p, prompts, /*further=*/true);
    f.Cmd("cmdCal").Click();
    for (const std::string& k : KindsOf(f)) kinds.insert(k);
  }
  EXPECT_EQ(kinds, kEveryKind);
  EXPECT_EQ(choices, (std::set<std::string>{
                         "box size", "box cells", "box road level", "typed box size", "PCC piers",
                         "PCC walls", "no L/R mirror", "no U/D mirror", "railing", "re-calculate",
                         "fixed constant", "SBC", "layer", "CAD program", "no weighted area"}));
}

// The obstruction page as the area imports left it (both grids of both levels, their totals and
// figures, the passing area typed over) comes back with the project, and the report, which
// reads them, with it.
TEST_F(SaveReopen, TheObstructionPageComesBack) {
  const GeneratedProject p = WithFurtherChoices(3);
  AnyAnswerPrompts prompts;
  FrmData& typed = Typed(p, prompts, /*further=*/true);
  typed.Chk("chkOFL").SetValue(1);
  typed.Txt("txtOFL").SetText(generated_detail::Text(p.hfl - 0.3));
  typed.Cmd("cmdCal").Click();
  auto put = [&](const char* file, const std::string& bytes) {
    std::ofstream(folder_now_ / file, std::ios::binary) << bytes;
  };
  put("Area.tmp", "25\r\n44.126\r\n");
  put("Area1.tmp", "12.5\r\n");
  put("Area2.tmp", "L   3.25\r\nR   2.5\r\nP1  1.75\r\n");
  put("Area3.tmp", "L   1\r\nR   2\r\n");
  for (const char* button : {"cmdOpen2", "cmdOpen", "cmdOpen1", "cmdOpen3"}) {
    typed.Cmd(button).Click();
  }
  prompts.inputs.push_back("40.5");
  typed.Lbl("lblOArea", 1).Click();
  typed.Chk("chkObst").SetValue(0);
  const Press first = PressCalculate(typed, prompts);
  ASSERT_EQ(typed.Grid("MSFGO").TextMatrix(3, 1), "Total");
  ASSERT_NE(first.seen.at("frmData.rtbRes"), "");
  typed.Cmd("cmdSave").Click();

  FrmData& reopened = Reopened(folder_now_);
  // Nothing imported again: the areas are the saved ones.
  for (const char* file : {"Area.tmp", "Area1.tmp", "Area2.tmp", "Area3.tmp"}) {
    fs::remove(folder_now_ / file);
  }
  const Press second = PressCalculate(reopened, prompts);
  const std::string changed = Listed(Differences(first, second, Compare::kNumbers));
  EXPECT_EQ(changed, "") << "the reopened project differs:" << changed;
  EXPECT_TRUE(reopened.Grid("MSFGO").CellAt(3, 2).bold);
  EXPECT_EQ(reopened.Lbl("lblOArea", 1).Caption(), "40.5");
}

// "Nala is confined" unticked on the scour sheet is the project's choice: after Calculate and
// Save, the project reopened in a fresh session calculates the same cut-off wall level (and
// everything else the first Calculate showed). A file of an earlier version (to 0107) takes the
// window's default, ticked.
TEST_F(SaveReopen, TheScourSheetsNalaChoiceComesBackWithTheProject) {
  const GeneratedProject p = WithFurtherChoices(5);
  SCOPED_TRACE(p.Describe());
  AnyAnswerPrompts prompts;
  FrmData& typed = Typed(p, prompts, /*further=*/true);
  typed.Cmd("cmdCal").Click();
  auto& sheet = fk::Forms::Get<hydraulics::FrmScore>();
  ASSERT_EQ(sheet.Chk("chkNala").Value(), 1);
  const std::string confined = sheet.Lbl("lblA", 6).Caption();
  sheet.Chk("chkNala").SetValue(0);  // the engineer's click
  const Press first = PressCalculate(typed, prompts);
  const std::string open_nala = fk::Forms::Get<hydraulics::FrmScore>().Lbl("lblA", 6).Caption();
  ASSERT_NE(open_nala, confined) << "D3 decides nothing in this project";
  typed.Cmd("cmdSave").Click();
  const fs::path vpd = folder_now_ / design_input::kVpdFile;
  const std::vector<design_input::VpdItem> saved =
      design_input::ReadVpdItems(textfile::SplitLines(design_input::ReadVpdFile(vpd)));
  EXPECT_EQ(design_input::LastValue(saved, 108), "0");

  FrmData& reopened = Reopened(folder_now_);
  const Press second = PressCalculate(reopened, prompts);
  EXPECT_EQ(fk::Forms::Get<hydraulics::FrmScore>().Chk("chkNala").Value(), 0);
  EXPECT_EQ(second.seen.at("frmScore.lblA(6)"), open_nala);
  const std::string changed = Listed(Differences(first, second, Compare::kNumbers));
  EXPECT_EQ(changed, "") << "the reopened project differs:" << changed;

  // The file as the previous version wrote it: no item 0108.
  std::vector<design_input::VpdItem> older = saved;
  older.pop_back();
  ASSERT_EQ(older.back().number, 107);
  design_input::WriteProjectFiles(folder_now_,
                                  {{design_input::kVpdFile, design_input::VpdFileText(older)}});
  prompts.messages.clear();
  FrmData& older_reopened = Reopened(folder_now_);
  EXPECT_EQ(prompts.messages, std::vector<std::string>{});
  older_reopened.Cmd("cmdCal").Click();
  EXPECT_EQ(fk::Forms::Get<hydraulics::FrmScore>().Chk("chkNala").Value(), 1);
  EXPECT_EQ(fk::Forms::Get<hydraulics::FrmScore>().Lbl("lblA", 6).Caption(), confined);
}

// Save writes the further items after 0071 in the order of SavedItemNumbers, which names every
// item Save writes; a file of an older version without them opens with the window's defaults
// for them, and a damaged value of one of them refuses the file as any other damaged item does.
TEST_F(SaveReopen, OlderFilesOpenWithTheDefaultsAndDamagedItemsAreRefused) {
  AnyAnswerPrompts prompts;
  const GeneratedProject p = WithFurtherChoices(3);  // a box culvert
  ASSERT_TRUE(p.box);
  FrmData& typed = Typed(p, prompts, /*further=*/true);
  typed.Cmd("cmdCal").Click();
  typed.Cmd("cmdSave").Click();
  const fs::path vpd = folder_now_ / design_input::kVpdFile;
  const std::vector<design_input::VpdItem> saved =
      design_input::ReadVpdItems(textfile::SplitLines(design_input::ReadVpdFile(vpd)));
  std::vector<int> numbers;
  for (const auto& item : saved) numbers.push_back(item.number);
  EXPECT_EQ(numbers, design_input::SavedItemNumbers());
  EXPECT_EQ(design_input::LastValue(saved, 72), "1");

  // The same file as an older version wrote it: items 0001 to 0071 only.
  std::vector<design_input::VpdItem> older;
  for (const auto& item : saved) {
    if (item.number <= design_input::kLaneStandardItem) older.push_back(item);
  }
  design_input::WriteProjectFiles(folder_now_,
                                  {{design_input::kVpdFile, design_input::VpdFileText(older)}});
  prompts.messages.clear();
  FrmData& reopened = Reopened(folder_now_);
  EXPECT_EQ(prompts.messages, std::vector<std::string>{});
  EXPECT_EQ(reopened.Chk("chkBoxCell").Value(), 0);
  EXPECT_TRUE(reopened.Opt("optBoxSize", 0).Value());
  EXPECT_EQ(reopened.Txt("txtBoxRTL").Text(), "100.000");
  EXPECT_EQ(reopened.Txt("txtLayer").Text(), "Pontivo-000");
  EXPECT_EQ(reopened.Chk("chkMirLtoR").Value(), 1);
  EXPECT_EQ(reopened.Txt("txtName").Text(), p.name);

  struct Case {
    int number;
    const char* value;
  };
  const Case damaged[] = {
      {72, "2"}, {72, "abc"}, {73, "4"}, {74, "6"},         {74, "-1"},
      {80, "2"}, {83, "1.5"}, {91, "3"}, {93, "1,Span-1,"}, {95, "1,Abtmt LS,3.25"}};
  for (const Case& c : damaged) {
    SCOPED_TRACE(c.number);
    std::vector<design_input::VpdItem> items = saved;
    for (auto& item : items) {
      if (item.number == c.number) item.value = c.value;
    }
    design_input::WriteProjectFiles(folder_now_,
                                    {{design_input::kVpdFile, design_input::VpdFileText(items)}});
    try {
      design_input::ReadCheckedItems(vpd, {});
      ADD_FAILURE() << "item " << c.number << " \"" << c.value << "\" was taken";
    } catch (const design_input::DamagedProjectFile& e) {
      EXPECT_NE(e.description().find(design_input::ItemName(c.number)), std::string::npos)
          << e.description();
    }
  }
}

// A project passed on to another engineer: saved, its folder copied under a name in another
// script (Cyrillic, Devanagari) and every project file's line ends turned into LF alone, as a
// copy through another system leaves them, then opened there by the browser's OK. Its
// Calculate shows what the first one showed, the folder apart, and a Save writes into that
// folder and makes no other.
TEST_F(SaveReopen, AProjectCopiedIntoAFolderOfAnotherScriptWithLfLineEndsOpensAsSaved) {
  const struct {
    int seed;
    const char* folder;
  } cases[] = {
      {3, "\xD0\x9C\xD0\xBE\xD1\x81\xD1\x82 \xE2\x84\x96 7"},  // Мост № 7: a box culvert
      {9, "\xE0\xA4\xAA\xE0\xA5\x81\xE0\xA4\xB2"},             // पुल: a submersible bridge
      {14, "\xD0\x91\xD1\x80\xD0\xBE\xD0\xB4/\xE0\xA4\xAA\xE0\xA5\x81\xE0\xA4\xB2"},  // Брод/पुल:
                                                                                      // deep piers
  };
  for (const auto& c : cases) {
    const GeneratedProject p = WithFurtherChoices(static_cast<std::uint64_t>(c.seed));
    SCOPED_TRACE(p.Describe());
    AnyAnswerPrompts prompts;
    FrmData& typed = Typed(p, prompts, /*further=*/true);
    const Press first = PressCalculate(typed, prompts);
    prompts.messages.clear();
    typed.Cmd("cmdSave").Click();
    ASSERT_EQ(prompts.messages, std::vector<std::string>{});

    const fs::path copy = folder_.path() / "passed on" / fs::path(c.folder);
    fs::create_directories(copy);
    for (const char* name : {design_input::kVpdFile, design_input::kVd1File, design_input::kVd2File,
                             design_input::kVd3File, design_input::kVd4File}) {
      std::string bytes = textfile::ReadAllBytes(folder_now_ / name);
      std::string lf;
      for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        lf += bytes[i];
      }
      std::ofstream(copy / name, std::ios::binary) << lf;
    }
    FrmData& reopened = Reopened(copy);
    ASSERT_EQ(prompts.messages, std::vector<std::string>{});
    ASSERT_TRUE(reopened.Loaded());
    EXPECT_EQ(fs::path(reopened.Txt("txtProjDir").Text()), copy / "");
    Press second = PressCalculate(reopened, prompts);
    Press expected = first;
    expected.seen.erase("frmData.txtProjDir");
    second.seen.erase("frmData.txtProjDir");
    const std::string changed = Listed(Differences(expected, second, Compare::kNumbers));
    EXPECT_EQ(changed, "") << "the copied project differs:" << changed;

    prompts.messages.clear();
    const std::size_t entries_before =
        std::distance(fs::directory_iterator(copy.parent_path()), fs::directory_iterator());
    reopened.Cmd("cmdSave").Click();
    EXPECT_EQ(prompts.messages, std::vector<std::string>{});
    EXPECT_EQ(std::distance(fs::directory_iterator(copy.parent_path()), fs::directory_iterator()),
              static_cast<std::ptrdiff_t>(entries_before));
    EXPECT_NE(textfile::ReadAllBytes(copy / design_input::kVpdFile).find("\r\n0108. "),
              std::string::npos);
  }
}

// The long run: PONTIVO_REOPEN_COUNT projects from seed PONTIVO_REOPEN_SEED on.
TEST_F(SaveReopen, DISABLED_LongRun) {
  EXPECT_EQ(LongRun("PONTIVO_REOPEN_COUNT", "PONTIVO_REOPEN_SEED",
                    "differ after saving and reopening", WithFurtherChoices,
                    [this](const GeneratedProject& p, std::set<std::string>* kinds) {
                      return RoundTrip(p, kinds);
                    }),
            0);
}

// The same long run with the return walls typed (PONTIVO_REOPEN_COUNT projects from seed
// PONTIVO_REOPEN_SEED on, as WithTypedReturnWalls makes them).
TEST_F(SaveReopen, DISABLED_LongRunWithTypedWalls) {
  EXPECT_EQ(LongRun("PONTIVO_REOPEN_COUNT", "PONTIVO_REOPEN_SEED",
                    "differ after saving and reopening", WithTypedReturnWalls,
                    [this](const GeneratedProject& p, std::set<std::string>* kinds) {
                      return RoundTrip(p, kinds);
                    }),
            0);
}

}  // namespace
}  // namespace pontivo::arrangement_drawing::test
