// The reports of the two calculated projects of report_projects.h against their golden files
// (golden/*.rtf). A golden file holds the report with a line break after each "\par " and
// "\row ", so that a change reads as a diff; the report itself has no line breaks (RtfEsc turns
// every typed one into \line), so removing them gives the report back byte for byte.
//
// The golden files change only on request: PONTIVO_UPDATE_GOLDEN=1 rewrites them (review the
// diff before committing).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "design_input/design_globals.h"
#include "platform/rtf/rtf.h"
#include "report_projects.h"

namespace pontivo::report::test {
namespace {

namespace fs = std::filesystem;

std::string WithLineBreaks(const std::string& rtf) {
  std::string out;
  for (char c : rtf) {
    out += c;
    if (out.ends_with("\\par ") || out.ends_with("\\row ")) out += '\n';
  }
  return out;
}

std::string WithoutLineBreaks(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != '\n' && c != '\r') out += c;
  }
  return out;
}

void ExpectGolden(const std::string& file, const std::string& rtf) {
  const fs::path path = fs::path(PONTIVO_REPORT_GOLDEN_DIR) / file;
  const char* update = std::getenv("PONTIVO_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << WithLineBreaks(rtf);
    std::cout << "golden file written: " << path << " (review it as a diff)\n";
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "missing golden file " << path
                  << "; PONTIVO_UPDATE_GOLDEN=1 writes it from the present report";
  std::stringstream bytes;
  bytes << in.rdbuf();
  EXPECT_EQ(rtf, WithoutLineBreaks(bytes.str()))
      << "the report differs from " << path
      << "; if the change is meant, rewrite it with PONTIVO_UPDATE_GOLDEN=1 and review the diff";
}

TEST_F(ReportProjectTest, SlabHighLevelWithOflAndThreeCompartmentsMatchesItsGoldenReport) {
  FrmData& f = Slab();
  // The imports list the obstructions (Area2.tmp, Area3.tmp).
  f.Chk("chkObst").SetValue(fk::CheckBox::kUnchecked);
  desk_.prompts().ExpectMsgBox(
      "There is differance of  108.60%  between Inglis & Mannings formula");
  desk_.prompts().ExpectMsgBox(kVelocityRaised);
  Calculate(f);
  ASSERT_TRUE(f.Cmd("cmdDraw").Enabled());
  f.Cmd("cmdOpen2").Click();
  desk_.prompts().ExpectMsgBox("NOTE :- Here 30.80% of obstruction is Greator then 30%");
  f.Cmd("cmdOpen3").Click();

  const std::string& rtf = Rtf(f);
  EXPECT_TRUE(Balanced(rtf));
  ExpectGolden("slab_high_level_ofl.rtf", rtf);

  // Pinned here too, so that the golden file cannot drift unnoticed: the gradient table, the
  // three compartments at both levels, the tally verdict and the obstruction verdicts.
  const std::string text = f.Rtb("rtbRes").Text();
  for (const char* line :
       {"SrNo \tCh.U/s \tGRL \tCh.D/s \tGRL \tDiff. \tSlope \t\r\n",
        "1\t100\t100.8\t0\t100\t0.800\t0.0080\t\r\n", "* Compartment 3 * (O.F.L. = 100.6 m.) \r\n",
        "* Compartment 3 * (H.F.L. = 101 m.) \r\n",
        "Wetted Area = A2 + A1 x Q1/Q2 + A3 x Q3/Q2 \r\n", "= 108.60  % So HFL Not Tallied\r\n",
        "OFL Discharge is 40.67% of HFL Discharge \r\n", "        Pier-3 = 2.25 Sqm.\r\n",
        "=27.50 %  is less than 30 %, Hence Safe\r\n",
        "= 30.80 %  is more than 30 %, Hence UnSafe\r\n",
        "+ Thickness of slab \t:    0.760    0.760 Ref.",
        "= Road Top Level    \t:  103.040  103.040\r\n",
        "= 0.27 m. is less than 0.3 provided, Hence safe"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
  // The afflux is safe but the OFL obstruction is not: the lamp is red.
  EXPECT_EQ(design_input::gSafeState, 1);
  EXPECT_EQ(f.Shp("shpSign").FillColor(), fk::Rgb(255, 0, 0));
}

TEST_F(ReportProjectTest, SubmersibleBoxCellMatchesItsGoldenReport) {
  FrmData& f = BoxCell();
  CalculateBoxCell(f);

  const std::string& rtf = Rtf(f);
  EXPECT_TRUE(Balanced(rtf));
  ExpectGolden("box_cell_submersible.rtf", rtf);

  const std::string text = f.Rtb("rtbRes").Text();
  for (const char* line :
       {"Hence provide 1 Cells of BOX CELL 2m. Width RCC BOX CELL. (7.50 Lane Bridge)\r\n",
        "Road Top Level (R.T.L.) = 101.2\r\n", "= 0.08  % So HFL Tallied\r\n",
        "= 1.28 x(35.81077/16)^0.61  \r\n", "   D = 2.10 + 0.210\r\n", "DESIGN OF RCC BOX CELL",
        "(H^3/2-ha^3/2) = 9.575 Cumec.\r\n", "= 2.433 m/sec.\r\n",
        "no afflux computed, no obstruction areas imported yet: no verdict"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(text.find("DESIGN OF ABUTMENT"), std::string::npos);
  EXPECT_EQ(text.find("DESIGN OF PIER"), std::string::npos);
  // No obstruction areas imported: no verdict, and the lamp undecided.
  EXPECT_EQ(design_input::gSafeState, -1);
  EXPECT_EQ(f.Shp("shpSign").FillColor(), fk::Rgb(255, 255, 0));
}

}  // namespace
}  // namespace pontivo::report::test
