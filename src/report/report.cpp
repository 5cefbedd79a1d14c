/*
 * Assembles the hydraulic report as one RTF string and hooks it into the design window.
 * InstallReport registers the handlers; BuildReport then checks for results, has ReportRtf run the
 * section writers over one shared ReportContext, and updates the lamp and the report box. The
 * writers append to the same string, so their call order is the order on paper.
 */
#include "report/report.h"

#include "app/num_helper.h"
#include "design_input/design_globals.h"
#include "design_input/frm_data.h"
#include "design_input/placeholders.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/prompts.h"
#include "platform/formkit/trap.h"
#include "platform/vb/error.h"
#include "report/detail/report_context.h"
#include "report/export.h"
#include "report/frm_qty.h"
#include "report/frm_reports.h"

namespace pontivo::report {

namespace fk = formkit;
using design_input::FrmData;

namespace {

fk::Color LampColor(int state) {
  if (state == 1) return fk::Rgb(255, 0, 0);
  if (state == 0) return fk::Rgb(0, 255, 0);
  return fk::Rgb(255, 255, 0);
}

}  // namespace

namespace detail {

// Only the value 1 counts as ticked; a greyed check box (2) does not.
bool ReportContext::Checked(std::string_view name) const { return f.Chk(name).Value() == 1; }

}  // namespace detail

std::string ReportRtf(FrmData& f) {
  if (!app::gNumHelper) throw vb::VbError(vb::kObjectVariableNotSet);
  detail::ReportContext c{f, *app::gNumHelper, {}};
  // ExportDocument recognises a report by this exact prolog and colour table at the start, so
  // nothing may come before or between them.
  c.out.append(detail::kRtfProlog).append(detail::kRtfColorTable).append(detail::kRtfBodyStart);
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
  // A member is not moved implicitly on return; without std::move the whole report would be
  // copied.
  return std::move(c.out);
}

void BuildReport(FrmData& f) {
  if (f.Grid("MSFG", 0).Rows() <= 2) {
    fk::MsgBox("1st Press Calculate Button...");
    return;
  }
  fk::Trapped([&] {
    // The report is built first: an error skips both updates below, and gSafeState is read only
    // after the writers may have set it.
    std::string rtf = ReportRtf(f);
    f.Shp("shpSign").SetFillColor(LampColor(design_input::gSafeState));
    f.Rtb("rtbRes").SetTextRTF(std::move(rtf));
  });
}

void InstallReport() {
  design_input::SetReportBuilder(BuildReport);
  design_input::SetExportHandler(ExportReport);
  // The lambda delays Forms::Get until the window is asked for.
  design_input::ProvideWindow("frmQty", []() -> fk::Form& { return fk::Forms::Get<FrmQty>(); });
  design_input::ProvideWindow("frmReports",
                              []() -> fk::Form& { return fk::Forms::Get<FrmReports>(); });
}

}  // namespace pontivo::report
