// The main design window as it stands after its load step with a project folder that holds no
// project files: every control with its caption or text, value, visibility and enabled state;
// the window frame and menus; the load step's order and its failures; a reload after Exit.
#include "design_input/frm_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "design_input/design_globals.h"
#include "frm_data_fixture.h"

namespace pontivo::design_input::test {
namespace {

// Passed on unchanged to Has and Ctl, where it addresses a control that is not part of an indexed
// array, so one row layout serves both sorts of control.
constexpr int kNo = fk::kNoIndex;

// What the engineer sees of a control: the text of a box or list, else the caption.
std::string Shown(fk::Control& c) {
  // A combo box or list counts by its text, so a row shows the selected entry. Everything else
  // falls to the caption, which is why a frame without a title is expected as an empty string.
  switch (c.Kind()) {
    case fk::ControlKind::kTextBox:
    case fk::ControlKind::kComboBox:
    case fk::ControlKind::kListBox:
    case fk::ControlKind::kRichTextBox:
      return c.Text();
    default:
      return c.Caption();
  }
}

// Brings the two kinds of switch to one number: a check box gives its own value, an option button
// 1 when selected and 0 when not. Other kinds give -1, so a row that expects a value of 0 or more
// on, say, a label fails instead of passing.
int ValueOf(fk::Control& c) {
  if (c.Kind() == fk::ControlKind::kCheckBox) return static_cast<fk::CheckBox&>(c).Value();
  if (c.Kind() == fk::ControlKind::kOptionButton) {
    return static_cast<fk::OptionButton&>(c).Value() ? 1 : 0;
  }
  return -1;
}

// The defaults keep the common row short: {"cmdCal", kNo, "&Calculate"} expects a visible, enabled
// control and checks no value. A row for a disabled control therefore has to write out visible as
// well, as in true, false.
struct Expect {
  const char* name;
  int index;
  const char* shown;    // caption, or text of a box or list
  bool visible = true;  // the control's own Visible (its page may be another)
  bool enabled = true;
  int value = -1;  // check box value, or 1 for the selected option; -1: not a value
};

// Compares each row with the live control and names it in the trace, for example txtNos(1), so
// that a failure in these long tables can be found.
void CheckAll(FrmData& f, const std::vector<Expect>& rows) {
  for (const Expect& e : rows) {
    SCOPED_TRACE(std::string(e.name) + (e.index == kNo ? "" : "(" + std::to_string(e.index) + ")"));
    // A missing control ends this function, because Ctl needs one to return; the rows after it
    // stay unchecked, while the calling test goes on with its next statement.
    ASSERT_TRUE(f.Has(e.name, e.index));
    fk::Control& c = f.Ctl(e.name, e.index);
    EXPECT_EQ(Shown(c), e.shown);
    EXPECT_EQ(c.Visible(), e.visible);
    EXPECT_EQ(c.Enabled(), e.enabled);
    // With the default of -1 the row makes no claim about a value. An unselected option or cleared
    // check box has to say 0 to be checked.
    if (e.value >= 0) {
      EXPECT_EQ(ValueOf(c), e.value);
    }
  }
}

// The caption labels beside the fields (no code addresses them) on one page of a tab control.
std::multiset<std::string> CaptionLabels(FrmData& f, const fk::Control& tabs, int page) {
  std::multiset<std::string> out;
  for (fk::Control* c : f.Controls()) {
    if (c->Name() != "lblCap") continue;
    // Climbs from the label through frames and nested tab controls to the ancestor that sits
    // directly on the given tab control; only that one's TabPage tells the page. For a label on
    // SSTab3, asked for SSTab1, the climb ends at SSTab3 itself, so the label counts for the page
    // that holds SSTab3.
    const fk::Control* p = c;
    while (p->Container() != nullptr && p->Container() != &tabs) p = p->Container();
    // A label outside this tab control climbs until there is no container left, and the first half
    // of the condition leaves it out.
    if (p->Container() == &tabs && p->TabPage() == page) out.insert(c->Caption());
  }
  return out;
}

TEST_F(FrmDataTest, WindowFrameTitleAndMenus) {
  // Set before the window opens, so the title checked next already carries the number in front of
  // its closing full stop.
  SetContactPhone("0000 000000");
  auto& f = Open();
  EXPECT_EQ(f.Caption(), "Pontivo Design. Quorvelsoft Tarsipur. 0000 000000.");
  EXPECT_EQ(f.ScaleWidth(), 14310);
  EXPECT_EQ(f.ScaleHeight(), 9300);
  EXPECT_EQ(f.StartUp(), fk::StartUpPosition::kCenterScreen);
  EXPECT_EQ(f.Border(), fk::BorderStyle::kSizable);
  EXPECT_FALSE(f.MaxButton());
  EXPECT_EQ(f.BackColor(), fk::Rgb(192, 255, 255));

  // Menus: top level first, then each item with the menu that holds it.
  const struct {
    const char* name;
    const char* caption;
    const char* menu;  // nullptr: a top-level menu
  } menus[] = {
      {"mnuFile", "&File", nullptr},        {"mnuNew", "&New/Open", "mnuFile"},
      {"mnuReports", "Reports", "mnuFile"}, {"mnuSep1", "-", "mnuFile"},
      {"mnuExit", "E&xit", "mnuFile"},      {"mnuTools", "&Tools", nullptr},
      {"mnuPass", "&Password", "mnuTools"}, {"mnuBak", "take &Bakup", "mnuTools"},
      {"mnuH", "&Help", nullptr},           {"mnuHelp", "&Help", "mnuH"},
      {"mnuAbout", "&About", "mnuH"},
  };
  std::vector<std::string> order;
  for (const auto& m : menus) {
    SCOPED_TRACE(m.name);
    auto& item = f.Mnu(m.name);
    EXPECT_EQ(item.Caption(), m.caption);
    if (m.menu == nullptr) {
      EXPECT_EQ(item.Container(), nullptr);
    } else {
      ASSERT_NE(item.Container(), nullptr);
      EXPECT_EQ(item.Container()->Name(), m.menu);
    }
  }
  // The table above finds only what it names. Collecting the menus from the window in its own
  // order also reveals an extra item or one that has moved.
  for (fk::Control* c : f.Controls()) {
    if (c->Kind() == fk::ControlKind::kMenu) order.push_back(c->Name());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"mnuFile", "mnuNew", "mnuReports", "mnuSep1",
                                             "mnuExit", "mnuTools", "mnuPass", "mnuBak", "mnuH",
                                             "mnuHelp", "mnuAbout"}));
  EXPECT_TRUE(f.Mnu("mnuSep1").IsSeparator());
}

