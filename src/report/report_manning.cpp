// Hydraulic gradient and Manning discharge: the gradient table as the gradient dialog holds it
// and the slope S = 1:N; the compartments at the OFL (O.F.L. ticked) and at the HFL with their
// tables and figures; the totals, the tally against the catchment formula, the OFL share, the
// velocity, the depth and the linear waterway.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "design_input/placeholders.h"
#include "hydraulics/frm_ofl.h"
#include "hydraulics/manning_tally.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/grid.h"
#include "platform/vb/number.h"
#include "platform/vb/text.h"
#include "report/detail/report_context.h"

namespace pontivo::report::detail {

namespace fk = formkit;

namespace {

const std::vector<std::int32_t> kGradientWidths = {700, 1000, 1100, 1000, 1100, 1100, 1200};
const std::vector<std::int32_t> kCompartmentWidths = {700,  1000, 1100, 1100, 1000,
                                                      1000, 1000, 1000, 1000};
// Pictures of the data cells of a compartment table, by column (column 0 is text).
constexpr const char* kCompartmentPictures[] = {"",       "#00.00", "#0.00",  "#0.000", "#0.000",
                                                "#0.000", "#0.000", "#0.000", "#0.000"};
constexpr const char* kGradientHeadings[] = {"SrNo", "Ch.U/s", "GRL",  "Ch.D/s",
                                             "GRL",  "Diff.",  "Slope"};
constexpr int kFirstGradientRow = 2;  // rows 0 and 1 of the dialog's grid are its headings
// S in the velocity lines.
constexpr const char* kSlopePicture = "0.0######";

// S of 1:N as a number: 1 / N with N taken strictly from txtGradent.
float SlopeOf(const ReportContext& c) {
  return vb::CSng(vb::Divide(1, vb::CSng(c.f.Txt("txtGradent").Text())));
}

std::string RoughnessText(const ReportContext& c, int k) {
  return RtfEsc(vb::Trim(c.f.Txt("txtCo", k).Text()));
}

// The figures of compartment k of `sheet` (the OFL sheet or the design window). The two sets
// differ only in their blanks.
void WriteCompartmentFigures(ReportContext& c, fk::Form& sheet, int k, bool at_ofl) {
  const std::string area = ReportContext::Cap(sheet, "lblArea", k);
  const std::string peri = ReportContext::Cap(sheet, "lblPeri", k);
  const std::string velocity = ReportContext::Cap(sheet, "lblVelocity", k);
  // Enough decimals for the line to give the velocity printed under it (1:400 is 0.0025, 1:300
  // 0.0033333).
  const std::string slope = vb::Format(SlopeOf(c), kSlopePicture);
  std::string& o = c.out;
  if (at_ofl) {
    o += "\\par Wetted Area       \\tab = " + area + "SqM. \\par ";
    o += "\\par Wetted Perimeter  \\tab = " + peri + " m. \\par ";
    o += "\\par Velocity     (V)  \\tab = 1/N X (A/P)^2/3 X S^1/2 \\par ";
    o += "\\par                   \\tab              Where N = Rugossity coefficient";
    o += "\\par                   \\tab                    A = Wetted Area";
    o += "\\par                   \\tab                    P = Wetted Perimeter";
    o += "\\par                   \\tab                    S = Hydraulic Slope \\par ";
    o += "\\par                V  \\tab  = 1/";
  } else {
    o += "\\par  Wetted Area       \\tab = " + area + "SqM. \\par ";
    o += "\\par  Wetted Perimeter  \\tab = " + peri + " m. \\par ";
    o += "\\par  Velocity     (V)  \\tab = 1/N X (A/P)^2/3 X S^1/2 \\par ";
    o += "\\par                    \\tab             Where N = Rugossity coefficient";
    o += "\\par                    \\tab                   A = Wetted Area";
    o += "\\par                    \\tab                   P = Wetted Perimeter";
    o += "\\par                    \\tab                   S = Hydraulic Slope \\par ";
    o += "\\par                V   \\tab = 1/";
  }
  o += RoughnessText(c, k) + " X (" + area + "/" + peri + ")^2/3 X " + slope + "^1/2 \\par ";
  o += "\\par                V   \\tab = " + velocity + " m./Sec. \\par ";
  o +=
      at_ofl ? "\\par Discharge  (Q)    \\tab =  A X V" : "\\par  Discharge  (Q)    \\tab =  A X V";
  o += "\\par                Q   \\tab =  " + area + " X " + velocity;
  o += "\\par                Q   \\tab =  " + ReportContext::Cap(sheet, "lblTotDischarge", k) +
       " Cumecs." + "\\par \\par ";
}

}  // namespace

void WriteCompartmentTable(ReportContext& c, const fk::FlexGrid& grid) {
  for (int r = 0; r < grid.Rows(); ++r) {
    c.out += RtfRowDefinition(kCompartmentWidths);
    for (int j = 0; j < 9; ++j) {
      const std::string& text = grid.TextMatrix(r, j);
      if (r == 0) {
        c.out += "\\pard\\qc\\intbl\\f0\\fs20\\b " + RtfEsc(text) + "\\b0 \\cell ";
      } else if (j == 0) {
        c.out += "\\pard\\intbl\\f0\\fs20\\qc " + RtfEsc(text) + "\\cell ";
      } else {
        c.out += "\\pard\\intbl\\f0\\fs20\\qr " +
                 RtfEsc(vb::FormatText(text, kCompartmentPictures[j])) + "\\cell ";
      }
    }
    c.out += "\\row ";
  }
  c.out += kRtfTableEnd;
}

void WriteGradient(ReportContext& c) {
  {
    fk::Form& dialog = design_input::LinkedWindow("frmHGrade2");
    // A dialog left loaded and hidden (by the project save, or by the design window reading its
    // result) is loaded afresh: its load reads the project's stored section and shows the slope
    // warnings, so every report, and so every Calculate, shows the warnings of its inputs
    // whatever was done before it.
    if (dialog.Loaded() && !dialog.Shown()) dialog.Unload();
    // The dialog is shown only for the time its grid is read; it goes also when reading fails.
    struct UnloadAtEnd {
      fk::Form& form;
      ~UnloadAtEnd() { form.Unload(); }
    } unload_at_end{dialog};
    dialog.Show(fk::ShowMode::kModeless);
    const fk::FlexGrid& grid = dialog.Grid("MSFG");
    // Two or more data rows: the section the dialog's load has read and worked out. (The
    // count is asked, not the dialog's current row, which its load leaves where it is.)
    if (grid.Rows() > kFirstGradientRow + 1) {
      c.out += std::string(kKeepNext) + "\\cf1\\b * Hydraulic Gradient * \\b0 \\cf0 \\par ";
      c.out += RtfRowDefinition(kGradientWidths);
      for (const char* heading : kGradientHeadings) {
        c.out += std::string("\\pard\\qc\\intbl\\f0\\fs20\\b ") + heading + " \\b0 \\cell ";
      }
      c.out += "\\row ";
      for (int r = kFirstGradientRow; r < grid.Rows(); ++r) {
        c.out += RtfRowDefinition(kGradientWidths);
        for (int j = 0; j < 7; ++j) {
          c.out += "\\pard\\qr\\intbl\\f0\\fs20 " + RtfEsc(grid.TextMatrix(r, j)) + "\\cell ";
        }
        c.out += "\\row ";
      }
      c.out += kRtfTableEnd;
    }
  }
  // Read after the dialog's load, which may have rewritten it.
  const std::string gradient = c.f.Txt("txtGradent").Text();
  c.out += "       Hydraulic Gradient (S) = 1:" + RtfEsc(gradient) + " (i.e. " +
           vb::Format(vb::Divide(1, vb::Val(gradient)), "#0.0000") + ") \\par " + "\\par ";
  // The heading is kept with what follows it up to the first compartment table (or, without a
  // compartment, up to the HFL line).
  c.out += std::string(kKeepNext) +
           "\\b Discharge by Manning's Formula \\b0 (Ref - IRC Pocket book for bridge Engineers "
           "P.N. 191) \\par ";
}

void WriteManningAtOfl(ReportContext& c) {
  auto& sheet = fk::Forms::Get<hydraulics::FrmOFL>();
  const std::string ofl = c.Txt("txtOFL");
  c.out += "   O.F.L. = " + ofl + " m. \\par  \\par ";
  for (int k = 0; k < hydraulics::FrmOFL::kCompartments; ++k) {
    const fk::FlexGrid& grid = sheet.Grid("MSFG", k);
    if (grid.Rows() <= 2) continue;
    c.out += std::string(kKeepNext) + "\\b * Compartment " + std::to_string(k + 1) +
             " * \\b0 (O.F.L. = " + ofl + " m.) \\par ";
    WriteCompartmentTable(c, grid);
    WriteCompartmentFigures(c, sheet, k, true);
  }
  const std::string wet_area = ReportContext::Cap(sheet, "lblTotWetArea");
  const std::string depth = ReportContext::Cap(sheet, "lblMaxDtHFL");
  c.out += "\\pard    Total Discharge at O.F.L. \\tab = " + ReportContext::Cap(sheet, "lblTotDis") +
           "\\par \\par ";
  c.out +=
      "\\par Avarge Velocity        \\tab = " + ReportContext::Cap(sheet, "lblAvgVl") + " m./Sec";
  c.out += "\\par Max. Depth below OFL   \\tab = " + depth + " m.";
  c.out += "\\par Linear waterway at OFL \\tab =  Wetted Area / Depth below OFL";
  c.out += "\\par                        \\tab = " + wet_area + " / " + depth;
  const float waterway = vb::CSng(vb::Divide(vb::CSng(sheet.Lbl("lblTotWetArea").Caption()),
                                             vb::CSng(sheet.Lbl("lblMaxDtHFL").Caption())));
  c.out += "\\par                        \\tab = " + c.FmtB(waterway) + " m. \\par ";
}

void WriteManningAtHfl(ReportContext& c) {
  auto& f = c.f;
  const std::string hfl = c.Txt("txtHFL");
  c.out += "\\par \\par " + std::string(kKeepNext) +
           " \\b Discharge by Manning's Formula,  H.F.L. \\tab = " + hfl + " m. \\b0 \\par  \\par ";
  for (int k = 0; k < 4; ++k) {
    fk::FlexGrid& grid = f.Grid("MSFG", k);
    grid.SetVisible(false);
    if (grid.Rows() > 2) {
      c.out += std::string(kKeepNext) + "\\b * Compartment " + std::to_string(k + 1) +
               " * \\b0 (H.F.L. = " + hfl + " m.) \\par ";
      WriteCompartmentTable(c, grid);
      WriteCompartmentFigures(c, f, k, false);
    }
    grid.SetVisible(true);
  }
  if (f.CompCount == 3) {
    c.out += c.Checked("chkWArea") ? "Wetted Area = A2 + A1 x Q1/Q2 + A3 x Q3/Q2 \\par "
                                   : "Wetted Area = A1 + A2 + A3 \\par ";
  }
  c.out += "\\par Total Wetted Area            \\tab = " + c.Cap("lblTotWetArea") + " Sqm.";
  c.out += "\\par Total Discharge (Manning's)  \\tab = " + c.Cap("lblTotDis") + " Cumecs.";
  c.out += "\\par Discharge by Inglis Formula  \\tab = " + c.Cap("lblForDischarge", 0) + " Cumecs.";
  // The tally accepted the HFL only when the difference was within the run's own limit.
  c.out +=
      "\\par Differance Between Manning's & Inglis \\tab = " + c.FmtB(std::fabs(f.DisDiff)) +
      (hydraulics::DifferenceAccepted(f.DisDiff) ? "  % So HFL Tallied" : "  % So HFL Not Tallied");
  if (c.Checked("chkOFL")) {
    auto& sheet = fk::Forms::Get<hydraulics::FrmOFL>();
    const float share = vb::CSng(vb::Divide(vb::Val(sheet.Lbl("lblTotDis").Caption()),
                                            vb::Val(f.Lbl("lblTotDis").Caption())) *
                                 100);
    c.out += "\\par OFL Discharge is " + c.FmtB(share) + "% of HFL Discharge \\par ";
  }
  c.out += "\\par Average Velocity       \\tab = " + c.Cap("lblAvgVl") + " m./Sec";
  c.out += "\\par Max. Depth below HFL   \\tab = " + c.Cap("lblMaxDtHFL") + " m.";
  c.out += "\\par Linear waterway at HFL \\tab =  Wetted Area / Depth below HFL";
  c.out += "\\par                        \\tab = " + c.Cap("lblTotWetArea") + " / " +
           c.Cap("lblMaxDtHFL");
  c.out += "\\par                        \\tab = " + c.Cap("lblWaterWay") + " m.";
}

}  // namespace pontivo::report::detail
