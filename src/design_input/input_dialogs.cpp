// Installation of the input dialogs, and the small helpers they share.
#include "design_input/input_dialogs.h"

#include "app/num_helper.h"
#include "design_input/design_globals.h"
#include "design_input/detail/dialogs.h"
#include "design_input/frm_data.h"
#include "design_input/detail/frm_formulas.h"
#include "design_input/frm_grge.h"
#include "design_input/frm_hgrade2.h"
#include "design_input/detail/frm_silt.h"
#include "design_input/frm_stream.h"
#include "design_input/detail/frm_surface.h"
#include "design_input/placeholders.h"
#include "design_input/project_files.h"
#include "platform/formkit/forms.h"

namespace pontivo::design_input {

namespace fk = formkit;

namespace {

// The gradient dialog stays loaded, hidden, after the design window has read its result or the
// project save has read its grid, and nothing unloads it when the engineer opens another
// project. Every use of it comes through here, so a hidden dialog that was loaded for another
// project folder is unloaded first: the use then loads it afresh from the open project's
// Data.vd1, and the previous project's rows are never shown, saved or drawn.
fk::Form& GradientDialog() {
  auto& dialog = fk::Forms::Get<FrmHGrade2>();
  if (dialog.Loaded() && !dialog.Shown()) {
    fk::Form* data = fk::Forms::Find("frmData");
    // Reading the project folder must not load the design window as a side effect.
    if (data != nullptr && data->Loaded() && !SameProjectFolder(dialog.LoadedFor(), ProjDir())) {
      dialog.Unload();
    }
  }
  return dialog;
}

}  // namespace

void InstallInputDialogs() {
  ProvideWindow("frmSilt", []() -> fk::Form& { return fk::Forms::Get<FrmSilt>(); });
  ProvideWindow("frmSurface", []() -> fk::Form& { return fk::Forms::Get<FrmSurface>(); });
  ProvideWindow("frmFormulas", []() -> fk::Form& { return fk::Forms::Get<FrmFormulas>(); });
  ProvideWindow("frmHGrade2", GradientDialog);
  ProvideWindow("frmStream", []() -> fk::Form& { return fk::Forms::Get<FrmStream>(); });
  ProvideWindow("frmGrge", []() -> fk::Form& { return fk::Forms::Get<FrmGrge>(); });
}

namespace detail {

void BoldCentredRow(fk::FlexGrid& g, int row) {
  g.SetRow(row);
  for (int c = 0; c < g.Cols(); ++c) {
    g.SetCol(c);
    g.SetCellFontBold(true);
    g.SetCellAlignment(fk::FlexGrid::kAlignCenterCenter);
  }
}

std::filesystem::path ProjectFileIfFolderExists(std::string_view name) {
  const std::filesystem::path folder = ExistingProjectFolder(ProjDir());
  if (folder.empty()) return {};
  return folder / name;
}

std::filesystem::path ProjectFileForWriting(std::string_view name) {
  const std::string proj_dir = ProjDir();
  const std::filesystem::path folder = ExistingProjectFolder(proj_dir);
  if (folder.empty()) {
    throw vb::VbError(vb::kPathNotFound, "Path not found: " + proj_dir + std::string(name));
  }
  return folder / name;
}

}  // namespace detail

}  // namespace pontivo::design_input