// No number is set in this test, and the title then shows "-" in its place, which explains the
// odd-looking "-." at the end.
TEST_F(FrmDataTest, TheContactNumberDefaultsToADash) {
  EXPECT_EQ(Open().Caption(), "Pontivo Design. Quorvelsoft Tarsipur. -.");
}

TEST_F(FrmDataTest, PagesOfTheThreeTabControls) {
  auto& f = Open();
  const struct {
    const char* name;
    std::vector<std::string> tabs;
  } controls[] = {
      {"SSTab1",
       {"Data", "Hydralics", "Pier", "Abutment", "Returns", "Result", "Obstruction", "BOX"}},
      {"SSTab2", {"Compartment-I", "Compartment-II", "Compartment-III", "Compartment-IV"}},
      {"SSTab3", {"Comp-I", "Comp-2", "Comp-3", "Comp-4", "LSect"}},
  };
  for (const auto& t : controls) {
    SCOPED_TRACE(t.name);
    auto& tab = f.Tab(t.name);
    // The loop below reads t.tabs by page number, so the counts must agree first; with more pages
    // than expected it would read past the end of the vector.
    ASSERT_EQ(tab.Tabs(), static_cast<int>(t.tabs.size()));
    for (int i = 0; i < tab.Tabs(); ++i) EXPECT_EQ(tab.TabCaption(i), t.tabs[i]);
    EXPECT_EQ(tab.Tab(), 0) << "the load step selects the first page";
  }
  // SSTab2 sits on page "Hydralics", SSTab3 on page "Data".
  EXPECT_EQ(f.Tab("SSTab2").Container(), &f.Ctl("SSTab1"));
  // Both inner tab controls have SSTab1 as their container, and their own TabPage says which of
  // its pages they are on. CaptionLabels depends on this nesting when it climbs.
  EXPECT_EQ(f.Tab("SSTab2").TabPage(), FrmData::kPageHydraulics);
  EXPECT_EQ(f.Tab("SSTab3").Container(), &f.Ctl("SSTab1"));
  EXPECT_EQ(f.Tab("SSTab3").TabPage(), FrmData::kPageData);
}

