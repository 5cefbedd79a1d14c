#pragma once
// The outside programs that check our documents: LibreOffice (soffice --headless with a
// throwaway profile) and poppler's pdftotext, pdfinfo and pdftoppm. A test asks Have() first
// and skips, saying so, when a program is missing.

#include <cstdio>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "report/export.h"
#include "temp_dir.h"

namespace pontivo::report::test {

using pontivo::test::FileBytes;

inline bool Have(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a command line (our own fixed commands with paths of our temporary folders); true when
// it exits with 0.
inline bool RunCommand(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// What a command line writes to its standard output.
inline std::string CommandOutput(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r")) {
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

// Converts `file` with LibreOffice to `format` ("pdf", "txt:Text (encoded):UTF8") into `out_dir`,
// with a fresh profile in `work`. Returns the path of the converted file (empty on failure).
inline std::filesystem::path LibreOfficeConvert(const std::filesystem::path& file,
                                                const std::string& format,
                                                const std::string& extension,
                                                const std::filesystem::path& out_dir,
                                                const std::filesystem::path& work) {
  const std::string command = "soffice --headless -env:UserInstallation=file://" +
                              (work / "profile").string() + " --convert-to \"" + format +
                              "\" --outdir " + out_dir.string() + " " + file.string();
  if (!RunCommand(command)) return {};
  const std::filesystem::path converted = out_dir / (file.stem().string() + "." + extension);
  return std::filesystem::exists(converted) ? converted : std::filesystem::path{};
}

// Runs of blanks, tabs and line ends as one blank: LibreOffice's text export writes a run of
// blanks with six-per-em spaces (U+2006) between them and puts each table cell on a line of
// its own; pdftotext lays text out with blanks of its own.
inline std::string Squeezed(std::string text) {
  for (std::size_t at = text.find("\xE2\x80\x86"); at != std::string::npos;
       at = text.find("\xE2\x80\x86", at)) {
    text.replace(at, 3, " ");
  }
  std::string out;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
    if (blank && !out.empty() && out.back() == ' ') continue;
    out += blank ? ' ' : c;
  }
  return out;
}

// An opener of exported documents that only notes which files it was asked to open.
class RecordingOpener : public DocumentOpener {
 public:
  void Open(const std::string&, const std::filesystem::path& file,
            std::function<void(int)>) override {
    opened.push_back(file);
  }
  std::vector<std::filesystem::path> opened;
};

// The grey value (0 black .. 255 white) of each pixel of a binary PGM file ("P5"), as pdftoppm
// -gray writes it.
struct Grey {
  int width = 0, height = 0;
  std::string pixels;
  int At(int x, int y) const {
    return static_cast<unsigned char>(pixels[static_cast<std::size_t>(y * width + x)]);
  }
};
inline Grey ReadPgm(const std::filesystem::path& path) {
  const std::string bytes = FileBytes(path);
  std::istringstream in(bytes);
  std::string magic;
  int max = 0;
  Grey g;
  in >> magic >> g.width >> g.height >> max;
  in.get();
  g.pixels = bytes.substr(static_cast<std::size_t>(in.tellg()));
  return g;
}

}  // namespace pontivo::report::test
