#pragma once
// The report export of the design window (the Click of cmdExport): the report as a document of
// its own, "Hyd.rtf" in the project folder, opened with the desktop's program for such files.
//
//   1. The document is made from what the report box holds now: the report's RTF, or, when the
//      box holds other text (the stored plain text after reopening a project), that text as
//      escaped paragraphs. It gets document information (title "Hydraulic calculations",
//      subject the name of work on one line), the page (A4 upright, margins of 20 mm) and a
//      page border on all four sides: a single black line of 1.5 pt, 24 pt from the page edge.
//   2. It is written to <ProjDir>/Hyd.rtf through a temporary file and a rename, replacing an
//      earlier export; a failure leaves no file behind and an earlier Hyd.rtf as it was.
//   3. The open command (a setting, "xdg-open" unless set) is started with the file as its only
//      argument, without a shell (formkit::ShowWrittenFile). When it cannot be started, or ends
//      with a failure status (xdg-open's status 3: no program for RTF files), the engineer is
//      told that the report was written, where, and why it could not be shown.
// Each failure is told in a message box that names the file.

#include <string>
#include <string_view>

#include "platform/formkit/show_file.h"

namespace pontivo::formkit {
class RichTextBox;
}

namespace pontivo::report {

// Starts the open command on the exported document (formkit::FileLauncher).
using DocumentOpener = formkit::FileLauncher;

// The opener in use: the one installed, else formkit::WatchedLauncher(), which starts the
// program as a process of its own, without a shell. Installing nullptr puts that one back;
// returns the previous.
DocumentOpener* InstallDocumentOpener(DocumentOpener* opener);

// The command that opens the exported document; an empty one puts "xdg-open" back.
void SetOpenCommand(std::string command);
const std::string& OpenCommand();

// The name of the exported document in the project folder.
inline constexpr const char* kExportFileName = "Hyd.rtf";

// The export document of a report box and a name of work.
std::string ExportDocument(const formkit::RichTextBox& box, std::string_view name_of_work);

// The Click of cmdExport on the design window.
void ExportReport();

}  // namespace pontivo::report
