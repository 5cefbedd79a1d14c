/*
 * Registers a callback under the name "frmMainCatchment" that fetches the catchment form from the
 * forms registry when it is run.
 */
#include "catchment/ui/install.h"

#include "catchment/ui/frm_main_catchment.h"
#include "design_input/placeholders.h"
#include "platform/formkit/forms.h"

namespace pontivo::catchment::ui {

void InstallCatchmentWindow() {
  design_input::ProvideWindow("frmMainCatchment", []() -> formkit::Form& {
    return formkit::Forms::Get<FrmMainCatchment>();
  });
}

}  // namespace pontivo::catchment::ui