TEST_F(FrmDataTest, TopControlsAndPageDataAfterLoad) {
  auto& f = Open();
  // Hidden rows are checked for their text too: txtC holds "1400" while it is invisible, so the
  // value is already there when the box is shown. In this starting state txtRTL is hidden while
  // "High-Level" is selected, and txtOFL, lblOFL and cmdOFL are hidden while chkOFL is 0.
  CheckAll(f,
           {
               {"txtProjDir", kNo, project_.c_str()},
               {"chkNew", kNo, "New", true, true, 1},
               {"fra2", kNo, ""},
               {"cmdCal", kNo, "&Calculate"},
               {"cmdSave", kNo, "&Save"},
               {"cmdExit", kNo, "E&xit"},
               {"chkBoxCell", kNo, "BoxCell ", true, true, 0},
               {"txtName", kNo, ""},
               {"cmdCatchment", kNo, "Catcment Area ( A )*"},
               {"txtCatchment", kNo, ""},
               {"cmbArea", kNo, "Sq.Miles"},
               {"cmdStream", kNo, "Stream Data"},
               {"lblCASM", kNo, "0"},  // the unit rule runs on the empty area
               {"chkFixAC", kNo, "Fix Area Const:", true, true, 0},
               {"lblConst", kNo, "- N/A -"},
               {"lbl", 4, "C=", false},
               {"txtC", kNo, "1400", false},
               {"cboFormula", kNo, "Inglis Formula"},
               {"cmdFormula", kNo, "..."},
               {"txtGradent", kNo, "120"},
               {"cmdHGrade", kNo, "..."},
               {"txtSiltFactor", kNo, "2.75"},
               {"cmdSlit", kNo, "..."},
               {"Frame2", kNo, ""},
               {"txtNos", 1, ""},
               {"txtSpanDist", kNo, ""},
               {"chkFix", 0, "FIX Above Span.", true, true, 0},
               {"fra", 4, ""},
               {"optSubmurge", 0, "High-Level", true, true, 1},
               {"optSubmurge", 1, "Submersible", true, true, 0},
               {"lblRTL", kNo, "Enter R.T.L. :", false},
               {"txtRTL", kNo, "", false},
               {"chkPCC", kNo, "PIER    PCC", false, true, 0},
               {"fra", 3, "Define Cross Section"},
               {"optupd", 0, "Up Stream", true, true, 1},
               {"optupd", 1, "Down Stream", true, true, 0},
               {"txtDist", kNo, "0.00"},
               {"chkOFL", kNo, "O.F.L.", true, true, 0},
               {"txtHFL", kNo, ""},
               {"lblHFL", kNo, ""},
               {"lbl", 142, "O.F.L.", false},
               {"txtOFL", kNo, "", false},
               {"lblOFL", kNo, "", false},
               {"cmdOFL", kNo, "OFL", false},
               {"fra1", 2, "Discharge"},
               {"lblFor", 1, "Inglis Formula"},  // the formula rule
               {"lblForDischarge", 1, "0.00"},
               {"chkAddDis", kNo, "Additional Discharge:", true, true, 0},
               {"lblForDischarge", 2, "0.00", false},
               {"lblFor", 3, "Total Discharge:", false},
               {"lblForDischarge", 3, "0.00", false},
               {"txtAddDis", kNo, "", false},
               {"lblMDis", 1, ""},
               {"lbl", 96, "Discharge @ HFL.", false},
               {"lblMDis", 2, "", false},
               {"chkCheck", kNo, "Re-Calculate Dis.", true, true, 0},
               {"cboBridgeLane", kNo, "7.50"},
               // The lane rule, attached with the option rules, turns these into 7.50 / 8.50 as the
               // load step selects the first lane; until then they keep their stored captions.
               {"lblBW", kNo, "7.50"},
               {"lblOW", kNo, "8.50"},  // the lane rule under "New"
               {"lbl", 158, "Safe Bearing Capacity in t/sqm.:", false},
               {"txtSBC", kNo, "", false},
               {"cboStrata", kNo, "Hard"},
               {"txtWearCrse", kNo, "0.080"},
               {"chkGL", kNo, "Take Avarge GRL for Depth Calculation (else it take MinGRL)", true,
                true, 0},
               {"Frame1", kNo, "Foundation"},
               {"optRaft", 0, "Open", true, true, 1},
               {"optRaft", 1, "Raft", true, true, 0},
               {"chkD1D2", kNo, "D1,D2", true, true, 1},
               {"lblR", 0, "RCC Raft Slab Thk.:"},
               {"txtRaftThk", kNo, "0.35"},
               {"lblR", 1, "Cutoff Wall Depth:"},
               {"txtCutoffDep", kNo, "2.0"},
               {"lblR", 2, "Thick:"},
               {"txtCutWallThk", kNo, "0.4"},
               {"lblR", 3, "Apron U/S:"},
               {"txtApnU", kNo, "3.0"},
               {"lblR", 4, "Apron D/S:"},
               {"txtApnD", kNo, "5.0"},
               {"txtVClr", 0, "0.9"},
               {"chkVClr", kNo, "Fix Vertical clearance =", true, true, 0},
               {"txtVClr", 1, "0.9", false},
               {"txtAfflux", kNo, "0.3"},
               {"lblAfflux", kNo, ""},
               {"chkLSect", kNo, "Define ", true, true, 0},
               {"txtSkew", kNo, "0"},
               {"cmdView", kNo, "&View"},
               {"chkScore", kNo, "Use Formula >> 0.473x(Q/f)^1/3)", true, true, 1},
               {"lblmnGL", kNo, ""},
               {"lblADpt", kNo, "", false},
               {"txtCo", 0, "0.035"},
               {"txtCo", 1, "0.035"},
               {"txtCo", 2, "0.035"},
               {"txtCo", 3, "0.035"},
               {"cmdSurface", 0, "..."},
               {"cmdSurface", 1, "..."},
               {"cmdSurface", 2, "..."},
               {"cmdSurface", 3, "..."},
               {"cmdAdd", 0, "Add Row"},
               {"cmdAdd", 1, "Add Row"},
               {"cmdAdd", 2, "Add Row"},
               {"cmdAdd", 3, "Add Row"},
               {"cmdAdd", 4, "Add Row"},
               {"cmdDel", 0, "Del Row"},
               {"cmdDel", 1, "Del Row"},
               {"cmdDel", 2, "Del Row"},
               {"cmdDel", 3, "Del Row"},
               {"cmdDel", 4, "Del Row"},
               {"cmdClear", kNo, "Clear"},
           });

  // Tooltips.
  EXPECT_EQ(f.Ctl("cmdCal").ToolTipText(), "to Calculate Hydraulics and create tables.");
  EXPECT_EQ(f.Ctl("cmdSave").ToolTipText(), "to Save Current Project");
  EXPECT_EQ(f.Ctl("cmdExit").ToolTipText(), "to Close Project");
  EXPECT_EQ(f.Ctl("txtCatchment").ToolTipText(), "Catchment Area");
  EXPECT_EQ(f.Ctl("txtGradent").ToolTipText(), "Nala Bed Slope");
  EXPECT_EQ(f.Ctl("cmdHGrade").ToolTipText(), "Data Entry of Nala Bed Slope");
  EXPECT_EQ(f.Ctl("txtSiltFactor").ToolTipText(), "Silt Factor of Nala Bed");
  EXPECT_EQ(f.Ctl("cmdSlit").ToolTipText(), "Chart of Silt Factor");
  EXPECT_EQ(f.Ctl("MSFG1", 0).ToolTipText(), "Define nala Cross Section");

  // The captions beside the fields of page "Data" and of each sub-section page.
  EXPECT_EQ(CaptionLabels(f, f.Ctl("SSTab1"), FrmData::kPageData),
            (std::multiset<std::string>{
                "Sq.Mile", "Formula:", "Hydraulic Gradent= 1 : ", "Field / Silt  factor =",
                "No. of Spans =", "C/C Distance =", "Distance:", "at  Define", "at  Actual",
                "H.F.L.", "By Manning's Formula :", "Bridge Lane :", "Clear Wd:", "Overall Wd:",
                "Strata Condition:", "Wearing Course =", "Design Vertical Clearance",
                "Afflux =", "Skew Angle:", "(Else 1.34x[(Qb^2)/ksf]^1/3)",
                // one on each sub-section page of SSTab3, which sits on this page
                "Rugossity coefficient =", "Rugossity coefficient =", "Rugossity coefficient =",
                "Rugossity coefficient ="}));
  // Asked for SSTab3 instead of SSTab1, the same labels split up one to a page. These are the four
  // equal entries at the end of the list above, where all four fall on page "Data".
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(CaptionLabels(f, f.Ctl("SSTab3"), i),
              std::multiset<std::string>{"Rugossity coefficient ="});
  }
  for (const char* text : {"Project Directory:", "Name of work"}) {
    // CaptionLabels needs a tab control to climb to, and these two labels sit directly on the
    // window, so they are searched for by their missing container. One reference to the list is
    // kept so that begin and end belong to the same sequence.
    const auto& all = f.Controls();
    EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](fk::Control* c) {
      return c->Name() == "lblCap" && c->Container() == nullptr && c->Caption() == text;
    })) << text;
  }

  // The lamp is undecided after every load.
  EXPECT_EQ(f.Shp("shpSign").FillColor(), fk::kYellow);
  EXPECT_EQ(f.Shp("shpSign").Fill(), fk::Shape::FillStyle::kSolid);
  EXPECT_EQ(f.Shp("shpSign").ShapeType(), fk::Shape::Type::kCircle);
  EXPECT_EQ(f.Ctl("shpSign").Width(), 495);
  EXPECT_EQ(f.Ctl("shpSign").Height(), 495);
  // The lamp and this global have to agree after a load: yellow goes with -1.
  EXPECT_EQ(gSafeState, -1);
}

