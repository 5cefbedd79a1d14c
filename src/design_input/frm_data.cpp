// The main design window: its build order, its load step and the buttons that open the
// neighbouring windows.
#include "design_input/frm_data.h"

#include <exception>
#include <string>

#include "design_input/box_cell_table.h"
#include "design_input/design_globals.h"
#include "design_input/placeholders.h"
#include "design_input/project_files.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/host.h"
#include "platform/formkit/prompts.h"
#include "platform/formkit/trap.h"
#include "platform/vb/error.h"
#include "platform/vb/number.h"

namespace pontivo::design_input {

namespace fk = formkit;

std::string ProjDir() { return fk::Forms::Get<FrmData>().Txt("txtProjDir").Text(); }

void FrmData::Build() {
  next_caption_ = 0;
  saved_inputs_.clear();
  record_ = {};
  // The figures of the last run belong to the project the window showed before: the report
  // rebuilt after an area import of the next project, before its first run, must not read them.
  DisDiff = 0;
  CompCount = 0;
  BuildWindowAndMenus();
  BuildTopControls();
  BuildPageData();
  BuildSectionPages();
  BuildPageHydraulics();
  BuildPagePier();
  BuildPageAbutment();
  BuildPageReturns();
  BuildPageResult();
  BuildPageObstruction();
  BuildPageBox();
  BuildGrids();
  InWindow();
  AttachOpeners();
  AttachPendingHandlers();
  AttachOptionRules();
  AttachGridEditing();
  AttachProjectCommands();
}

// The O.F.L. case is off in the stored state: its fields, the Manning discharge at HFL and the
// OFL obstruction frame are hidden, and the compartment tables measure depth below the HFL. This
// is the unticked branch of the O.F.L. rule, which the option rules run on every click of chkOFL.
void FrmData::ApplyOflStoredState() {
  for (const char* name : {"txtOFL", "cmdOFL", "lblOFL"}) Ctl(name).SetVisible(false);
  Ctl("lbl", 142).SetVisible(false);
  for (int i = 0; i < 4; ++i) {
    auto& g = Grid("MSFG", i);
    g.SetRow(0).SetCol(3);
    g.SetText("DtHFL");
    g.SetRow(1);
  }
  Ctl("lbl", 96).SetVisible(false);
  Ctl("lblMDis", 2).SetVisible(false);
  Ctl("fra5").SetVisible(false);
}

// The first line of the last-project file is the project folder, taken as it stands.
void FrmData::ReadLastProject() {
  const std::filesystem::path file = LastProjectFile();
  if (file.empty()) {
    throw vb::VbError(vb::kFileNotFound, std::string("File not found: ") + kLastProjectFileName);
  }
  Txt("txtProjDir").SetText(ReadLastProjectFolder(file));
}

// The load step. Selecting a list entry or a page raises its Click event, so the option rules
// attached to these controls run here as they do for the engineer's choice.
void FrmData::FormLoad() {
  // The result sheets stay loaded when the window goes; what they hold belongs to the project
  // it showed. They are unloaded, so that the next Calculate fills them as in a fresh session.
  for (const char* name : {"frmOFL", "frmScore"}) {
    if (fk::Form* sheet = fk::Forms::Find(name)) sheet->Unload();
  }
  ApplyOflStoredState();
  Cbo("cmbArea").SetListIndex(0);
  gSafeState = -1;
  Cbo("cmbApplication").SetListIndex(0);

  // From here a failure ends the load step with a message; the window opens with what the
  // completed steps set (without a last-project file no project is loaded).
  fk::Trapped([&] {
    gBoxArrange = 0;
    gBoxSizeIdx = 0;
    SetBoxSize(gBoxArrange, gBoxSizeIdx);
    BoxValue();

    gDimP1[2] = 0;
    gDimP2[2] = 0;
    gDimTxtPt[2] = 0;

    LayoutPierFooting();
    LayoutFoundationTable();
    Cbo("cboFormula").SetListIndex(0);
    for (int i = 0; i < 4; ++i) {
      LayoutCompartment(i);
      LayoutSection(i);
    }
    LayoutSection(4);
    LayoutLSection();
    LayoutPierTable();
    LayoutOpenings("MSFGO");
    LayoutOpenings("MSFGO1");
    LayoutObstructions("MSFGO2");
    LayoutObstructions("MSFGO3");

    Tab("SSTab1").SetTab(kPageData);
    Tab("SSTab2").SetTab(0);
    Tab("SSTab3").SetTab(0);

    Cbo("cboBridgeLane").SetListIndex(0);
    Cbo("cboStrata").SetListIndex(0);

    ReadLastProject();
    // Until ImpData has read the project, Save refuses its folder: the window holds defaults.
    record_.BeginLoad(Txt("txtProjDir").Text());
    if (project_after_show_) {
      project_pending_ = true;
    } else {
      ImpData();
    }
  });
  // Whatever the load put into the window is what "unchanged" means until the next Save.
  MarkInputsSaved();
}

void FrmData::ShowThenLoadProject() {
  project_after_show_ = true;
  project_pending_ = false;
  try {
    Show();
  } catch (...) {
    project_after_show_ = false;
    throw;
  }
  project_after_show_ = false;
  if (!project_pending_ || !Loaded()) return;
  project_pending_ = false;
  fk::DoEvents();  // the window is drawn before the files are read
  if (!Loaded()) return;
  fk::Trapped([&] { ImpData(); });
  MarkInputsSaved();
}

void FrmData::BoxValue() {
  Lbl("lblBox", 0).SetCaption(vb::CStr(gBoxSpan));
  Lbl("lblBox", 1).SetCaption(vb::CStr(gBoxSpan));
  Lbl("lblBox", 2).SetCaption(vb::CStr(gBoxT1));
  Lbl("lblBox", 3).SetCaption(vb::CStr(gBoxT2));
  Lbl("lblBox", 4).SetCaption(vb::CStr(gBoxT3));
  Lbl("lblBox", 5).SetCaption(vb::CStr(gBoxT4));
  Lbl("lblBox", 6).SetCaption(vb::CStr(gBoxHunch));
  Lbl("lblBox", 7).SetCaption(vb::CStr(gBoxHunch2));
  Txt("txtBoxCellNo").SetText(vb::CStr(gBoxCells + 1.0f));
  Txt("txtBoxCellHht").SetText(vb::CStr(gBoxHgt));
  Txt("txtBoxCellHgt2").SetText(vb::CStr(gBoxHgt));
}

void FrmData::AttachOpeners() {
  auto modal = [](const char* window) {
    return [window] { LinkedWindow(window).Show(fk::ShowMode::kModal); };
  };
  auto modeless = [](const char* window) {
    return [window] { LinkedWindow(window).Show(fk::ShowMode::kModeless); };
  };
  OnClick("cmdCatchment", modal("frmMainCatchment"));
  OnClick("cmdStream", modal("frmStream"));
  OnClick("cmdFormula", modal("frmFormulas"));
  OnClick("cmdSlit", modal("frmSilt"));
  OnClick("cmdView", modal("frmGrge"));
  OnClick("cmdQty", modal("frmQty"));
  OnClick("mnuReports", modal("frmReports"));
  OnClick("cmdOFL", modeless("frmOFL"));
  OnClick("cmdSA", modeless("frmScore"));

  OnClick("cmdSurface", [](int index) {
    gSurfaceIdx = static_cast<std::int16_t>(index);
    LinkedWindow("frmSurface").Show(fk::ShowMode::kModal);
  });

  // The gradient dialog unloads itself when it closes; reading its result loads it again,
  // hidden, and its load works the gradient out afresh from the project's stored section.
  OnClick("cmdHGrade", [this] {
    LinkedWindow("frmHGrade2").Show(fk::ShowMode::kModal);
    const std::string grade = LinkedWindow("frmHGrade2").Txt("txtGrade").Text();
    if (vb::Val(grade) > 0) Txt("txtGradent").SetText(grade);
  });
}

}  // namespace pontivo::design_input
