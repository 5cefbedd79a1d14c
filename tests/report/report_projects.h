#pragma once
// The two calculated projects of the report's golden files, built as the engineer would: typed
// into the design window, Calculate pressed, the obstruction areas imported.
//
//   Slab(f):  a slab bridge, high-level, O.F.L. 100.6 with an HFL of 101, three compartments
//             (the rectangular-ish section of the Calculate tests), a stored gradient section of
//             two rows (1 in 125), the obstruction areas at the HFL and at the OFL imported.
//   BoxCell(f): a submersible box-cell culvert in the trapezoid, raft foundation with the D1, D2
//             lines, road top level 101.2.
// Each returns the messages the run showed, which a test can compare.

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "design_input/project_files.h"
#include "report/report.h"
#include "report_fixture.h"
#include "temp_dir.h"

namespace pontivo::report::test {

inline constexpr const char* kVelocityRaised = "Your velocity is less then 3, so it will take 3";

// Braces balance and never close more than was opened; escaped braces do not count.
inline bool Balanced(const std::string& rtf) {
  int depth = 0;
  for (std::size_t i = 0; i < rtf.size(); ++i) {
    if (rtf[i] == '\\') {
      ++i;
    } else if (rtf[i] == '{') {
      ++depth;
    } else if (rtf[i] == '}') {
      if (--depth < 0) return false;
    }
  }
  return depth == 0;
}

// The report without the marks that keep its headings with the next line ("\keepn " in a
// heading's paragraph, "\pard " where the next line ends the run): the text as the section
// cases pin it. Where the marks stand is checked on its own.
inline std::string WithoutKeepMarks(std::string rtf) {
  for (const char* mark : {"\\keepn ", "\\par\\pard ", "\\par \\pard "}) {
    const std::string m = mark;
    const std::string by = m.starts_with("\\par") ? "\\par " : "";
    for (std::size_t at = rtf.find(m); at != std::string::npos; at = rtf.find(m, at + by.size())) {
      rtf.replace(at, m.size(), by);
    }
  }
  return rtf;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

class ReportProjectTest : public ReportTest {
 protected:
  // The project folder with its stored gradient section and area files.
  void PlaceProjectFiles() {
    using design_input::GradientRow;
    WriteFile(
        project_.path() / "Data.vd1",
        design_input::GradientFileText({GradientRow{"1", "100", "100.8", "0", "100", "", ""},
                                        GradientRow{"2", "50", "100.8", "50", "100", "", ""}}));
    WriteFile(project_.path() / "Area2.tmp",
              "LA: 3.5\r\nRA: 3.5\r\nP1: 2.25\r\nP2: 2.25\r\nP3: 2.25\r\n");
    WriteFile(project_.path() / "Area3.tmp", "LA: 2\r\nRA: 2\r\nP1: 1.5\r\nP2: 1.5\r\nP3: 1.5\r\n");
  }

  FrmData& Slab() {
    PlaceProjectFiles();
    FrmData& f = Open();
    f.Txt("txtProjDir").SetText(project_.ProjDirText());
    f.Txt("txtName").SetText("Minor bridge at Ch. 12/400 on the Vale - Orrin road");
    SetPoints(f.Grid("MSFG1", 0), {{"0", "101"}, {"10", "100"}, {"20", "100"}});
    SetPoints(f.Grid("MSFG1", 1), {{"20", "100"}, {"40", "100"}});
    SetPoints(f.Grid("MSFG1", 2), {{"40", "100"}, {"50", "100"}, {"60", "101"}});
    f.Txt("txtCatchment").SetText("1");
    f.Txt("txtGradent").SetText("125");
    f.Txt("txtHFL").SetText("101");
    f.Chk("chkOFL").SetValue(fk::CheckBox::kChecked);
    f.Txt("txtOFL").SetText("100.6");
    return f;
  }

  FrmData& BoxCell() {
    FrmData& f = OpenTrapezoid("1", "101.5");
    f.Txt("txtProjDir").SetText(project_.ProjDirText());
    f.Txt("txtName").SetText("Box culvert at km 3.2");
    f.Chk("chkBoxCell").SetValue(fk::CheckBox::kChecked);
    f.Opt("optSubmurge", 1).SetValue(true);
    f.Txt("txtRTL").SetText("101.2");
    f.Opt("optRaft", 1).SetValue(true);
    f.Chk("chkD1D2").SetValue(fk::CheckBox::kChecked);
    return f;
  }

  // Calculates BoxCell() with the message its run shows: the velocity raised to 3. A culvert
  // has no deck hung from its road top level (101.2), so nothing is told of abutments.
  void CalculateBoxCell(FrmData& f) {
    desk_.prompts().ExpectMsgBox(kVelocityRaised);
    Calculate(f);
  }

  pontivo::test::TempDir project_{"pontivo-report"};
};

}  // namespace pontivo::report::test

namespace pontivo::report::test {

// One edge case of a report section: what is changed on the calculated window before the report
// is built, and pieces of RTF that must or must not appear in it.
struct SectionCase {
  const char* name;
  std::function<void(FrmData&)> change;
  std::vector<std::string> present;
  std::vector<std::string> absent = {};
};

class SectionTest : public ReportProjectTest {
 public:
  // The worked trapezoid (Calculate project 1): one compartment, Q 54.744, tallied, waterway
  // 15 m, 2 spans of 8 m, normal scour depth 1.28, open foundation, high-level, O.F.L. clear.
  FrmData& Trapezoid() {
    FrmData& f = OpenTrapezoid("1", "101.5");
    desk_.prompts().ExpectMsgBox(kVelocityRaised);
    Calculate(f);
    return f;
  }

  // The slab project of the golden report, calculated (O.F.L. on, three compartments).
  FrmData& SlabCalculated() {
    FrmData& f = Slab();
    desk_.prompts().AnswerMsgBox();  // the difference
    desk_.prompts().ExpectMsgBox(kVelocityRaised);
    Calculate(f);
    return f;
  }

 protected:
  // Each case on a freshly opened and calculated project.
  void ExpectCases(const std::vector<SectionCase>& cases, FrmData& (SectionTest::*project)()) {
    for (const SectionCase& c : cases) {
      SCOPED_TRACE(c.name);
      fk::Forms::Reset();
      FrmData& f = (this->*project)();
      if (c.change) c.change(f);
      const std::string rtf = WithoutKeepMarks(ReportRtf(f));
      for (const std::string& piece : c.present) {
        EXPECT_NE(rtf.find(piece), std::string::npos) << "missing: " << piece;
      }
      for (const std::string& piece : c.absent) {
        EXPECT_EQ(rtf.find(piece), std::string::npos) << "unexpected: " << piece;
      }
    }
  }

  // Adds a lane type to the drop list (the window's list has the widths only) and selects it.
  static void Lane(FrmData& f, const std::string& lane) {
    f.Cbo("cboBridgeLane").AddItem(lane);
    f.Cbo("cboBridgeLane").SetText(lane);
  }
};

}  // namespace pontivo::report::test
