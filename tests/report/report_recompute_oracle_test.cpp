// The exported Hyd.rtf of calculated projects read back by LibreOffice, and every substituted
// line recomputed from the figures it prints, as a checking engineer would: the road-top-level
// build-up (both columns), the discharge by the formula (Inglis for the slab, Dicken's in square
// miles for the box cell), the Manning velocities and discharges with S as printed, the
// obstruction percentages and the afflux with their verdicts, and the submerged-weir sheet
// (Qa by its printed formula, Qb, Qc and their sum). The PDF of the same file is A4, keeps each
// heading with the line after it, and starts page 1 with the name of work; pages 1 and 2 of
// both projects go to PNG files in the build folder for review.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "oracle_tools.h"
#include "report_projects.h"

namespace pontivo::report::test {
namespace {

namespace fs = std::filesystem;
using F = FrmData&;

// The lines of LibreOffice's text export, each with its runs of blanks (six-per-em spaces, tabs,
// no-break spaces) as one blank and no blank at either end.
std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  auto flush = [&] {
    line = Squeezed(line);
    while (!line.empty() && line.front() == ' ') line.erase(0, 1);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(line);
    line.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      flush();
    } else if (text.compare(i, 2, "\xC2\xA0") == 0) {
      line += ' ';
      ++i;
    } else if (text[i] != '\r') {
      line += text[i];
    }
  }
  flush();
  return lines;
}

const std::string kNum = R"((-?[0-9]+(?:\.[0-9]+)?))";

// The numbers of the first line (from `from` on) that matches `pattern` in full, with the
// index of that line; fails the test when there is none.
struct Match {
  std::size_t line = 0;
  std::vector<double> v;
};
Match Find(const std::vector<std::string>& lines, const std::string& pattern,
           std::size_t from = 0) {
  const std::regex re(pattern);
  for (std::size_t i = from; i < lines.size(); ++i) {
    std::smatch m;
    if (std::regex_match(lines[i], m, re)) {
      Match out{i, {}};
      for (std::size_t k = 1; k < m.size(); ++k) out.v.push_back(std::stod(m[k].str()));
      return out;
    }
  }
  ADD_FAILURE() << "no line of the converted report matches: " << pattern;
  return {lines.size(), std::vector<double>(16, NAN)};
}

// Whether `computed` reproduces `printed` to the printed figure's last place, allowing for the
// rounding of the figures the line was computed from (`relative`).
void ExpectReproduces(double computed, double printed, double last_place, double relative,
                      const std::string& what) {
  EXPECT_NEAR(computed, printed, last_place + std::fabs(printed) * relative) << what;
}

class RecomputeTest : public SectionTest {
 protected:
  // Exports the report of the window, converts Hyd.rtf to text and PDF, keeps pages 1 and 2 as
  // PNG files under `tag`, and returns the lines of the text.
  std::vector<std::string> Exported(F f, const std::string& tag) {
    RecordingOpener opener;
    DocumentOpener* previous = InstallDocumentOpener(&opener);
    f.Cmd("cmdExport").Click();
    InstallDocumentOpener(previous);
    EXPECT_EQ(opener.opened.size(), 1u);
    if (opener.opened.empty()) return {};
    const fs::path hyd = opener.opened[0];
    const fs::path txt =
        LibreOfficeConvert(hyd, "txt:Text (encoded):UTF8", "txt", work_.path(), work_.path());
    EXPECT_FALSE(txt.empty()) << "LibreOffice made no text of " << hyd;
    pdf_ = LibreOfficeConvert(hyd, "pdf", "pdf", work_.path(), work_.path());
    EXPECT_FALSE(pdf_.empty()) << "LibreOffice made no PDF of " << hyd;
    const fs::path out = PONTIVO_SCREEN_DIR;
    fs::create_directories(out);
    EXPECT_TRUE(RunCommand("pdftoppm -r 80 -f 1 -l 2 -png " + pdf_.string() + " " +
                           (out / ("Hyd-" + tag)).string()));
    std::cout << "pages 1 and 2 rendered to " << (out / ("Hyd-" + tag + "-N.png")).string() << '\n';
    return txt.empty() ? std::vector<std::string>{} : TextLines(FileBytes(txt));
  }

