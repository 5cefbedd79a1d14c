/*
 * Shows three text files on three tabs, each under the project's name of work. The table kPages
 * ties tab, box and file together: Build creates one box per entry, and Fill finds the same boxes
 * again by name to load them. The folder is looked up afresh at each load, so a call to
 * SetReportTextsFolder takes effect the next time the form loads.
 */
#include "report/frm_reports.h"

#include <fstream>
#include <iterator>
#include <string>

#include "app/startup.h"
#include "design_input/frm_data.h"
#include "platform/formkit/controls.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/trap.h"
#include "platform/textfile/textfile.h"
#include "platform/vb/error.h"

namespace pontivo::report {

namespace fk = formkit;

namespace {

struct Page {
  const char* caption;
  const char* box;
  const char* file;
};
// The index of an entry is its tab number; Build counts to a literal 3, so a new entry needs that
// loop and SetTabs changed too.
constexpr Page kPages[] = {{"Check List", "rtbCL", "bridge1.txt"},
                           {"General Report", "rtbGR", "bridge2.txt"},
                           {"Salient Features", "rtbSF", "bridge3.txt"}};

std::filesystem::path& TextsFolder() {
  static std::filesystem::path folder;
  return folder;
}

// The lines of a report text, read from Windows-1252.
std::vector<std::string> ReadReportText(const std::filesystem::path& path) {
  std::error_code ec;
  // If the size cannot be read, the check is skipped and ReadLines meets the problem itself. A
  // file of exactly 1048576 bytes still passes.
  const auto size = std::filesystem::file_size(path, ec);
  if (!ec && size > kMaxReportTextBytes) {
    throw vb::VbError(vb::kDeviceIoError, "The report text is larger than 1 MB: " + path.string());
  }
  return textfile::ReadLines(path);
}

}  // namespace

void SetReportTextsFolder(std::filesystem::path folder) { TextsFolder() = std::move(folder); }

std::filesystem::path ReportTextsFolder() {
  return TextsFolder().empty() ? app::ProgramDir() : TextsFolder();
}

void FrmReports::Build() {
  SetCaption("Reports");
  SetClientSize(11535, 8460);
  auto& tabs = Add<fk::TabControl>("SSTab1")
                   .SetTabs(3)
                   .SetFont({"MS Sans Serif", 9.75})
                   .Move(120, 120, 11295, 8220);
  for (int i = 0; i < 3; ++i) {
    tabs.SetTabCaption(i, kPages[i].caption);
    Add<fk::RichTextBox>(kPages[i].box)
        .SetFont({"Courier New", 11.25})
        .SetContainer("SSTab1")
        .SetTabPage(i)
        .Move(120, 480, 11055, 7620);
  }
  tabs.SetTab(2);
}

void FrmReports::FormLoad() {
  fk::Trapped([this] { Fill(); });
}

void FrmReports::Fill() {
  const std::string heading =
      "Name of Work : " + fk::Forms::Get<design_input::FrmData>().Txt("txtName").Text() + "\r\r";
  const std::filesystem::path folder = ReportTextsFolder();
  for (const Page& page : kPages) {
    auto& box = Rtb(page.box);
    // The heading goes in before the file is read, so a read error leaves it standing; the full
    // text then replaces it in one assignment.
    box.SetText(heading);
    std::string text = heading;
    for (const std::string& line : ReadReportText(folder / page.file)) text += line + "\r";
    box.SetText(text);
  }
}

}  // namespace pontivo::report