TEST_F(FrmDataTest, ListsHoldTheirStoredEntriesAndTheLoadSelectsTheFirst) {
  auto& f = Open();
  // The order of the entries is part of the check, because the selection is an index into them:
  // entry 0 of cboBridgeLane is "7.50", the figure that lblBW also shows after the load.
  const struct {
    const char* name;
    std::vector<std::string> items;
    fk::ComboBox::Style style;
    int selected;
  } lists[] = {
      {"cmbArea",
       {"Sq.Miles", "Sq.Kms.", "Hectares", "Acres", "Sq.Mtr."},
       fk::ComboBox::Style::kDropdownList,
       0},
      {"cboFormula",
       {"Inglis Formula", "Modified Inglis Formula", "Dicken's Formula"},
       fk::ComboBox::Style::kDropdownList,
       0},
      {"cboBridgeLane", {"7.50", "10.00", "11.00"}, fk::ComboBox::Style::kDropdownList, 0},
      {"cboStrata", {"Hard", "Soft", "Soil"}, fk::ComboBox::Style::kDropdownList, 0},
      {"cmbApplication",
       {"AutoCAD.Application", "ZWCAD.Application", "BricscadApp.AcadApplication"},
       fk::ComboBox::Style::kDropdownList,
       0},
      // An editable list: its stored text "10" is also its first entry.
      {"cboSBC", {"10", "15", "25"}, fk::ComboBox::Style::kDropdownCombo, 0},
  };
  for (const auto& l : lists) {
    SCOPED_TRACE(l.name);
    auto& c = f.Cbo(l.name);
    EXPECT_EQ(c.Items(), l.items);
    EXPECT_EQ(c.ComboStyle(), l.style);
    EXPECT_EQ(c.ListIndex(), l.selected);
  }
  // An editable combo box can hold a text that is not in its list, so the index checked above does
  // not settle the text.
  EXPECT_EQ(f.Cbo("cboSBC").Text(), "10");
}