  // The text of each page of the PDF (pdftotext), as lines.
  std::vector<std::vector<std::string>> Pages() {
    std::vector<std::vector<std::string>> pages;
    const std::string info = CommandOutput("pdfinfo " + pdf_.string());
    const std::size_t at = info.find("Pages:");
    const int count = at == std::string::npos ? 0 : std::atoi(info.c_str() + at + 6);
    for (int p = 1; p <= count; ++p) {
      pages.push_back(
          TextLines(CommandOutput("pdftotext -layout -enc UTF-8 -f " + std::to_string(p) + " -l " +
                                  std::to_string(p) + " " + pdf_.string() + " -")));
    }
    return pages;
  }

  // What every exported report must show: A4 pages, and no page that ends with a heading.
  void ExpectPages() {
    const std::string info = CommandOutput("pdfinfo " + pdf_.string());
    EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
    const std::regex heading(
        R"(^(\* .* \*.*|Discharge by .*|Calculation of Road Top Level.*|DESIGN OF .*|)"
        R"(Percentage Obstruction.*|\* Scour Depth Calculations \*|\* (Raft|Open) Foundation \*|)"
        R"(Return Wall (Left|Right) Side|\*Additional Discharge\*)$)");
    const auto pages = Pages();
    ASSERT_GE(pages.size(), 2u);
    for (std::size_t p = 0; p + 1 < pages.size(); ++p) {
      std::string last;
      for (const std::string& line : pages[p]) {
        if (!line.empty()) last = line;
      }
      EXPECT_FALSE(std::regex_match(last, heading))
          << "page " << p + 1 << " ends with the heading \"" << last << "\"";
    }
  }

  pontivo::test::TempDir work_{"pontivo-recompute"};
  fs::path pdf_;
};

// The road-top-level build-up: HFL + clearance + afflux = soffit, and in each column soffit +
// slab + wearing course = road top level.
void CheckBuildUp(const std::vector<std::string>& l) {
  const Match hfl = Find(l, "HFL :? ?" + kNum);
  const Match clearance = Find(l, R"(\+ Vertical clearance : \+ )" + kNum);
  const Match afflux = Find(l, R"(\+ Afflux : \+ )" + kNum);
  const Match soffit = Find(l, R"(= Soffit of Slab : = )" + kNum);
  ExpectReproduces(hfl.v[0] + clearance.v[0] + afflux.v[0], soffit.v[0], 0.0015, 0, "soffit");
  Find(l, "At Center At Edge");
  const Match slab = Find(l, R"(\+ Thickness of slab : )" + kNum + " " + kNum +
                                 " Ref. For slab thickness-Standard plans for Road");
  const Match wearing = Find(
      l, R"(\+ Wearing course : )" + kNum + " " + kNum + " Bridges Vol-I Drawing No. BR-II/2002");
  const Match road = Find(l, R"(= Road Top Level : )" + kNum + " " + kNum);
  for (int col : {0, 1}) {
    ExpectReproduces(soffit.v[0] + slab.v[col] + wearing.v[col], road.v[col], 0.0015, 0,
                     col == 0 ? "road top level at the centre" : "road top level at the edge");
  }
}

// Each compartment's Manning lines: V from n, A, P and S as printed, then Q = A x V.
int CheckManning(const std::vector<std::string>& l) {
  int compartments = 0;
  for (std::size_t at = 0;; ++compartments) {
    const std::regex velocity_line(R"(V = 1/)" + kNum + R"( X \()" + kNum + "/" + kNum +
                                   R"(\)\^2/3 X )" + kNum + R"(\^1/2)");
    std::size_t i = at;
    std::smatch m;
    while (i < l.size() && !std::regex_match(l[i], m, velocity_line)) ++i;
    if (i == l.size()) break;
    const double n = std::stod(m[1]), area = std::stod(m[2]), perimeter = std::stod(m[3]);
    const double slope = std::stod(m[4]);
    const Match v = Find(l, R"(V = )" + kNum + R"( m\./Sec\.)", i + 1);
    // A and P are printed to two places, V to three.
    ExpectReproduces(1 / n * std::pow(area / perimeter, 2.0 / 3) * std::sqrt(slope), v.v[0], 0.0015,
                     0.002, l[i]);
    const Match q = Find(l, R"(Q = )" + kNum + R"( Cumecs\.)", v.line + 1);
    ExpectReproduces(area * v.v[0], q.v[0], 0.0015, 0.002, "Q = A x V of " + l[i]);
    at = q.line + 1;
  }
  return compartments;
}

