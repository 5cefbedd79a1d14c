// The result and component pages of the main design window: "Hydralics", "Pier", "Abutment",
// "Returns", "Result", "Obstruction" and "BOX". Nearly everything here is a value box that the
// calculation fills; the few inputs carry their stored defaults. The grids of these pages are
// placed with the other grids (frm_data_grids.cpp).
#include "design_input/frm_data.h"
#include "design_input/detail/frm_data_style.h"
#include "design_input/project_read.h"

namespace pontivo::design_input {

namespace fk = formkit;

// Places controls through a current container: OnPage or In selects it, and the Put, Cap,
// ValueBox, Field and LabelledValue calls that follow go into it with coordinates measured from
// its corner. After a frame is filled, OnPage must run again, or the next controls would land
// inside that frame.
void FrmData::BuildPageHydraulics() {
  OnPage("SSTab1", kPageHydraulics);
  // This inner tab control has to exist before the loop below selects its pages by name.
  auto& compartments = Put<fk::TabControl>("SSTab2", fk::kNoIndex, 120, 420, 6900, 4740);
  compartments.SetTabs(4).SetBackColor(kFormBackColor);
  const char* tabs[4] = {"Compartment-I", "Compartment-II", "Compartment-III", "Compartment-IV"};
  for (int i = 0; i < 4; ++i) compartments.SetTabCaption(i, tabs[i]);
  // The counter serves as both page number and control index, so Compartment-III (page 2) holds
  // lblArea(2), lblPeri(2), lblVelocity(2) and lblTotDischarge(2).
  for (int i = 0; i < 4; ++i) {
    OnPage("SSTab2", i);
    LabelledValue("Wetted Area =", "lblArea", i, 120, 3900, 1500);
    LabelledValue("Wetted Perimeter =", "lblPeri", i, 3240, 3900, 1920);
    LabelledValue("Velocity =", "lblVelocity", i, 120, 4260, 1500);
    LabelledValue("Discharge =", "lblTotDischarge", i, 3240, 4260, 1920);
  }

  // Below the compartments: the weighted-area choice and the results of the whole section.
  OnPage("SSTab1", kPageHydraulics);
  Check("chkWArea", fk::kNoIndex, 120, 5340, 6900,
        "Take Weighted Area                 A=A2+A1(Q1/Q2)+A3(Q3/Q2)", fk::CheckBox::kChecked, 285);
  // Other code finds these boxes by name. The area imports read lblTotWetArea to see whether a
  // calculation has run, lblTTArea as the total at H.F.L. and lblAvgVl for the afflux, so renaming
  // a box here means changing those lookups too.
  const struct {
    const char* caption;
    const char* name;
  } results[] = {
      {"Max. depth below H.F.L. =", "lblMaxDtHFL"}, {"Total Area A=A1+A2+A3 =", "lblTTArea"},
      {"Total Wetted Area =", "lblTotWetArea"},     {"Linear waterway at H.F.L. =", "lblWaterWay"},
      {"Ht. of RTL above score Level=", "lblHRTL"}, {"Soffit of Slab =", "lblSoffit"},
      {"Total Discharge =", "lblTotDis"},           {"Avg. Velocity at HFL =", "lblAvgVl"},
      {"Velocity at R.T.L.=", "lblVRTL"},           {"Nearest Velocity =", "lblVel"},
  };
  // Fills two columns of five, going down first. Entry 7, lblAvgVl, gets column 7 / 5 = 1 and row
  // 7 % 5 = 2, so it starts at 120 + 3540 = 3660, two steps below the top row. The bound 10 must
  // follow the length of the table.
  for (int k = 0; k < 10; ++k) {
    const int col = k / 5;
    LabelledValue(results[k].caption, results[k].name, fk::kNoIndex, 120 + col * 3540,
                  5760 + (k % 5) * kRow, 2520, 840);
  }

  // Middle: the discharges and the slab table.
  Group("fra1", 1, 7140, 420, 3180, 1260, "Discharge(Q)");
  // Frame fra1(1) belongs to a different control array from fra(1), the score frame further down;
  // the two names must not be mixed up.
  In("fra1", 1);
  // The formula's name replaces this caption; a long name wraps onto a second line.
  Put<fk::Label>("lblFor", 0, 120, 270, 1980, 450)
      .SetCaption("Inglis Formula :")
      .SetBackStyle(fk::Label::BackStyle::kTransparent);
  ValueBox("lblForDischarge", 0, 2160, 285, 900);
  LabelledValue("Manning's Formula :", "lblMDis", 0, 120, 825, 1980, 900);

  // Returns to the page, since the slab frame belongs beside the discharge frame and not inside
  // it.
  OnPage("SSTab1", kPageHydraulics);
  Group("fra", 2, 7140, 1800, 3180, 1380);
  In("fra", 2);
  // Column headings two lines high: a long one wraps over its narrow column.
  Cap("Slab Thk.", 1080, 150, 620, 420).SetAlignment(fk::Alignment::kCenter);
  Cap("R.T.L.", 1720, 150, 620, 420).SetAlignment(fk::Alignment::kCenter);
  Cap("A.R.T.L.", 2360, 150, 620, 420).SetAlignment(fk::Alignment::kCenter);
  Cap("at Center =", 60, 615, 1020);
  // Box names end in C or c for the centre row and E or e for the edge row. The thickness names
  // use the capital and the two level names the small letter, so copy them exactly.
  ValueBox("lblSlbThkC", fk::kNoIndex, 1080, 600, 620);
  ValueBox("lblRTLc", fk::kNoIndex, 1720, 600, 620);
  ValueBox("lblARTLc", fk::kNoIndex, 2360, 600, 620);
  Cap("at Edge =", 60, 975, 1020);
  ValueBox("lblSlbThkE", fk::kNoIndex, 1080, 960, 620);
  ValueBox("lblRTLe", fk::kNoIndex, 1720, 960, 620);
  ValueBox("lblARTLe", fk::kNoIndex, 2360, 960, 620);

  // Right: the foundation table (a grid), the scour sheet and the scour results.
  OnPage("SSTab1", kPageHydraulics);
  // The doubled ampersand shows as one character; a single one would mark an access key, as in
  // "&Draw" on the result page.
  Button("cmdSA", fk::kNoIndex, 10380, 1740, 1800, "Score && Afflux", 375);
  LabelledValue("Score Depth =", "lblScore", fk::kNoIndex, 10380, 2250, 1500, 960);
  LabelledValue("Score Lvl. =", "lblScoreLvl", fk::kNoIndex, 10380, 2610, 1500, 960);

  // The array fra is shared by several pages: members 1 and 2 are here, 5 on the pier page, 6 on
  // the abutment page, 0 and 7 on the returns page. A new frame needs an index that is free across
  // all of them.
  Group("fra", 1, 10380, 3030, 3720, 1320, "Max. Score Depth");
  In("fra", 1);
  Cap("Max.Sc.Dt", 1830, 270, 900).SetAlignment(fk::Alignment::kCenter);
  Cap("Max.Sc.RL", 2730, 270, 900).SetAlignment(fk::Alignment::kCenter);
  Cap("For Abutment:", 120, 585, 1200);
  Field("txtAScore", fk::kNoIndex, 1380, 555, 420, "1.27");
  ValueBox("lblAScore", fk::kNoIndex, 1860, 570, 840);
  ValueBox("lblAScRl", fk::kNoIndex, 2760, 570, 840);
  Cap("For Pier:", 120, 945, 1200);
  Field("txtPScore", fk::kNoIndex, 1380, 915, 420, "1.50");
  ValueBox("lblPScore", fk::kNoIndex, 1860, 930, 840);
  ValueBox("lblPScRl", fk::kNoIndex, 2760, 930, 840);
}

// Builds the pier levels in two columns, "at Define C/s" and "at actual C/s", with the dimension
// frame and the foundation frame to their right. Both columns use the array lblPRL: member 0 pairs
// with 8 and member 1 with 9. This page creates members 0 to 4, 8 and 9, so the indices have a gap
// and do not follow the screen order.
void FrmData::BuildPagePier() {
  OnPage("SSTab1", kPagePier);
  Cap("at Define C/s", 2400, 450, 1200).SetAlignment(fk::Alignment::kCenter);
  Cap("->", 3660, 780, 300).SetAlignment(fk::Alignment::kCenter);
  Cap("at actual C/s", 4020, 450, 1200).SetAlignment(fk::Alignment::kCenter);
  LabelledValue("Soffit Slab R.L. =", "lblPRL", 0, 120, 765, 2220);
  ValueBox("lblPRL", 8, 4020, 765, 1200);
  Cap("->", 3660, 1140, 300).SetAlignment(fk::Alignment::kCenter);
  LabelledValue("Pier Top R.L. =", "lblPRL", 1, 120, 1125, 2220);
  ValueBox("lblPRL", 9, 4020, 1125, 1200);
  LabelledValue("Height =", "lblPHeight", fk::kNoIndex, 120, 1485, 2220);
  LabelledValue("Nearest Ht. =", "lblHgt", fk::kNoIndex, 120, 1845, 2220);
  LabelledValue("Top Width =", "lblPTW", fk::kNoIndex, 120, 2205, 2220);
  LabelledValue("Batter =", "lblPBatter", fk::kNoIndex, 120, 2565, 2220);
  // The row is created hidden, so lblPRL(2) still exists for code that addresses it. The width has
  // to be given here to reach the hidden argument behind it.
  LabelledValue("Ground R.L. =", "lblPRL", 2, 120, 2925, 2220, 1200, /*hidden=*/true);
  LabelledValue("B. C. Top R.L. =", "lblPRL", 3, 120, 3285, 2220);
  LabelledValue("Foundation R.L. =", "lblPRL", 4, 120, 3645, 2220);

  Group("Frame4", fk::kNoIndex, 5640, 420, 3600, 2880);
  In("Frame4");
  // The position in this list is the index of the value box: "n=" stands at 9, so its figure
  // belongs in lblPvl(9). Inserting a caption in the middle would shift the meaning of all boxes
  // after it.
  const char* dims[14] = {
      "A=", "B=", "C=", "D=", "D1=", "E=", "E1=", "G=", "I=", "n=", "F=", "J=", "G1=", "G2="};
  // Two columns of seven. For k = 9 the column is 1 and the row 2, which puts the caption at 120 +
  // 1740 = 1860 and the box at 720 + 1740 = 2460. Captions sit 15 units lower than boxes to line
  // up the text.
  for (int k = 0; k < 14; ++k) {
    const int col = k / 7;
    const int row = k % 7;
    Cap(dims[k], 120 + col * 1740, 285 + row * kRow, 540).SetAlignment(fk::Alignment::kRight);
    ValueBox("lblPvl", k, 720 + col * 1740, 270 + row * kRow, 900);
  }

  // Leaves Frame4, so that the foundation frame is measured from the page.
  OnPage("SSTab1", kPagePier);
  Group("fra", 5, 5640, 3480, 3600, 1440, "Foundation");
  In("fra", 5);
  LabelledValue("Length =", "lblPFLen", fk::kNoIndex, 120, 315, 1200);
  LabelledValue("Width =", "lblPFWid", fk::kNoIndex, 120, 675, 1200);
  LabelledValue("Depth =", "lblPFDep", fk::kNoIndex, 120, 1035, 1200);

  OnPage("SSTab1", kPagePier);
  Button("cmdSteped", fk::kNoIndex, 5640, 5100, 1800, "Steped Footing", 375).SetVisible(false);
  // Three text boxes that no step reads or writes; they take keys unfiltered and stay hidden.
  Field("txtDSA", fk::kNoIndex, 120, 4440, 1200).SetVisible(false);
  Field("txtSBx", fk::kNoIndex, 1440, 4440, 1200).SetVisible(false);
  Field("txtPDia", fk::kNoIndex, 2760, 4440, 1200).SetVisible(false);
  // "Nala is confined" of the scour sheet (frmScore), a choice of the project kept here, hidden,
  // so that Save keeps it with the other inputs: the sheet shows it when it loads and writes
  // the engineer's change back.
  Check("chkNala", fk::kNoIndex, 4080, 4440, 1440, "Nala is confined", fk::CheckBox::kChecked)
      .SetVisible(false);
}

// Shows the abutment levels in lblARL, whose members 0 to 15 are each used once: 0 and 1 with
// their actual counterparts 14 and 15, and 2 to 13 for the left and right sides in the table
// below.
void FrmData::BuildPageAbutment() {
  OnPage("SSTab1", kPageAbutment);
  LabelledValue("Height =", "lblAHeight", fk::kNoIndex, 120, 420, 2220);
  LabelledValue("Nearest Ht. =", "lblAHgt", fk::kNoIndex, 120, 780, 2220);

  Cap("at Define C/s", 2400, 1200, 1200).SetAlignment(fk::Alignment::kCenter);
  Cap("at actual C/s", 4020, 1200, 1200).SetAlignment(fk::Alignment::kCenter);
  LabelledValue("Soffit Slab R.L. =", "lblARL", 0, 120, 1500, 2220);
  Cap("->", 3660, 1515, 300).SetAlignment(fk::Alignment::kCenter);
  ValueBox("lblARL", 14, 4020, 1500, 1200);
  LabelledValue("Abutment Top R.L. =", "lblARL", 1, 120, 1860, 2220);
  Cap("->", 3660, 1875, 300).SetAlignment(fk::Alignment::kCenter);
  ValueBox("lblARL", 15, 4020, 1860, 1200);

  Cap("Left Side", 2400, 2280, 1200).SetAlignment(fk::Alignment::kCenter);
  Cap("Right Side", 4020, 2280, 1200).SetAlignment(fk::Alignment::kCenter);
  // Rows of the left and right side: the right-hand value box of row k is lblARL(right).
  const struct {
    const char* caption;
    // On this page the right index is the left one plus 3 in each row, for example 4 and 7 for the
    // foundation level.
    int left, right;
    // Applies to both sides of a row. Hidden rows are still created, so their indices remain
    // valid.
    bool hidden;
  } sides[] = {
      {"Ground R.L. =", 2, 5, true},      {"B. C. Top R.L. =", 3, 6, false},
      {"Foundation R.L. =", 4, 7, false}, {"G.R.L. Width :", 8, 11, true},
      {"H.F.L. Width :", 9, 12, true},    {"Obstructed Area :", 10, 13, true},
  };
  int top = 2580;
  for (const auto& s : sides) {
    LabelledValue(s.caption, "lblARL", s.left, 120, top, 2220, 1200, s.hidden);
    // The hidden argument above covers the caption and the left box; the right box is a separate
    // control and must be hidden on its own.
    ValueBox("lblARL", s.right, 4020, top, 1200).SetVisible(!s.hidden);
    // Hidden rows take up their space too. The ground level row is hidden, so the first visible
    // row stands one step below 2580.
    top += kRow;
  }

  Group("Frame5", fk::kNoIndex, 5640, 420, 2400, 2820);
  In("Frame5");
  // The order sets the indices of lblAbt: h1 is member 0 and x2 is member 6.
  const char* dims[7] = {"h1=", "h2=", "n=", "B=", "D=", "x1=", "x2="};
  for (int k = 0; k < 7; ++k) {
    Cap(dims[k], 120, 285 + k * kRow, 540).SetAlignment(fk::Alignment::kRight);
    ValueBox("lblAbt", k, 720, 270 + k * kRow, 1200);
  }

  OnPage("SSTab1", kPageAbutment);
  // The box starts with the text 0.90 instead of empty, as do the top width and back batter of the
  // returns page with their own figures.
  LabelledValue("Top Width =", "lblATW", fk::kNoIndex, 8280, 420, 1500).SetCaption("0.90");
  LabelledValue("Front Batter =", "lblAFB", fk::kNoIndex, 8280, 780, 1500);
  LabelledValue("Back Batter =", "lblABB", fk::kNoIndex, 8280, 1140, 1500);
  Group("fra", 6, 8280, 1680, 2940, 1440, "Foundation");
  In("fra", 6);
  LabelledValue("Length =", "lblAFLen", fk::kNoIndex, 120, 315, 1200);
  LabelledValue("Width =", "lblAFWid", fk::kNoIndex, 120, 675, 1200);
  LabelledValue("Depth =", "lblAFDep", fk::kNoIndex, 120, 1035, 1200);
}

// Shows the return wall levels in lblRRL, members 0 to 10, then the wall choices, the dimension
// frame and the input data. Two places on the page hold overlapping frames, so visibility as well
// as position decides what the engineer sees.
void FrmData::BuildPageReturns() {
  OnPage("SSTab1", kPageReturns);
  LabelledValue("Return WallTop R.L. =", "lblRRL", 0, 120, 420, 2220);
  LabelledValue("Top Width =", "lblRRL", 9, 120, 780, 2220).SetCaption("0.6");
  // The caption ends in "1:", so the box holds just the second part of the ratio and reads as 1:6.
  LabelledValue("Back Batter = 1:", "lblRRL", 10, 120, 1140, 2220).SetCaption("6");
  Cap("Left Side", 2400, 1560, 1200).SetAlignment(fk::Alignment::kCenter);
  Cap("Right Side", 3720, 1560, 1200).SetAlignment(fk::Alignment::kCenter);
  const struct {
    const char* caption;
    // The pairs are listed because the offset is not constant: the three level rows use left plus
    // 3, but the height row uses 7 and 8.
    int left, right;
  } sides[] = {{"Ground R.L. =", 1, 4},
               {"B. C. Top R.L. =", 2, 5},
               {"Foundation R.L. =", 3, 6},
               {"Height =", 7, 8}};
  int top = 1860;
  for (const auto& s : sides) {
    LabelledValue(s.caption, "lblRRL", s.left, 120, top, 2220);
    ValueBox("lblRRL", s.right, 3720, top, 1200);
    top += kRow;
  }

  // The two return-wall choices share one place: fraRet1 for the old standard, fraRet2 for
  // the new one; the "New" switch shows one of them.
  Group("fraRet1", fk::kNoIndex, 120, 3540, 5040, 1020).SetVisible(false);
  In("fraRet1");
  // The first option starts selected here and in fraRet2, so the hidden frame holds a choice as
  // well. Code that reads the options has to know which frame applies.
  Option("optReturn", 0, 120, 240, 1800, "Solid Return", true);
  Option("optReturn", 1, 120, 600, 1800, "Box Return");
  OnPage("SSTab1", kPageReturns);
  // Has the same rectangle as fraRet1 and starts visible while that one starts hidden. The two
  // must be switched together, or they would cover each other or leave the place empty.
  Group("fraRet2", fk::kNoIndex, 120, 3540, 5040, 1020);
  In("fraRet2");
  Option("optRet", 0, 120, 240, 1500, "RCC Wall", true);
  Option("optRet", 1, 120, 600, 1500, "PCC Wall");
  Cap("SBC = ", 1920, 285, 600);
  // This combo style has an editable text part, so a reader of cboSBC should not assume that the
  // value is one of the three listed.
  auto& sbc = Put<fk::ComboBox>("cboSBC", fk::kNoIndex, 2580, 255, 900, 315)
                  .SetStyle(fk::ComboBox::Style::kDropdownCombo)
                  .SetBackColor(fk::kSysWindow)
                  .SetForeColor(fk::kSysWindowText);
  sbc.AddItem("10").AddItem("15").AddItem("25");
  sbc.SetText("10");
  Cap("T/Sqm.", 3540, 285, 800);

  OnPage("SSTab1", kPageReturns);
  Group("Frame3", fk::kNoIndex, 5640, 420, 3600, 2460);
  In("Frame3");
  const char* dims[11] = {"A=", "B=", "C=", "D=", "E=", "F=", "G=", "H=", "I=", "J=", "n="};
  // Column one takes six entries and column two the other five. For k = 10, the caption "n=", the
  // column is 1 and the row 4.
  for (int k = 0; k < 11; ++k) {
    const int col = k / 6;
    const int row = k % 6;
    Cap(dims[k], 120 + col * 1740, 285 + row * kRow, 540).SetAlignment(fk::Alignment::kRight);
    ValueBox("lblRetvl", k, 720 + col * 1740, 270 + row * kRow, 900);
  }
  // Member 10 is the "n=" box. The lookup by name works only after the loop has created it.
  Lbl("lblRetvl", 10).SetCaption("3.0");

  // Solid return walls and box returns share one place as well.
  OnPage("SSTab1", kPageReturns);
  // Covers the same rectangle as the box return frame fra(7) below. This one starts visible, in
  // line with "Solid Return" being the selected option of optReturn.
  Group("fra", 0, 5640, 3000, 7800, 1920, "Solid Return Wall Design Data");
  In("fra", 0);
  Check("chkMirLtoR", fk::kNoIndex, 120, 300, 2600, "Mirror(Left to Right)",
        fk::CheckBox::kChecked);
  Check("chkMirUtoD", fk::kNoIndex, 3960, 300, 2600, "Mirror(U/s to D/s)", fk::CheckBox::kChecked);
  const char* walls[2] = {"U/S ", "D/S "};
  // Numbers the inputs as wall times 4 plus 0 left length, 1 right length, 2 left height, 3 right
  // height. The D/S right height is thus txtRW(7), in the block that starts at x = 120 + 3840 =
  // 3960.
  for (int w = 0; w < 2; ++w) {
    const int x = 120 + w * 3840;
    Cap(walls[w], x, 1035, 540);
    Cap("Left Side", x + 1500, 720, 960).SetAlignment(fk::Alignment::kCenter);
    Cap("Right Side", x + 2580, 720, 960).SetAlignment(fk::Alignment::kCenter);
    Cap("Length:", x + 600, 1035, 840);
    Cap("Height:", x + 600, 1395, 840);
    const bool downstream = w == 1;
    const int base = w * 4;
    // Both mirrors start ticked: the right side and the whole downstream side follow.
    Field("txtRW", base + 0, x + 1500, 1005, 960, "5").SetEnabled(!downstream);
    // Right-side inputs start locked on both walls, which leaves txtRW(0) and txtRW(2) open. The
    // mirrored boxes carry the same defaults, 5 and 4, so the values agree with the ticked mirrors
    // from the start.
    Field("txtRW", base + 1, x + 2580, 1005, 960, "5").SetEnabled(false);
    Field("txtRW", base + 2, x + 1500, 1365, 960, "4").SetEnabled(!downstream);
    Field("txtRW", base + 3, x + 2580, 1365, 960, "4").SetEnabled(false);
  }
  OnPage("SSTab1", kPageReturns);
  Group("fra", 7, 5640, 3000, 7800, 1920, "Box Return").SetVisible(false);
  In("fra", 7);
  Cap("No. of Cells:", 120, 435, 1400);
  Field("txtNCell", fk::kNoIndex, 1560, 405, 720, "1");
  Cap("Height of Cells:", 120, 795, 1400);
  Field("txtHCell", fk::kNoIndex, 1560, 765, 720, "3");

  OnPage("SSTab1", kPageReturns);
  Check("chkRailing", fk::kNoIndex, 5640, 5160, 3000, "Railing upto Return");
}

// Sets up the drawing and export controls above a large text area for the results. The Draw button
// starts disabled and Quantity hidden, so other code has to release them.
void FrmData::BuildPageResult() {
  OnPage("SSTab1", kPageResult);
  Cap("(ACad) Layer Name:", 120, 450, 1860);
  Field("txtLayer", fk::kNoIndex, 2040, 420, 1500, "Pontivo-000");
  Cap("Center Chn. of Bridge:", 3660, 450, 2160);
  Field("txtMid", fk::kNoIndex, 5880, 420, 900, "0");
  Cap("CAD Application", 6900, 450, 1560);
  DropList("cmbApplication", 8520, 420, 2400, kCadApplications);
  Button("cmdDraw", fk::kNoIndex, 11040, 390, 840, "&Draw", 375)
      .SetToolTipText("to Draw as a DXF file (opens in any CAD program)")
      .SetEnabled(false);
  Button("cmdConect", fk::kNoIndex, 11940, 390, 420, "...", 375);
  Button("cmdExport", fk::kNoIndex, 12420, 390, 840, "Export", 375)
      .SetToolTipText("to Create Excel Files");
  Button("cmdQty", fk::kNoIndex, 13320, 390, 750, "&Quantity", 375)
      .SetToolTipText("to Create Excel Files")
      .SetVisible(false);
  // Courier New gives all characters the same width, so results lined up with spaces stay in
  // columns; a proportional font would break that.
  Put<fk::RichTextBox>("rtbRes", fk::kNoIndex, 120, 900, 13950, 7110)
      .SetFont({"Courier New", 11.25})
      .SetBackColor(fk::kSysWindow)
      .SetForeColor(fk::kSysWindowText);
}

// Builds the controls for the wetted, obstructed and unobstructed areas, once for HFL and once for
// OFL. The import handlers find the buttons and labels by the names and indices given here, so the
// two must change together.
void FrmData::BuildPageObstruction() {
  OnPage("SSTab1", kPageObstruction);
  Cap("Dimention Color", 120, 450, 1560);
  Field("txtDmC", fk::kNoIndex, 1740, 420, 540, "5");
  Put<fk::Label>("lbl", 63, 2400, 420, 6900, 840)
      .SetCaption(
          "Draw the drawing in the CAD program, load \"ua.lsp\" and run the command \"ua\". "
          "Pick the points where the water passes, press Enter in the CAD program, then press "
          "\"UnObstruction Area\".")
      .SetBorderStyle(fk::BorderStyle::kFixedSingle)
      .SetBackStyle(fk::Label::BackStyle::kTransparent);
  Check("chkSkew", fk::kNoIndex, 9420, 450, 2800, "Take Effective Skew Width");
  Check("chkObst", fk::kNoIndex, 9420, 810, 2000, "UnObstruction", fk::CheckBox::kChecked);

  // The HFL set on the left; the OFL set, laid out the same way, in fra5 on the right. The
  // grids MSFGO, MSFGO2 (and MSFGO1, MSFGO3 in fra5) sit between the buttons and the results.
  struct AreaSet {
    const char* open_unobstructed;
    const char* open_obstructed;
    // For the HFL set an import copies this figure from lblTTArea; for the OFL set it comes from
    // the total on the OFL sheet.
    const char* total;
    int first;  // index of lblOArea for the obstructed area (0 or 10)
  };
  // Button numbers do not run in set order: cmdOpen and cmdOpen2 serve HFL, cmdOpen1 and cmdOpen3
  // serve OFL. The import table in the grid editing code uses the same pairing.
  const AreaSet sets[2] = {{"cmdOpen", "cmdOpen2", "lblTotArea", 0},
                           {"cmdOpen1", "cmdOpen3", "lblTotArea1", 10}};
  for (int s = 0; s < 2; ++s) {
    const int x = 120;
    int y = 1440;
    OnPage("SSTab1", kPageObstruction);
    if (s == 1) {
      // "Frame4" is just the caption text here; the control named Frame4 is the dimension frame of
      // the pier page.
      Group("fra5", fk::kNoIndex, 7140, 1320, 6900, 4560, "Frame4")
          .SetBorderStyle(fk::BorderStyle::kNone);
      In("fra5");
      // Inside fra5 the top is relative to the frame: 1320 + 120 = 1440, level with the HFL set on
      // the page. The left edge becomes 7140 + 120 = 7260.
      y = 120;
    }
    const AreaSet& a = sets[s];
    Button(a.open_unobstructed, fk::kNoIndex, x, y, 2000, "UnObstruction Area", 375);
    Button(a.open_obstructed, fk::kNoIndex, x + 2100, y, 2000, "Obstruction Area", 375);
    LabelledValue("Total Weted Area :", a.total, fk::kNoIndex, x, y + 510, 1920);
    // The gap down to the results leaves room for the grids. The HFL results start at 1440 + 3600
    // = 5040, the OFL ones at 3720 within the frame, which is again 5040 on the page.
    const int r = y + 3600;
    // The offsets are fixed by the import code: 0 obstructed, 1 unobstructed, 2 percentage, 3
    // afflux, so the OFL percentage is lblOArea(12). A click on lblOArea(1) lets the engineer type
    // the passing area; member 11 has no such action.
    LabelledValue("Unobstructed Area :", "lblOArea", a.first + 1, x, r, 1920);
    LabelledValue("Obstructed Area :", "lblOArea", a.first + 0, x + 3300, r, 1920);
    LabelledValue("Obstruction(%) :", "lblOArea", a.first + 2, x, r + kRow, 1920);
    LabelledValue("Afflux :", "lblOArea", a.first + 3, x + 3300, r + kRow, 1920);
  }
}

// Lays out the box culvert inputs and the resulting dimensions. The starting choices agree with
// the text boxes beside them: "Single Cell" with 1 cell, and "2x2 (2000)" with a width and height
// of 2000. Changing one default means changing its partner.
void FrmData::BuildPageBox() {
  OnPage("SSTab1", kPageBox);
  Cap("Enter R.T.L. :", 120, 450, 1320);
  Field("txtBoxRTL", fk::kNoIndex, 1500, 420, 1200, "100.000");

  Group("Frame6", fk::kNoIndex, 120, 900, 3000, 1740, "Box Cell :");
  In("Frame6");
  const char* cells[4] = {"Single Cell", "Two Cell", "Three Cell", "Multi Cell"};
  for (int k = 0; k < 4; ++k) Option("optBoxCell", k, 120, 270 + k * kRow, 1560, cells[k], k == 0);
  Field("txtBoxCellNo", fk::kNoIndex, 1920, 255, 720, "1");

  OnPage("SSTab1", kPageBox);
  Group("Frame7", fk::kNoIndex, 3240, 900, 3900, 2460, "Size :");
  In("Frame7");
  const char* sizes[6] = {"2x2 (2000)", "3x3 (3000)", "4x4 (4000)",
                          "5x5 (5000)", "6x6 (6000)", "7x7 (7000)"};
  for (int k = 0; k < 6; ++k) Option("optBoxSize", k, 120, 270 + k * kRow, 1560, sizes[k], k == 0);
  Cap("Width:", 1920, 285, 780);
  // Despite its name, this box holds the width, as its caption says; the height is in
  // txtBoxCellHgt2.
  Field("txtBoxCellHht", fk::kNoIndex, 2760, 255, 960, "2000");
  Cap("Height:", 1920, 645, 780);
  Field("txtBoxCellHgt2", fk::kNoIndex, 2760, 615, 960, "2000");

  OnPage("SSTab1", kPageBox);
  Group("Frame8", fk::kNoIndex, 7260, 900, 2760, 2820);
  In("Frame8");
  const char* names[6] = {"W=", "H=", "T1=", "T2=", "T3=", "T4="};
  // Members 0 to 5 of lblBox follow the caption order, W to T4. The two hunch figures continue the
  // array as 6 and 7.
  for (int k = 0; k < 6; ++k) {
    Cap(names[k], 120, 285 + k * kRow, 600).SetAlignment(fk::Alignment::kRight);
    ValueBox("lblBox", k, 780, 270 + k * kRow, 900);
  }
  // The hunch row breaks the caption-and-box pattern: member 6 stands left of the caption and
  // member 7 right of it.
  ValueBox("lblBox", 6, 120, 2415, 720);
  Cap("Hunch:", 900, 2430, 720).SetAlignment(fk::Alignment::kCenter);
  ValueBox("lblBox", 7, 1680, 2415, 720);
}

}  // namespace pontivo::design_input