TEST_F(FrmDataTest, ResultAndComponentPagesAfterLoad) {
  auto& f = Open();
  // The txtRW rows show the mirroring in force. With both mirror boxes checked only txtRW(0) and
  // txtRW(2) take input; the other six are disabled and repeat them, the 5 of txtRW(0) in 1, 4 and
  // 5 and the 4 of txtRW(2) in 3, 6 and 7. cmdDraw is disabled because it waits for a calculation.
  CheckAll(f, {
                  // Hydralics
                  {"lblArea", 0, ""},
                  {"lblPeri", 1, ""},
                  {"lblVelocity", 2, ""},
                  {"lblTotDischarge", 3, ""},
                  {"cmdSA", kNo, "Score && Afflux"},
                  {"lblScore", kNo, ""},
                  {"lblScoreLvl", kNo, ""},
                  {"fra", 1, "Max. Score Depth"},
                  {"txtAScore", kNo, "1.27"},
                  {"lblAScore", kNo, ""},
                  {"lblAScRl", kNo, ""},
                  {"txtPScore", kNo, "1.50"},
                  {"lblPScore", kNo, ""},
                  {"lblPScRl", kNo, ""},
                  {"lblMaxDtHFL", kNo, ""},
                  {"lblTTArea", kNo, ""},
                  {"chkWArea", kNo, "Take Weighted Area                 A=A2+A1(Q1/Q2)+A3(Q3/Q2)",
                   true, true, 1},
                  {"lblSoffit", kNo, ""},
                  {"lblTotDis", kNo, ""},
                  {"lblAvgVl", kNo, ""},
                  {"lblWaterWay", kNo, ""},
                  {"lblHRTL", kNo, ""},
                  {"lblTotWetArea", kNo, ""},
                  {"lblVRTL", kNo, ""},
                  {"lblVel", kNo, ""},
                  {"fra1", 1, "Discharge(Q)"},
                  {"lblFor", 0, "Inglis Formula"},
                  {"lblForDischarge", 0, "0.00"},
                  {"lblMDis", 0, ""},
                  {"fra", 2, ""},
                  {"lblSlbThkC", kNo, ""},
                  {"lblRTLc", kNo, ""},
                  {"lblARTLc", kNo, ""},
                  {"lblSlbThkE", kNo, ""},
                  {"lblRTLe", kNo, ""},
                  {"lblARTLe", kNo, ""},
                  // Pier
                  {"lblPRL", 0, ""},
                  {"lblPRL", 8, ""},
                  {"lblPRL", 1, ""},
                  {"lblPRL", 9, ""},
                  {"lblPHeight", kNo, ""},
                  {"lblHgt", kNo, ""},
                  {"lblPTW", kNo, ""},
                  {"lblPBatter", kNo, ""},
                  {"lblPRL", 2, "", false},
                  {"lblPRL", 3, ""},
                  {"lblPRL", 4, ""},
                  {"Frame4", kNo, ""},
                  {"lblPvl", 0, ""},
                  {"lblPvl", 13, ""},
                  {"fra", 5, "Foundation"},
                  {"lblPFLen", kNo, ""},
                  {"lblPFWid", kNo, ""},
                  {"lblPFDep", kNo, ""},
                  {"cmdSteped", kNo, "Steped Footing", false},
                  {"txtDSA", kNo, "", false},
                  {"txtSBx", kNo, "", false},
                  {"txtPDia", kNo, "", false},
                  // Abutment
                  {"lblAHeight", kNo, ""},
                  {"lblAHgt", kNo, ""},
                  {"lblARL", 0, ""},
                  {"lblARL", 14, ""},
                  {"lblARL", 1, ""},
                  {"lblARL", 15, ""},
                  {"lblARL", 2, "", false},
                  {"lblARL", 5, "", false},
                  {"lblARL", 3, ""},
                  {"lblARL", 6, ""},
                  {"lblARL", 4, ""},
                  {"lblARL", 7, ""},
                  {"lblARL", 8, "", false},
                  {"lblARL", 11, "", false},
                  {"lblARL", 9, "", false},
                  {"lblARL", 12, "", false},
                  {"lblARL", 10, "", false},
                  {"lblARL", 13, "", false},
                  {"Frame5", kNo, ""},
                  {"lblAbt", 0, ""},
                  {"lblAbt", 6, ""},
                  {"lblATW", kNo, "0.90"},
                  {"lblAFB", kNo, ""},
                  {"lblABB", kNo, ""},
                  {"fra", 6, "Foundation"},
                  {"lblAFLen", kNo, ""},
                  {"lblAFWid", kNo, ""},
                  {"lblAFDep", kNo, ""},
                  // Returns
                  {"lblRRL", 0, ""},
                  {"lblRRL", 9, "0.6"},
                  {"lblRRL", 10, "6"},
                  {"lblRRL", 1, ""},
                  {"lblRRL", 4, ""},
                  {"lblRRL", 7, ""},
                  {"lblRRL", 8, ""},
                  {"fraRet1", kNo, "", false},
                  {"optReturn", 0, "Solid Return", true, true, 1},
                  {"optReturn", 1, "Box Return", true, true, 0},
                  {"fraRet2", kNo, ""},
                  {"optRet", 0, "RCC Wall", true, true, 1},
                  {"optRet", 1, "PCC Wall", true, true, 0},
                  {"cboSBC", kNo, "10"},
                  {"Frame3", kNo, ""},
                  {"lblRetvl", 0, ""},
                  {"lblRetvl", 9, ""},
                  {"lblRetvl", 10, "3.0"},
                  {"fra", 0, "Solid Return Wall Design Data"},
                  {"chkMirLtoR", kNo, "Mirror(Left to Right)", true, true, 1},
                  {"chkMirUtoD", kNo, "Mirror(U/s to D/s)", true, true, 1},
                  {"txtRW", 0, "5"},
                  {"txtRW", 1, "5", true, false},
                  {"txtRW", 2, "4"},
                  {"txtRW", 3, "4", true, false},
                  {"txtRW", 4, "5", true, false},
                  {"txtRW", 5, "5", true, false},
                  {"txtRW", 6, "4", true, false},
                  {"txtRW", 7, "4", true, false},
                  {"fra", 7, "Box Return", false},
                  {"txtNCell", kNo, "1"},
                  {"txtHCell", kNo, "3"},
                  {"chkRailing", kNo, "Railing upto Return", true, true, 0},
                  // Result
                  {"txtLayer", kNo, "Pontivo-000"},
                  {"txtMid", kNo, "0"},
                  {"cmbApplication", kNo, "AutoCAD.Application"},
                  {"cmdDraw", kNo, "&Draw", true, false},
                  {"cmdConect", kNo, "..."},
                  {"cmdExport", kNo, "Export"},
                  {"cmdQty", kNo, "&Quantity", false},
                  {"rtbRes", kNo, ""},
                  // Obstruction
                  {"txtDmC", kNo, "5"},
                  {"chkSkew", kNo, "Take Effective Skew Width", true, true, 0},
                  {"chkObst", kNo, "UnObstruction", true, true, 1},
                  {"cmdOpen", kNo, "UnObstruction Area"},
                  {"cmdOpen2", kNo, "Obstruction Area"},
                  {"lblTotArea", kNo, ""},
                  {"lblOArea", 0, ""},
                  {"lblOArea", 1, ""},
                  {"lblOArea", 2, ""},
                  {"lblOArea", 3, ""},
                  {"fra5", kNo, "Frame4", false},
                  {"cmdOpen1", kNo, "UnObstruction Area"},
                  {"cmdOpen3", kNo, "Obstruction Area"},
                  {"lblTotArea1", kNo, ""},
                  {"lblOArea", 10, ""},
                  {"lblOArea", 11, ""},
                  {"lblOArea", 12, ""},
                  {"lblOArea", 13, ""},
                  // BOX: the load step shows the sizes of a single 2 x 2 cell.
                  {"txtBoxRTL", kNo, "100.000"},
                  {"Frame6", kNo, "Box Cell :"},
                  {"optBoxCell", 0, "Single Cell", true, true, 1},
                  {"optBoxCell", 1, "Two Cell", true, true, 0},
                  {"optBoxCell", 2, "Three Cell", true, true, 0},
                  {"optBoxCell", 3, "Multi Cell", true, true, 0},
                  {"txtBoxCellNo", kNo, "1"},
                  {"Frame7", kNo, "Size :"},
                  {"optBoxSize", 0, "2x2 (2000)", true, true, 1},
                  {"optBoxSize", 5, "7x7 (7000)", true, true, 0},
                  {"txtBoxCellHht", kNo, "2"},
                  {"txtBoxCellHgt2", kNo, "2"},
                  {"Frame8", kNo, ""},
                  {"lblBox", 0, "2"},
                  {"lblBox", 1, "2"},
                  {"lblBox", 2, "0.3"},
                  {"lblBox", 3, "0.3"},
                  {"lblBox", 4, "0.3"},
                  {"lblBox", 5, "0"},
                  {"lblBox", 6, "0.3"},
                  {"lblBox", 7, "0.1"},
              });
  EXPECT_EQ(f.Ctl("rtbRes").Font().name, "Courier New");
  EXPECT_DOUBLE_EQ(f.Ctl("rtbRes").Font().size, 11.25);
  EXPECT_EQ(f.Ctl("cmdDraw").ToolTipText(), "to Draw as a DXF file (opens in any CAD program)");
  EXPECT_EQ(f.Ctl("cmdExport").ToolTipText(), "to Create Excel Files");
  EXPECT_EQ(f.Ctl("cmdQty").ToolTipText(), "to Create Excel Files");
  // Only the file name within the caption is fixed here; the wording around it may change without
  // breaking the test.
  EXPECT_EQ(f.Ctl("lbl", 63).Caption().find("ua.lsp") != std::string::npos, true);
}

