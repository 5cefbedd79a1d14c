#pragma once
// The report text viewer "Reports": three texts of the program folder, one per tab of SSTab1,
// each headed by the project's name of work: "Check List" (rtbCL, "bridge1.txt"), "General
// Report" (rtbGR, "bridge2.txt") and "Salient Features" (rtbSF, "bridge3.txt"). It opens on
// "Salient Features" and reads the files at each load; each box gets "Name of Work : ", the
// name, two CRs, then each line of its file followed by a CR, as plain text.
//
// The files are Windows-1252 text of at most kMaxReportTextBytes bytes. A file that is missing,
// unreadable or larger ends the load with a message: the box being filled keeps its heading and
// the boxes after it stay empty.

#include <cstddef>
#include <filesystem>

#include "platform/formkit/form.h"

namespace pontivo::report {

inline constexpr std::size_t kMaxReportTextBytes = 1 << 20;

// The folder of the three texts: the program folder unless another is set (tests); an empty
// path puts the program folder back.
void SetReportTextsFolder(std::filesystem::path folder);
std::filesystem::path ReportTextsFolder();

class FrmReports : public formkit::Form {
 public:
  FrmReports() : Form("frmReports") {}

 private:
  void Build() override;
  void FormLoad() override;
  void Fill();
};

}  // namespace pontivo::report
