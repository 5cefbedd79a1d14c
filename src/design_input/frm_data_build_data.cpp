// The main design window's frame and menu bar, the controls above its pages, and its input page
// "Data" with the cross-section pages of SSTab3.
#include "design_input/design_globals.h"
#include "design_input/frm_data.h"
#include "design_input/project_read.h"
#include "design_input/detail/frm_data_style.h"

namespace pontivo::design_input {

namespace fk = formkit;

// Creates the design window's frame and menus, the controls above the pages, page "Data" and the
// section pages of SSTab3, each control with its stored default text and visibility. InWindow, In
// and OnPage set a shared placing target, which Put then gives to each control it creates until
// another of those calls changes it. Order matters: SSTab1 has to exist before page "Data" is
// filled, and SSTab3, created on that page, before the section pages. Build attaches the handlers
// only afterwards, and they find the controls by name and index, so both are a contract with the
// rest of the program.
void FrmData::BuildWindowAndMenus() {
  SetCaption("Pontivo Design. Quorvelsoft Tarsipur. " + ContactPhone() + ".");
  SetClientSize(14310, 9300);
  SetStartUpPosition(fk::StartUpPosition::kCenterScreen);
  SetBorderStyle(fk::BorderStyle::kSizable);
  SetMaxButton(false);
  SetBackColor(kFormBackColor);

  InWindow();
  // Menu items are made with Add instead of Put: they have no position or size, and each names its
  // parent menu itself, so the placing target plays no part. A parent is created before its
  // children.
  Add<fk::MenuItem>("mnuFile").SetCaption("&File");
  Add<fk::MenuItem>("mnuNew").SetContainer("mnuFile").SetCaption("&New/Open");
  Add<fk::MenuItem>("mnuReports").SetContainer("mnuFile").SetCaption("Reports");
  Add<fk::MenuItem>("mnuSep1").SetContainer("mnuFile").SetCaption("-");
  Add<fk::MenuItem>("mnuExit").SetContainer("mnuFile").SetCaption("E&xit");
  Add<fk::MenuItem>("mnuTools").SetCaption("&Tools");
  Add<fk::MenuItem>("mnuPass").SetContainer("mnuTools").SetCaption("&Password");
  Add<fk::MenuItem>("mnuBak").SetContainer("mnuTools").SetCaption("take &Bakup");
  Add<fk::MenuItem>("mnuH").SetCaption("&Help");
  Add<fk::MenuItem>("mnuHelp").SetContainer("mnuH").SetCaption("&Help");
  Add<fk::MenuItem>("mnuAbout").SetContainer("mnuH").SetCaption("&About");
}

// Leaves the window as the placing target. The tab control made last receives its pages' contents
// from the later page builders.
void FrmData::BuildTopControls() {
  InWindow();
  Cap("Project Directory:", 120, 150, 1740);
  // ProjDir() returns the text of this box, so it is the project folder for the program. The
  // default lasts only until ReadLastProject overwrites it in the load step; if the last-project
  // file is not found, that step raises an error first and the default stays.
  Field("txtProjDir", fk::kNoIndex, 1860, 120, 4980, "Quorvel");
  Check("chkNew", fk::kNoIndex, 6960, 150, 780, "New", fk::CheckBox::kChecked);

  Group("fra2", fk::kNoIndex, 7860, 0, 4185, 600);
  // From here positions count from the frame's corner: cmdCal at 120, 165 appears at 7860 + 120 =
  // 7980 across the window.
  In("fra2");
  Button("cmdCal", fk::kNoIndex, 120, 165, 1215, "&Calculate")
      .SetToolTipText("to Calculate Hydraulics and create tables.");
  Button("cmdSave", fk::kNoIndex, 1440, 165, 1215, "&Save")
      .SetToolTipText("to Save Current Project");
  Button("cmdExit", fk::kNoIndex, 2760, 165, 1215, "E&xit").SetToolTipText("to Close Project");

  // Without this return to the window the lamp, at 13680, would be placed inside fra2, which is
  // only 4185 wide, and would fall outside its visible area.
  InWindow();
  Put<fk::Shape>("shpSign", fk::kNoIndex, 13680, 60, 495, 495)
      .SetShape(fk::Shape::Type::kCircle)
      .SetFillStyle(fk::Shape::FillStyle::kSolid)
      .SetFillColor(fk::kYellow);
  Check("chkBoxCell", fk::kNoIndex, 120, 690, 1200, "BoxCell ");
  Cap("Name of work", 1500, 720, 1320);
  Field("txtName", fk::kNoIndex, 2880, 690, 11295);

  // Fills the client area below the top controls with a margin of 60 twips: 60 + 14190 = 14250 of
  // 14310 across, and 1110 + 8130 = 9240 of 9300 down.
  auto& tabs = Put<fk::TabControl>("SSTab1", fk::kNoIndex, 60, 1110, 14190, 8130);
  tabs.SetTabs(kPageCount).SetBackColor(kFormBackColor);
  // The position in this list is the page number, so the order must match the enum Page. A new
  // page needs its enum value, a larger kPageCount and a caption here; a caption left out would be
  // a null pointer.
  const char* captions[kPageCount] = {"Data",    "Hydralics", "Pier",        "Abutment",
                                      "Returns", "Result",    "Obstruction", "BOX"};
  for (int i = 0; i < kPageCount; ++i) tabs.SetTabCaption(i, captions[i]);
}

// The placing target holds a single container and does not nest. After the contents of each frame,
// OnPage is called again to get back to the page.
void FrmData::BuildPageData() {
  // Left column: catchment, formula, gradient, silt, spans, bridge type, defined section,
  // clearance and afflux.
  OnPage("SSTab1", kPageData);
  Button("cmdCatchment", fk::kNoIndex, 120, 420, 1935, "Catcment Area ( A )*");
  Field("txtCatchment", fk::kNoIndex, 2115, 435, 1080).SetToolTipText("Catchment Area");
  DropList("cmbArea", 3255, 435, 1245, kAreaUnits);

  Button("cmdStream", fk::kNoIndex, 120, 840, 1335, "Stream Data");
  ValueBox("lblCASM", fk::kNoIndex, 2115, 870, 1080);
  Cap("Sq.Mile", 3255, 885, 900);

  Check("chkFixAC", fk::kNoIndex, 120, 1275, 1935, "Fix Area Const:");
  ValueBox("lblConst", fk::kNoIndex, 2115, 1260, 1080);
  // Made with Put under its own name and index because its visibility can change. Labels from Cap
  // share the array lblCap, which no code addresses.
  Put<fk::Label>("lbl", 4, 3255, 1290, 300, 255)
      .SetCaption("C=")
      .SetBackStyle(fk::Label::BackStyle::kTransparent)
      .SetVisible(false);
  Field("txtC", fk::kNoIndex, 3555, 1245, 945, "1400").SetVisible(false);

  Cap("Formula:", 120, 1710, 840);
  DropList("cboFormula", 1000, 1680, 3000, kFormulas);
  Button("cmdFormula", fk::kNoIndex, 4080, 1665, 420, "...");

  Cap("Hydraulic Gradent= 1 : ", 120, 2130, 1935);
  // The button beside it replaces this text only when the gradient dialog yields a number above 0;
  // otherwise the value already here is kept.
  Field("txtGradent", fk::kNoIndex, 2115, 2100, 1080, "120").SetToolTipText("Nala Bed Slope");
  Button("cmdHGrade", fk::kNoIndex, 3255, 2085, 420, "...")
      .SetToolTipText("Data Entry of Nala Bed Slope");

  Cap("Field / Silt  factor =", 120, 2550, 1935);
  Field("txtSiltFactor", fk::kNoIndex, 2115, 2520, 1080, "2.75")
      .SetToolTipText("Silt Factor of Nala Bed");
  Button("cmdSlit", fk::kNoIndex, 3255, 2505, 420, "...").SetToolTipText("Chart of Silt Factor");

  Group("Frame2", fk::kNoIndex, 120, 2910, 4380, 870);
  In("Frame2");
  Cap("No. of Spans =", 120, 150, 1335);
  Field("txtNos", 1, 1500, 120, 720);
  Cap("C/C Distance =", 120, 480, 1335);
  Field("txtSpanDist", fk::kNoIndex, 1500, 450, 720);
  Check("chkFix", 0, 2400, 300, 1860, "FIX Above Span.");

  // Without this call fra(4) would become a child of Frame2, the target until now.
  OnPage("SSTab1", kPageData);
  Group("fra", 4, 120, 3870, 1800, 690);
  In("fra", 4);
  // Option buttons exclude one another within their container, so this pair and the optupd pair
  // sit in separate frames; in one frame, choosing a stream side would clear the bridge type.
  Option("optSubmurge", 0, 120, 120, 1560, "High-Level", true);
  Option("optSubmurge", 1, 120, 390, 1560, "Submersible");
  OnPage("SSTab1", kPageData);
  Put<fk::Label>("lblRTL", fk::kNoIndex, 2040, 3900, 1170, 255)
      .SetCaption("Enter R.T.L. :")
      .SetBackStyle(fk::Label::BackStyle::kTransparent)
      .SetVisible(false);
  Field("txtRTL", fk::kNoIndex, 3255, 3870, 1080).SetVisible(false);
  Check("chkPCC", fk::kNoIndex, 2040, 4275, 1860, "PIER    PCC").SetVisible(false);

  Group("fra", 3, 120, 4650, 4380, 2100, "Define Cross Section");
  In("fra", 3);
  Option("optupd", 0, 120, 270, 1305, "Up Stream", true);
  Option("optupd", 1, 1500, 270, 1425, "Down Stream");
  Cap("Distance:", 120, 630, 840);
  Field("txtDist", fk::kNoIndex, 1000, 600, 1080, "0.00");
  Check("chkOFL", fk::kNoIndex, 2400, 630, 900, "O.F.L.");
  Cap("at  Define", 1000, 990, 1080).SetAlignment(fk::Alignment::kCenter);
  Cap("at  Actual", 2160, 990, 1080).SetAlignment(fk::Alignment::kCenter);
  Cap("H.F.L.", 120, 1305, 840);
  Field("txtHFL", fk::kNoIndex, 1000, 1275, 1080);
  ValueBox("lblHFL", fk::kNoIndex, 2160, 1290, 1080);
  // Created visible, like the other O.F.L. fields; ApplyOflStoredState hides them at the start of
  // the load step, in keeping with chkOFL being unticked here.
  Put<fk::Label>("lbl", 142, 120, 1695, 840, 255)
      .SetCaption("O.F.L.")
      .SetBackStyle(fk::Label::BackStyle::kTransparent);
  Field("txtOFL", fk::kNoIndex, 1000, 1665, 1080);
  ValueBox("lblOFL", fk::kNoIndex, 2160, 1680, 1080);
  Button("cmdOFL", fk::kNoIndex, 3360, 1650, 840, "OFL");

  OnPage("SSTab1", kPageData);
  Cap("Design Vertical Clearance", 120, 6930, 2200);
  Field("txtVClr", 0, 2400, 6900, 900, "0.9");
  Check("chkVClr", fk::kNoIndex, 120, 7290, 2200, "Fix Vertical clearance =");
  Field("txtVClr", 1, 2400, 7260, 900, "0.9").SetVisible(false);
  Cap("Afflux =", 120, 7650, 2200);
  Field("txtAfflux", fk::kNoIndex, 2400, 7620, 900, "0.3");
  ValueBox("lblAfflux", fk::kNoIndex, 3420, 7635, 1080);

  // Middle column: discharges, deck widths, strata, wearing course, foundation.
  Group("fra1", 2, 4740, 420, 4500, 2820, "Discharge");
  In("fra1", 2);
  Put<fk::Label>("lblFor", 1, 120, 300, 2220, 255)
      .SetCaption("By Inglis Formula :")
      .SetBackStyle(fk::Label::BackStyle::kTransparent);
  ValueBox("lblForDischarge", 1, 2340, 285, 1200);
  Check("chkAddDis", fk::kNoIndex, 120, 660, 2160, "Additional Discharge:");
  // The array lblForDischarge runs 1 for the formula, 2 for the addition and 3 for the total. The
  // last two start hidden, as chkAddDis starts unticked.
  ValueBox("lblForDischarge", 2, 2340, 645, 1200).SetCaption("0.00").SetVisible(false);
  Put<fk::Label>("lblFor", 3, 120, 1020, 2160, 255)
      .SetCaption("Total Discharge:")
      .SetBackStyle(fk::Label::BackStyle::kTransparent)
      .SetVisible(false);
  ValueBox("lblForDischarge", 3, 2340, 1005, 1200).SetVisible(false);
  Field("txtAddDis", fk::kNoIndex, 120, 1365, 4260).SetVisible(false);
  Cap("By Manning's Formula :", 120, 1770, 2160);
  ValueBox("lblMDis", 1, 2340, 1755, 1200);
  Put<fk::Label>("lbl", 96, 120, 2130, 2160, 255)
      .SetCaption("Discharge @ HFL.")
      .SetBackStyle(fk::Label::BackStyle::kTransparent);
  ValueBox("lblMDis", 2, 2340, 2115, 1200);
  Check("chkCheck", fk::kNoIndex, 120, 2475, 2160, "Re-Calculate Dis.");

  OnPage("SSTab1", kPageData);
  Cap("Bridge Lane :", 4740, 3360, 1680);
  // The load step selects entry 0, "7.50", which agrees with the default caption of lblBW below.
  DropList("cboBridgeLane", 6480, 3330, 1080, {"7.50", "10.00", "11.00"});
  Cap("Clear Wd:", 4740, 3720, 1680);
  ValueBox("lblBW", fk::kNoIndex, 6480, 3705, 1080).SetCaption("7.50");
  Cap("Overall Wd:", 4740, 4080, 1680);
  ValueBox("lblOW", fk::kNoIndex, 6480, 4065, 1080).SetCaption("8.25");
  Cap("Strata Condition:", 4740, 4440, 1680);
  DropList("cboStrata", 6480, 4410, 1080, kStrata);
  Cap("Wearing Course =", 4740, 4800, 1680);
  Field("txtWearCrse", fk::kNoIndex, 6480, 4770, 1080, "0.080");
  // No rule shows the bearing capacity; it only travels with the project files.
  Put<fk::Label>("lbl", 158, 4740, 5160, 3240, 255)
      .SetCaption("Safe Bearing Capacity in t/sqm.:")
      .SetBackStyle(fk::Label::BackStyle::kTransparent)
      .SetVisible(false);
  Field("txtSBC", fk::kNoIndex, 8040, 5130, 1080).SetVisible(false);

  Group("Frame1", fk::kNoIndex, 4740, 5520, 4500, 1800, "Foundation");
  In("Frame1");
  Option("optRaft", 0, 120, 270, 900, "Open", true);
  Option("optRaft", 1, 1080, 270, 900, "Raft");
  Check("chkD1D2", fk::kNoIndex, 2280, 270, 900, "D1,D2", fk::CheckBox::kChecked);
  // One row per raft field: the label's caption, the name of the text box, its default text and
  // the place of the label. The rest of the program finds the box by that name.
  const struct {
    const char* caption;
    const char* field;
    const char* text;
    int left, top, caption_width;
  } raft[] = {
      {"RCC Raft Slab Thk.:", "txtRaftThk", "0.35", 120, 660, 1800},
      {"Cutoff Wall Depth:", "txtCutoffDep", "2.0", 120, 1020, 1800},
      {"Thick:", "txtCutWallThk", "0.4", 2700, 1020, 1020},
      {"Apron U/S:", "txtApnU", "3.0", 120, 1380, 1800},
      {"Apron D/S:", "txtApnD", "5.0", 2700, 1380, 1020},
  };
  // The count must equal the rows of raft, and the row number becomes the index of lblR, so
  // reordering rows renumbers the labels.
  for (int i = 0; i < 5; ++i) {
    Put<fk::Label>("lblR", i, raft[i].left, raft[i].top + 30, raft[i].caption_width, 255)
        .SetCaption(raft[i].caption)
        .SetBackStyle(fk::Label::BackStyle::kTransparent);
    // The box starts 60 twips after its label: 120 + 1800 + 60 = 1980 in the left column and 2700
    // + 1020 + 60 = 3780 in the right, where it ends at 4380, inside the frame's 4500.
    Field(raft[i].field, fk::kNoIndex, raft[i].left + raft[i].caption_width + 60, raft[i].top, 600,
          raft[i].text);
  }

  OnPage("SSTab1", kPageData);
  Check("chkGL", fk::kNoIndex, 4740, 7500, 9330,
        "Take Avarge GRL for Depth Calculation (else it take MinGRL)");

  // Right column: the cross-section pages, skew, plot, scour formula and the working levels.
  auto& sections = Put<fk::TabControl>("SSTab3", fk::kNoIndex, 9360, 420, 4710, 5160);
  sections.SetTabs(5).SetBackColor(kFormBackColor);
  const char* section_tabs[5] = {"Comp-I", "Comp-2", "Comp-3", "Comp-4", "LSect"};
  for (int i = 0; i < 5; ++i) sections.SetTabCaption(i, section_tabs[i]);

  OnPage("SSTab1", kPageData);
  Check("chkLSect", fk::kNoIndex, 9360, 5715, 900, "Define ");
  Cap("Skew Angle:", 10320, 5730, 1200);
  Field("txtSkew", fk::kNoIndex, 11580, 5700, 720, "0");
  Button("cmdView", fk::kNoIndex, 12480, 5685, 1080, "&View");
  Check("chkScore", fk::kNoIndex, 9360, 6120, 4710, "Use Formula >> 0.473x(Q/f)^1/3)",
        fk::CheckBox::kChecked);
  Cap("(Else 1.34x[(Qb^2)/ksf]^1/3)", 9600, 6420, 4400);
  ValueBox("lblmnGL", fk::kNoIndex, 9360, 6840, 1080);
  ValueBox("lblADpt", fk::kNoIndex, 10560, 6840, 1080).SetVisible(false);
}

void FrmData::BuildSectionPages() {
  // Pages "Comp-I" to "Comp-4": roughness, its pick button and the row buttons around the grid
  // MSFG1(i) (the grids themselves come with the other grids).
  for (int i = 0; i < 4; ++i) {
    // The page number doubles as the index of every control in the loop, which ties each box and
    // button to its sub-section.
    OnPage("SSTab3", i);
    Cap("Rugossity coefficient =", 120, 480, 2040);
    Field("txtCo", i, 2220, 450, 900, "0.035");
    // The click handler stores this index in gSurfaceIdx, and the rugosity table writes its pick
    // into txtCo of that index: button 2 fills txtCo(2). The two indexes must stay equal.
    Button("cmdSurface", i, 3180, 435, 420, "...");
    Button("cmdAdd", i, 120, 4620, 1200, "Add Row", 375);
    Button("cmdDel", i, 1440, 4620, 1200, "Del Row", 375);
  }
  OnPage("SSTab3", 4);
  // The row buttons continue their arrays with index 4, so one handler per name can serve all five
  // pages by its index. This page has no roughness box, hence no txtCo(4) or cmdSurface(4).
  Button("cmdAdd", 4, 120, 4620, 1200, "Add Row", 375);
  Button("cmdDel", 4, 1440, 4620, 1200, "Del Row", 375);
  Button("cmdClear", fk::kNoIndex, 2760, 4620, 1200, "Clear", 375);
}

}  // namespace pontivo::design_input
