#include "report/export.h"


#include <cerrno>
#include <cstring>
#include <exception>
#include <stdexcept>

#include "design_input/frm_data.h"
#include "design_input/project_files.h"
#include "platform/formkit/controls.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/prompts.h"
#include "platform/textfile/textfile.h"
#include "platform/vb/error.h"
#include "report/detail/report_context.h"
#include "report/rtf_writer.h"

namespace pontivo::report {

namespace fk = formkit;

namespace {

constexpr const char* kDefaultOpenCommand = fk::kXdgOpen;

// The colour table of the export: the report's, and black (entry 3) for the page border.
constexpr std::string_view kExportColorTable =
    "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;\\red0\\green0\\blue0;}";

// The page: A4 (210 x 297 mm) upright, with margins of 20 mm all round (inside the border).
constexpr std::string_view kPageSetup =
    "\\paperw11906\\paperh16838\\margl1134\\margr1134\\margt1134\\margb1134";

// A text of the document information: one line, its line breaks and tabs as single blanks
// (LibreOffice would otherwise carry them to the top of the first page).
std::string InfoText(std::string_view text) {
  std::string line;
  for (char ch : text) {
    const bool breaks = ch == '\r' || ch == '\n' || ch == '\t';
    if (breaks) {
      if (!line.empty() && line.back() != ' ') line += ' ';
    } else {
      line += ch;
    }
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return RtfEsc(line);
}

// One side of the page border: a single line (\brdrs) 1.5 pt wide (30 twips), 24 pt (480 twips)
// from the page edge, in colour 3 (black).
std::string PageBorder(const char* side) {
  return std::string("\\pgbrdr") + side + "\\brdrs\\brdrw30\\brsp480\\brdrcf3";
}

DocumentOpener*& InstalledOpener() {
  static DocumentOpener* opener = nullptr;
  return opener;
}

std::string& Command() {
  static std::string command = kDefaultOpenCommand;
  return command;
}

}  // namespace

DocumentOpener* InstallDocumentOpener(DocumentOpener* opener) {
  DocumentOpener* previous = InstalledOpener();
  InstalledOpener() = opener;
  return previous;
}

void SetOpenCommand(std::string command) {
  Command() = command.empty() ? kDefaultOpenCommand : std::move(command);
}

const std::string& OpenCommand() { return Command(); }

std::string ExportDocument(const fk::RichTextBox& box, std::string_view name_of_work) {
  std::string body;
  const std::string& rtf = box.TextRTF();
  const std::string report_start =
      std::string(detail::kRtfProlog) + std::string(detail::kRtfColorTable);
  if (rtf.starts_with(report_start)) {
    body = rtf.substr(report_start.size());
  } else {
    // Text that is not a report of ours (the stored plain text after reopening a project):
    // its lines as paragraphs.
    body = std::string(detail::kRtfBodyStart);
    for (const std::string& line : textfile::SplitLines(box.Text())) {
      body += RtfEsc(line) + "\\par ";
    }
    body += "}";
  }
  std::string doc(detail::kRtfProlog);
  doc += kExportColorTable;
  doc += "{\\info{\\title Hydraulic calculations}{\\subject " + InfoText(name_of_work) + "}}";
  doc += kPageSetup;
  doc += "\\pgbrdropt32";  // distances from the page edge
  for (const char* side : {"t", "l", "b", "r"}) doc += PageBorder(side);
  doc += ' ';
  doc += body;
  return doc;
}

void ExportReport() {
  auto& f = fk::Forms::Get<design_input::FrmData>();
  const std::string proj_dir = f.Txt("txtProjDir").Text();
  const std::filesystem::path folder = design_input::ExistingProjectFolder(proj_dir);
  if (folder.empty()) {
    fk::MsgBox("The report cannot be exported: the project folder \"" + proj_dir +
               "\" does not exist.");
    return;
  }
  const std::filesystem::path target = folder / kExportFileName;
  try {
    textfile::WriteAllText(target, ExportDocument(f.Rtb("rtbRes"), f.Txt("txtName").Text()));
  } catch (const vb::VbError& e) {
    // The description names the file: "Permission denied: /.../Hyd.rtf".
    fk::MsgBox("The report could not be exported. " + e.description());
    return;
  } catch (const std::exception& e) {
    fk::MsgBox("The report could not be exported to " + target.string() + ": " + e.what());
    return;
  }
  // A program that ends with a failure status has not shown the report (a word processor
  // ends with 0 when the engineer closes it).
  fk::ShowWrittenFile(
      OpenCommand(),
      {target, "The report was written to " + target.string() + ".", "RTF", "the program",
       "Open it in a word processor, or name one in the setting OpenCommand.",
       /*program_status_tells=*/true, "frmData"},
      InstalledOpener() != nullptr ? *InstalledOpener() : fk::WatchedLauncher());
}

}  // namespace pontivo::report
