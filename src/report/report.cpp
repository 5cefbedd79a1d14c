#include "report/report.h"

#include <exception>

#include "app/num_helper.h"
#include "design_input/design_globals.h"
#include "design_input/frm_data.h"
#include "design_input/placeholders.h"
#include "platform/formkit/prompts.h"
#include "platform/vb/error.h"
#include "report/detail/report_context.h"

namespace pontivo::report {

namespace fk = formkit;
using design_input::FrmData;

namespace {

// The fixed start of every report: one font, the colour table (0 automatic, 1 red, 2 blue),
// one fallback character per \u, 10 points.
constexpr const char* kHeader =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033"
    "{\\fonttbl{\\f0\\fnil\\fcharset0 Aptos Display;}}"
    "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
    "\\viewkind4\\uc1\\pard\\f0\\fs20 ";

fk::Color LampColor(int state) {
  if (state == 1) return fk::Rgb(255, 0, 0);
  if (state == 0) return fk::Rgb(0, 255, 0);
  return fk::Rgb(255, 255, 0);
}

}  // namespace

namespace detail {

bool ReportContext::Checked(std::string_view name) const { return f.Chk(name).Value() == 1; }

double Divide(double x, double y) {
  if (y == 0) throw vb::VbError(x == 0 ? vb::kOverflow : vb::kDivisionByZero);
  return x / y;
}

}  // namespace detail

std::string ReportRtf(FrmData& f) {
  if (!app::gNumHelper) throw vb::VbError(vb::kObjectVariableNotSet);
  detail::ReportContext c{f, *app::gNumHelper, kHeader};
  c.out += "\\cf2\\b Name of Work : \\b0 " + c.Txt("txtName") + "\\cf0 \\par  \\par ";
  c.out += "\\cf1\\b   HYDRAULIC  CALCULATIONS  \\b0 \\cf0 \\par ";
  detail::WriteCatchment(c);
  detail::WriteGradient(c);
  if (c.Checked("chkOFL")) detail::WriteManningAtOfl(c);
  detail::WriteManningAtHfl(c);
  detail::WriteDecision(c);
  detail::WriteRoadTopLevel(c);
  detail::WriteScour(c);
  detail::WriteComponents(c);
  detail::WriteObstruction(c);
  c.out += "\\pard\\par }";
  return std::move(c.out);
}

void BuildReport(FrmData& f) {
  if (f.Grid("MSFG", 0).Rows() <= 2) {
    fk::MsgBox("1st Press Calculate Button...");
    return;
  }
  try {
    std::string rtf = ReportRtf(f);
    f.Shp("shpSign").SetFillColor(LampColor(design_input::gSafeState));
    f.Rtb("rtbRes").SetTextRTF(std::move(rtf));
  } catch (const vb::VbError& e) {
    fk::MsgBox(e.description());
  } catch (const std::exception& e) {
    fk::MsgBox(e.what());
  }
}

void InstallReport() { design_input::SetReportBuilder(BuildReport); }

}  // namespace pontivo::report