// Before any calculation every value box of the result pages is empty, except the few that
// carry a stored default and the box-cell sizes that the load step shows.
TEST_F(FrmDataTest, ValueBoxesStartEmptyExceptThoseWithDefaults) {
  // Goes by what is on the window and not by a list of names, so a value box added later is
  // checked without a change here; one with a default text of its own has to join the set below.
  auto& f = Open();
  // Besides the stored defaults, the catchment rule that the load runs writes the area in
  // square miles, the area constant and the discharges of the empty area.
  const std::set<std::string> with_defaults = {
      "lblATW",  "lblRRL(9)",          "lblRRL(10)",         "lblRetvl(10)",
      "lblBW",   "lblOW",              "lblForDischarge(2)", "lbl(63)",
      "lblCASM", "lblConst",           "lblForDischarge(0)", "lblForDischarge(1)",
      "lblForDischarge(3)"};
  // Counts the boxes found so that the lower bound at the end can notice a filter that matches
  // next to nothing; the loop alone would then pass without having checked anything.
  int boxes = 0;
  for (fk::Control* c : f.Controls()) {
    if (c->Kind() != fk::ControlKind::kLabel) continue;
    auto& l = static_cast<fk::Label&>(*c);
    // The border is what separates a value box from a plain caption label: with a single fixed
    // line it counts as a value box, without it the label is left out of the test.
    if (l.Border() != fk::BorderStyle::kFixedSingle) continue;
    ++boxes;
    // FullName names one member, such as lblRRL(9), so the other lblRRL boxes still have to be
    // empty. Name covers the whole lblBox array at once. What is skipped here escapes the
    // alignment check as well.
    if (with_defaults.count(c->FullName()) != 0 || c->Name() == "lblBox") continue;
    EXPECT_EQ(l.Caption(), "") << c->FullName();
    EXPECT_EQ(l.TextAlignment(), fk::Alignment::kCenter) << c->FullName();
  }
  EXPECT_GT(boxes, 150);
}

// Every control that the rest of the program addresses by name and index exists: the option
// rules, overrides, key filters, grid editing, area import, project files, calculation and
// drawing all reach the window only this way.
TEST_F(FrmDataTest, EveryControlOtherWorkAddressesExists) {
  auto& f = Open();
  // Both ends are included: range(0, 3) gives 0, 1, 2, 3. Arrays with gaps, such as lblFor with 0,
  // 1 and 3, are written out instead.
  auto range = [](int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
  };
  const struct {
    const char* name;
    std::vector<int> indexes;  // the whole array, exactly
  } arrays[] = {
      {"txtCo", range(0, 3)},
      {"cmdSurface", range(0, 3)},
      {"cmdAdd", range(0, 4)},
      {"cmdDel", range(0, 4)},
      {"MSFG1", range(0, 4)},
      {"MSFG", range(0, 3)},
      {"lblOArea", {0, 1, 2, 3, 10, 11, 12, 13}},
      {"txtRW", range(0, 7)},
      {"optSubmurge", range(0, 1)},
      {"optupd", range(0, 1)},
      {"optRaft", range(0, 1)},
      {"optReturn", range(0, 1)},
      {"optRet", range(0, 1)},
      {"optBoxCell", range(0, 3)},
      {"optBoxSize", range(0, 5)},
      {"lblBox", range(0, 7)},
      {"lblR", range(0, 4)},
      {"txtVClr", range(0, 1)},
      {"lblFor", {0, 1, 3}},
      {"lblForDischarge", range(0, 3)},
      {"lblMDis", range(0, 2)},
      {"lblArea", range(0, 3)},
      {"lblPeri", range(0, 3)},
      {"lblVelocity", range(0, 3)},
      {"lblTotDischarge", range(0, 3)},
      {"lblPRL", {0, 1, 2, 3, 4, 8, 9}},
      {"lblARL", range(0, 15)},
      {"lblRRL", range(0, 10)},
      {"lblPvl", range(0, 13)},
      {"lblAbt", range(0, 6)},
      {"lblRetvl", range(0, 10)},
      {"fra", range(0, 7)},
      {"fra1", range(1, 2)},
      {"txtNos", {1}},
      {"chkFix", {0}},
      {"lbl", {4, 63, 96, 142, 158}},
  };
  // Comparing the whole index list catches an index too many as well as a missing one, and it
  // relies on Indexes returning them in ascending order.
  for (const auto& a : arrays) EXPECT_EQ(f.Indexes(a.name), a.indexes) << a.name;

  // Controls without an index, asked for by name alone. The check ends at existence; captions and
  // states are the business of the tests above.
  for (const char* name :
       {"txtProjDir",    "chkNew",         "fra2",         "cmdCal",        "cmdSave",
        "cmdExit",       "shpSign",        "chkBoxCell",   "txtName",       "SSTab1",
        "SSTab2",        "SSTab3",         "cmdCatchment", "txtCatchment",  "cmbArea",
        "cmdStream",     "lblCASM",        "chkFixAC",     "lblConst",      "txtC",
        "cboFormula",    "cmdFormula",     "txtGradent",   "cmdHGrade",     "txtSiltFactor",
        "cmdSlit",       "Frame1",         "Frame2",       "Frame3",        "Frame4",
        "Frame5",        "Frame6",         "Frame7",       "Frame8",        "txtSpanDist",
        "lblRTL",        "txtRTL",         "chkPCC",       "txtDist",       "chkOFL",
        "txtHFL",        "lblHFL",         "txtOFL",       "lblOFL",        "cmdOFL",
        "chkAddDis",     "txtAddDis",      "chkCheck",     "cboBridgeLane", "lblBW",
        "lblOW",         "txtSBC",         "cboStrata",    "txtWearCrse",   "chkGL",
        "chkD1D2",       "txtRaftThk",     "txtCutoffDep", "txtCutWallThk", "txtApnU",
        "txtApnD",       "chkVClr",        "txtAfflux",    "lblAfflux",     "chkLSect",
        "txtSkew",       "cmdView",        "chkScore",     "lblmnGL",       "lblADpt",
        "cmdClear",      "MSFG3",          "MSFGL",        "MSFGPier",      "MSFGPFoot",
        "MSFGO",         "MSFGO1",         "MSFGO2",       "MSFGO3",        "cmdSA",
        "lblScore",      "lblScoreLvl",    "txtAScore",    "lblAScore",     "lblAScRl",
        "txtPScore",     "lblPScore",      "lblPScRl",     "lblMaxDtHFL",   "lblTTArea",
        "chkWArea",      "lblSoffit",      "lblTotDis",    "lblAvgVl",      "lblWaterWay",
        "lblHRTL",       "lblTotWetArea",  "lblVRTL",      "lblVel",        "lblSlbThkC",
        "lblRTLc",       "lblARTLc",       "lblSlbThkE",   "lblRTLe",       "lblARTLe",
        "lblPHeight",    "lblHgt",         "lblPTW",       "lblPBatter",    "lblPFLen",
        "lblPFWid",      "lblPFDep",       "cmdSteped",    "lblAHeight",    "lblAHgt",
        "lblATW",        "lblAFB",         "lblABB",       "lblAFLen",      "lblAFWid",
        "lblAFDep",      "fraRet1",        "fraRet2",      "cboSBC",        "chkMirLtoR",
        "chkMirUtoD",    "txtNCell",       "txtHCell",     "chkRailing",    "txtLayer",
        "txtMid",        "cmbApplication", "cmdDraw",      "cmdConect",     "cmdExport",
        "cmdQty",        "rtbRes",         "txtDmC",       "chkSkew",       "chkObst",
        "cmdOpen",       "cmdOpen1",       "cmdOpen2",     "cmdOpen3",      "lblTotArea",
        "lblTotArea1",   "fra5",           "txtBoxRTL",    "txtBoxCellNo",  "txtBoxCellHht",
        "txtBoxCellHgt2"}) {
    EXPECT_TRUE(f.Has(name)) << name;
  }
}

