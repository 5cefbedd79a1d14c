#pragma once
// What the sections of the hydraulic calculation report share while one report is built: the
// design window, the number helper and the growing RTF string, with the few readers every
// section uses. Private to the report library.

#include <string>
#include <string_view>

#include "app/num_helper.h"
#include "design_input/frm_data.h"
#include "platform/formkit/form.h"
#include "report/rtf_writer.h"

namespace pontivo::report::detail {

// The start of every report document, in three pieces: the document and its one font; the
// colour table (0 automatic, 1 red, 2 blue); the view, one fallback character per \u and the
// first paragraph at 10 points. The export puts its document information between the second
// and the third.
inline constexpr std::string_view kRtfProlog =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Aptos "
    "Display;}}";
inline constexpr std::string_view kRtfColorTable =
    "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}";
inline constexpr std::string_view kRtfBodyStart = "\\viewkind4\\uc1\\pard\\f0\\fs20 ";

// Headings stay on the page of the line that follows them. kKeepNext in a heading's paragraph
// keeps it with the next paragraph; the paragraphs after it take the property over, so the run
// of kept paragraphs (blank ones included) ends where a line opens with kParPlain, the paragraph
// end followed by "\\pard" (a table's cells end it too). kParPlain where nothing is kept changes
// nothing.
inline constexpr std::string_view kKeepNext = "\\keepn ";
inline constexpr std::string_view kParPlain = "\\par\\pard ";

struct ReportContext {
  design_input::FrmData& f;
  const app::NumHelper& num;
  std::string out;

  // The caption of a label of `form`, escaped for the report.
  static std::string Cap(formkit::Form& form, std::string_view name,
                         int index = formkit::kNoIndex) {
    return RtfEsc(form.Lbl(name, index).Caption());
  }
  std::string Cap(std::string_view name, int index = formkit::kNoIndex) const {
    return Cap(f, name, index);
  }
  // The text of a text box of the design window, escaped.
  std::string Txt(std::string_view name, int index = formkit::kNoIndex) const {
    return RtfEsc(f.Txt(name, index).Text());
  }
  // Number-helper texts of a single-precision value, escaped.
  std::string FmtB(float v) const { return RtfEsc(num.FmtB(v)); }
  std::string FmtC(float v) const { return RtfEsc(num.FmtC(v)); }
  std::string FmtDigits(std::string_view text, float code) const {
    return RtfEsc(num.FmtDigits(text, code));
  }
  bool Checked(std::string_view name) const;
};

// The sections in the order the report writes them.
void WriteCatchment(ReportContext& c);     // catchment area and design discharge
void WriteGradient(ReportContext& c);      // hydraulic gradient table and slope
void WriteManningAtOfl(ReportContext& c);  // Manning discharge per compartment at the OFL
void WriteManningAtHfl(ReportContext& c);  // the same at the HFL, totals, tally, waterway
void WriteDecision(ReportContext& c);      // "Hence provide"
void WriteRoadTopLevel(ReportContext& c);  // R.T.L. build-up or the entered R.T.L.
void WriteScour(ReportContext& c);         // scour depth, raft or open foundation, V at RTL
void WriteComponents(ReportContext& c);    // box cell or abutments, return walls, pier
void WriteObstruction(ReportContext& c);   // obstruction percentages, afflux; gSafeState

// The lane of the bridge for the lane lines: the lane type, or for the lane type "Other"
// (compared exactly) the clear width lblBW followed by " m. Width Bridge".
std::string LaneText(const ReportContext& c);

// A compartment table (OFL sheet or design window): all rows of the grid, nine columns.
void WriteCompartmentTable(ReportContext& c, const formkit::FlexGrid& grid);

}  // namespace pontivo::report::detail