// The discharge by the formula: the substituted line gives the cusecs, and they the cumecs.
void CheckDischarge(const std::vector<std::string>& l, const std::string& substituted,
                    double (*formula)(const std::vector<double>&)) {
  const Match line = Find(l, substituted);
  const Match cusecs = Find(l, "= " + kNum + " cusecs", line.line + 1);
  const Match cumecs = Find(l, "= " + kNum + " cumecs", cusecs.line + 1);
  // The cusecs are worked back from the cumecs printed to two places.
  ExpectReproduces(formula(line.v), cusecs.v[0], 0.005 / 0.0283, 0.0005, l[line.line]);
  ExpectReproduces(cusecs.v[0] * 0.0283, cumecs.v[0], 0.0051, 0, "cusecs to cumecs");
}

// An obstruction percentage and its verdict.
void CheckPercentage(const std::vector<std::string>& l, std::size_t from) {
  const Match sub =
      Find(l, R"(Percentage obstruction = \( )" + kNum + " / " + kNum + R"( \) X 100)", from);
  // The HFL line reads "=27.50", the OFL line "= 30.80".
  const std::regex verdict("= ?" + kNum + " % is (more|less) than 30 %, Hence (UnSafe|Safe)");
  std::smatch m;
  ASSERT_LT(sub.line + 1, l.size());
  ASSERT_TRUE(std::regex_match(l[sub.line + 1], m, verdict)) << l[sub.line + 1];
  const double percent = std::stod(m[1]);
  ExpectReproduces(sub.v[0] / sub.v[1] * 100, percent, 0.005, 0.0005, l[sub.line]);
  EXPECT_EQ(m[2] == "more", percent > 30) << l[sub.line + 1];
  EXPECT_EQ(m[3] == "UnSafe", percent > 30) << l[sub.line + 1];
}

TEST_F(RecomputeTest, TheSlabReportReproducesItsLines) {
  for (const char* program : {"soffice", "pdftotext", "pdfinfo", "pdftoppm"}) {
    if (!Have(program)) GTEST_SKIP() << program << " is not installed: the export is not checked";
  }
  F f = SlabCalculated();
  // A name of work typed over three lines.
  f.Txt("txtName").SetText(
      "Minor bridge at Ch. 12/400\r\non the Vale - Orrin road\r\n(high level)");
  f.Chk("chkObst").SetValue(fk::CheckBox::kUnchecked);
  desk_.prompts().AnswerMsgBox();  // the OFL obstruction above 30 %
  f.Cmd("cmdOpen3").Click();
  f.Cmd("cmdOpen2").Click();
  const std::vector<std::string> l = Exported(f, "slab");
  ASSERT_FALSE(l.empty());

  CheckBuildUp(l);
  CheckDischarge(l, "= 3.025 X \\(" + kNum + " X 640\\)",
                 [](const std::vector<double>& v) { return 3.025 * v[0] * 640; });
  EXPECT_EQ(CheckManning(l), 6);  // three compartments at the OFL and three at the HFL
  const Match perimeter = Find(l, "Wetted Perimeter = " + kNum + " m.");
  EXPECT_GT(perimeter.v[0], 0);

  const Match hfl_block = Find(l, "Percentage Obstruction at HFL");
  CheckPercentage(l, hfl_block.line);
  const Match ofl_total = Find(l, "Total wetted area A = " + kNum + " Sqm.", hfl_block.line + 1);
  const Match ofl_total2 = Find(l, "Total wetted area A = " + kNum + " Sqm.", ofl_total.line + 1);
  CheckPercentage(l, ofl_total2.line);

  // The afflux: the substituted line gives the afflux printed, and the verdict follows it.
  const Match sub = Find(l, R"(= \()" + kNum + R"(\^2/17\.86 \+ 0\.0153\) X \[\()" + kNum + "/" +
                                kNum + R"(\)\^2 -1\])");
  const std::regex verdict("= " + kNum + " m. is (less|more) than " + kNum +
                           " provided, Hence (safe|unsafe)");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(l[sub.line + 1], m, verdict)) << l[sub.line + 1];
  const double ratio = sub.v[1] / sub.v[2];
  ExpectReproduces((sub.v[0] * sub.v[0] / 17.86 + 0.0153) * (ratio * ratio - 1), std::stod(m[1]),
                   0.005, 0.005, l[sub.line]);
  EXPECT_EQ(m[4] == "safe", std::stod(m[3]) >= std::stod(m[1]));

  ExpectPages();
  // Page 1 opens with the name of work at the top margin (20 mm, 57 pt): the line breaks typed
  // into the name are not carried to the top of the page as blank lines.
  const auto first = Pages().front();
  std::vector<std::string> text;
  for (const std::string& line : first) {
    if (!line.empty()) text.push_back(line);
  }
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text[0].rfind("Name of Work : Minor bridge at Ch. 12/400", 0), 0u) << text[0];
  ASSERT_TRUE(RunCommand("pdftoppm -r 72 -f 1 -l 1 -gray -singlefile " + pdf_.string() + " " +
                         (work_.path() / "top").string()));
  const Grey page = ReadPgm(work_.path() / "top.pgm");
  ASSERT_GT(page.height, 800);  // 842 pt: one pixel a point
  int first_ink = -1;
  for (int y = 40; y < page.height / 2 && first_ink < 0; ++y) {
    for (int x = 40; x < page.width - 40; ++x) {
      if (page.At(x, y) < 128) {
        first_ink = y;
        break;
      }
    }
  }
  EXPECT_GE(first_ink, 57);
  EXPECT_LT(first_ink, 57 + 12) << "the first line of page 1 starts below the top margin";
}