// The load step runs in a fixed order; the option rules attached to the lists see the state the
// earlier steps left. A window that logs the Click events of the load step's selections shows
// the order.
class LoggingFrmData : public FrmData {
 public:
  // One line per logged click, in the order of the clicks; the test compares the whole vector, so
  // a second click from the same list would show up as an extra line.
  std::vector<std::string> log;

 protected:
  // The base has to build first, since OnClick names controls that FrmData::Build adds. The
  // logging is attached while the window is still being built and so is in place before the load
  // step makes its selections.
  void Build() override {
    FrmData::Build();
    // Makes one handler per list. The name is captured by value as a pointer to a string literal,
    // which lives as long as the program, so the handler may run long after Build has returned.
    auto note = [this](const char* what) {
      return [this, what] {
        std::string s = what;
        // What the earlier steps have done by now.
        s += fra5_hidden() ? " fra5-hidden" : " fra5-shown";
        // Each mark looks for one visible trace of an earlier step: the heading "Type" for the
        // layout of MSFG3, "Chn." for MSFG and the "2" in lblBox(0) for the box sizes. A step that
        // has not run yet leaves the other word of the pair.
        s += Grid("MSFG3").TextMatrix(0, 0) == "Type" ? " MSFG3-laid" : " MSFG3-bare";
        s += Grid("MSFG", 0).TextMatrix(0, 1) == "Chn." ? " MSFG-laid" : " MSFG-bare";
        s += Lbl("lblBox", 0).Caption() == "2" ? " box-shown" : " box-empty";
        s += " projdir=" + Txt("txtProjDir").Text();
        log.push_back(s);
      };
    };
    OnClick("cmbArea", note("cmbArea"));
    OnClick("cmbApplication", note("cmbApplication"));
    OnClick("cboFormula", note("cboFormula"));
    OnClick("cboBridgeLane", note("cboBridgeLane"));
    OnClick("cboStrata", note("cboStrata"));
  }

 private:
  bool fra5_hidden() { return !Ctl("fra5").Visible(); }
};

TEST_F(FrmDataTest, LoadStepOrder) {
  // Fetches the logging class itself and shows it, so the load runs on this object and the log is
  // still empty when it starts.
  auto& f = fk::Forms::Get<LoggingFrmData>();
  f.Show();
  // Read downwards, the marks give the order: fra5 is hidden before the first selection, MSFG3 and
  // the box sizes follow between cmbApplication and cboFormula, and the MSFG grid between
  // cboFormula and cboBridgeLane. The folder box keeps its stored text in all five lines and has
  // the project folder only at the end, so it is filled after the last selection.
  EXPECT_EQ(f.log, (std::vector<std::string>{
                       "cmbArea fra5-hidden MSFG3-bare MSFG-bare box-empty projdir=Quorvel",
                       "cmbApplication fra5-hidden MSFG3-bare MSFG-bare box-empty projdir=Quorvel",
                       "cboFormula fra5-hidden MSFG3-laid MSFG-bare box-shown projdir=Quorvel",
                       "cboBridgeLane fra5-hidden MSFG3-laid MSFG-laid box-shown projdir=Quorvel",
                       "cboStrata fra5-hidden MSFG3-laid MSFG-laid box-shown projdir=Quorvel",
                   }));
  EXPECT_EQ(f.Txt("txtProjDir").Text(), project_);
}

TEST_F(FrmDataTest, LoadResetsTheModuleState) {
  // The globals outlive the window, so each starts here with a value the load must not leave: 1, 3
  // and 5 have to become -1, 0 and 0.
  gSafeState = 1;
  gBoxArrange = 3;
  gBoxSizeIdx = 5;
  // Only the third coordinate is cleared by the load. The first two keep what was there, as {1, 2,
  // 3} turning into {1, 2, 0} shows, so code that uses these points must not count on zeros in
  // them.
  gDimP1 = {1, 2, 3};
  gDimP2 = {4, 5, 6};
  gDimTxtPt = {7, 8, 9};
  Open();
  EXPECT_EQ(gSafeState, -1);
  EXPECT_EQ(gBoxArrange, 0);
  EXPECT_EQ(gBoxSizeIdx, 0);
  EXPECT_FLOAT_EQ(gBoxCells, 0);
  EXPECT_FLOAT_EQ(gBoxHgt, 2);
  EXPECT_EQ(gDimP1, (std::array<double, 3>{1, 2, 0}));
  EXPECT_EQ(gDimP2, (std::array<double, 3>{4, 5, 0}));
  EXPECT_EQ(gDimTxtPt, (std::array<double, 3>{7, 8, 0}));
}

