#pragma once
// The help window "Design Help": one rich-text view showing "DesignHelp.rtf" of the program
// folder, following the window's size. ShowHelp() is what the design window's Help menu calls.

#include <filesystem>

#include "platform/formkit/form.h"

namespace pontivo::app {

inline constexpr const char* kHelpFile = "DesignHelp.rtf";

// The help text's file: "DesignHelp.rtf" in the program folder, unless another file was set
// (an empty path goes back to the program folder's).
std::filesystem::path HelpFilePath();
void SetHelpFilePath(std::filesystem::path file);

// Loads the help window afresh and shows it modally; returns when it is closed.
void ShowHelp();

class FrmHelp : public formkit::Form {
 public:
  FrmHelp() : Form("frmHelp") {}

 private:
  void Build() override;
  void FormLoad() override;
  void FormResize() override;
};

}  // namespace pontivo::app