TEST_F(RecomputeTest, TheSubmersibleBoxCellReportReproducesItsLines) {
  for (const char* program : {"soffice", "pdftotext", "pdfinfo", "pdftoppm"}) {
    if (!Have(program)) GTEST_SKIP() << program << " is not installed: the export is not checked";
  }
  F f = BoxCell();
  // Dicken's formula on 10 km2, and a bed slope of 1 in 300.
  f.Cbo("cmbArea").SetListIndex(1);
  f.Txt("txtCatchment").SetText("10");
  f.Cbo("cboFormula").SetListIndex(2);
  f.Txt("txtGradent").SetText("300");
  desk_.prompts().ExpectMsgBox(
      "There is differance of  -68.27%  between Inglis & Mannings formula");
  desk_.prompts().ExpectMsgBox(kVelocityRaised);
  Calculate(f);
  const std::vector<std::string> l = Exported(f, "box_cell");
  ASSERT_FALSE(l.empty());

  CheckDischarge(l, "= 1400 X " + kNum + R"(\^3/4)",
                 [](const std::vector<double>& v) { return 1400 * std::pow(v[0], 0.75); });
  EXPECT_EQ(CheckManning(l), 1);
  Find(l, R"(V = 1/0\.04 X \(.*\)\^2/3 X 0\.0033333\^1/2)");

  // The submerged-weir sheet.
  auto value = [&](const std::string& pattern) { return Find(l, pattern + kNum + " .*").v[0]; };
  const double h = value(R"(Assume Afflux \(h\) = )");
  const double aa = value(R"(Additional area due to assumed afflux\(Aa\)=h x Len= )");
  const double ab = value(R"(Unobstructed flow Area above RTL\(Ab\)= L x D = )");
  const double ac = value(R"(Unobstructed area of vent below soffit RL\(Ac\)= )");
  const double ha = value(R"(Head due to velocity approch \(ha\)= Va\^2/2g = )");
  const double head = value(R"(Total Head \(H\) = ha \+ h = )");
  const double qa = value(R"(Qa=Aa/h x 0\.625 x 2/3 x \(2g\)\^1/2 x \(H\^3/2-ha\^3/2\) = )");
  const double qb = value(R"(Qb=Ab x 0\.8 x \(2gH\)\^1/2 = )");
  const double qc = value(R"(Qc=Ac x 0\.9 x \(2gH\)\^1/2 = )");
  const double total = value(R"(Total Q= Qa \+ Qb \+ Qc = )");
  ExpectReproduces(head, ha + h, 0.0015, 0, "H = ha + h");
  ExpectReproduces(
      aa / h * 0.625 * 2 / 3 * std::sqrt(19.62) * (std::pow(head, 1.5) - std::pow(ha, 1.5)), qa,
      0.0015, 0.005, "Qa");
  ExpectReproduces(ab * 0.8 * std::sqrt(19.62 * head), qb, 0.0015, 0.005, "Qb");
  ExpectReproduces(ac * 0.9 * std::sqrt(19.62 * head), qc, 0.0015, 0.005, "Qc");
  ExpectReproduces(qa + qb + qc, total, 0.0031, 0, "Total Q");
  Find(l, R"(Mean Velocity \(Vm\) = Q / Wa = )" + kNum + " m/sec.");

  // No obstruction areas yet: no verdict, and the lamp undecided.
  Find(l, "= ?no obstruction areas imported yet: no verdict");
  Find(l, "= no afflux computed, no obstruction areas imported yet: no verdict");
  EXPECT_EQ(f.Shp("shpSign").FillColor(), fk::Rgb(255, 255, 0));
  ExpectPages();
}

}  // namespace
}  // namespace pontivo::report::test