// The window's own figures of a run (the discharge difference and the compartment count the
// report reads) start afresh at each load: the project opened next does not show them.
TEST_F(FrmDataTest, LoadForgetsTheFiguresOfTheLastRun) {
  // The reference stays good through Unload and the second Open, because the same window object is
  // loaded again. That is also why the figures need clearing: as plain members they would carry
  // 12.5 and 3 into the next project.
  auto& f = Open();
  f.DisDiff = 12.5F;
  f.CompCount = 3;
  f.Unload();
  Open();
  EXPECT_EQ(f.DisDiff, 0);
  EXPECT_EQ(f.CompCount, 0);
}

TEST_F(FrmDataTest, ProjDirIsTheFirstLineOfTheLastProjectFileUnchanged) {
  // The rows show what counts as the first line: the line end is cut off and the second folder
  // ignored, spaces on both sides are kept, and a file without a line end gives its whole content.
  const struct {
    const char* file;
    const char* proj_dir;
  } cases[] = {
      {"/data/Bridge 7/\r\n/data/Other/\r\n", "/data/Bridge 7/"},
      {"  /data/padded/  \r\n", "  /data/padded/  "},
      {"/data/no-line-end/", "/data/no-line-end/"},
  };
  // None of these folders exists, so the project loading that follows says so each time.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    WriteLastProject(c.file);
    desk_.prompts().ExpectMsgBox("There is no data in this project DIR");
    auto& f = Open();
    EXPECT_EQ(f.Txt("txtProjDir").Text(), c.proj_dir);
    // The box and the value that ProjDir() returns must be the same text, down to the spaces.
    EXPECT_EQ(ProjDir(), c.proj_dir);
    f.Unload();
  }
  EXPECT_EQ(desk_.prompts().Messages().size(), 3u);
}

// Without a readable first line the load step stops with the failure's description: the project
// folder keeps its stored text and no project is loaded; everything before that step is done.
TEST_F(FrmDataTest, AMissingOrEmptyLastProjectFileIsReportedAndNothingIsLoaded) {
  const std::string file = (dir_ / "Vorlen.tmp").string();
  struct Case {
    const char* name;
    bool remove;
    const char* bytes;
    bool unset_folder;
    std::string message;
  };
  // The three rows fail at different points. A missing file cannot be opened, an empty one opens
  // but has no line to read, and without a data folder the bare name Vorlen.tmp is looked up, so
  // the message has no path in front.
  const Case cases[] = {
      {"missing", true, "", false, "File not found: " + file},
      {"empty", false, "", false, "Input past end of file: " + file},
      {"no folder set", false, "", true, "File not found: Vorlen.tmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.remove) {
      std::filesystem::remove(dir_ / "Vorlen.tmp");
    } else {
      // Writes the file anew in the cases after the first, which has deleted it. In the last case
      // it lies in the test folder and is still not found, since the folder is unset before the
      // load.
      WriteLastProject(c.bytes);
    }
    if (c.unset_folder) SetUserDataDir({});
    desk_.prompts().ExpectMsgBox(c.message);
    auto& f = Open();
    // The stored text and not an empty box: the failure comes before anything is written to it.
    EXPECT_EQ(f.Txt("txtProjDir").Text(), "Quorvel");
    // The failure ends the load step but not the showing of the window, which is up once the
    // message is answered.
    EXPECT_TRUE(f.Shown());
    EXPECT_EQ(f.Cbo("cboStrata").Text(), "Hard") << "the steps before are done";
    // Row 1 of this grid already has its "1", so the grid was filled before the file was asked
    // for.
    EXPECT_EQ(f.Grid("MSFGO3").TextMatrix(1, 0), "1");
    EXPECT_EQ(f.Shp("shpSign").FillColor(), fk::kYellow);
    f.Unload();
    // Only the last row unsets the folder, but putting it back after each one keeps the cases
    // independent of their order.
    SetUserDataDir(dir_);
  }
}

// Exit and a new showing rebuild every control from its stored default.
TEST_F(FrmDataTest, EachLoadStartsFromTheStoredDefaults) {
  // The lines below move check boxes, options, texts, labels, a grid and the tab page away from
  // their defaults, so the second half can tell a rebuilt control from one that kept its state.
  auto& f = Open();
  f.Chk("chkNew").SetValue(0);
  f.Chk("chkBoxCell").SetValue(1);
  f.Opt("optBoxCell", 2).SetValue(true);
  f.Opt("optBoxSize", 3).SetValue(true);
  f.Txt("txtLayer").SetText("Pontivo-007");
  f.Txt("txtHFL").SetText("101.5");
  f.Lbl("lblATW").SetCaption("1.20");
  // Grows the grid beyond its stored two rows before it writes to row 4; the reload has to bring
  // back the row count as well.
  f.Grid("MSFG1", 0).SetRows(5).SetTextMatrix(4, 1, "12.5");
  f.Tab("SSTab1").SetTab(FrmData::kPageBox);
  f.Lbl("lblBox", 3).SetCaption("9");
  // If the window refused to unload, the next Open would meet the changed controls and the checks
  // below would say nothing about a load.
  ASSERT_TRUE(f.Unload());

  Open();
  EXPECT_EQ(f.Chk("chkNew").Value(), 1);
  EXPECT_EQ(f.Chk("chkBoxCell").Value(), 0);
  // The test had selected option 2 here and option 3 among the sizes; finding option 0 on again in
  // both groups shows that the selection went back, not just the captions.
  EXPECT_TRUE(f.Opt("optBoxCell", 0).Value());
  EXPECT_TRUE(f.Opt("optBoxSize", 0).Value());
  EXPECT_EQ(f.Txt("txtLayer").Text(), "Pontivo-000");
  EXPECT_EQ(f.Txt("txtHFL").Text(), "");
  EXPECT_EQ(f.Lbl("lblATW").Caption(), "0.90");
  EXPECT_EQ(f.Grid("MSFG1", 0).Rows(), 2);
  EXPECT_EQ(f.Tab("SSTab1").Tab(), FrmData::kPageData);
  // This figure is written by the load step for the single 2 x 2 cell, so the 9 set above has to
  // give way to 0.3.
  EXPECT_EQ(f.Lbl("lblBox", 3).Caption(), "0.3");
}

}  // namespace
}  // namespace pontivo::design_input::test
