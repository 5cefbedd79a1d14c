#include "design_input/project_files.h"

#include <memory>
#include <system_error>
#include <utility>

#include "app/startup.h"
#include "platform/textfile/textfile.h"
#include "platform/vb/error.h"
#include "platform/vb/number.h"
#include "platform/vb/text.h"

namespace pontivo::design_input {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCrLf = "\r\n";

// The five text lines that every Data.vpd carries.
constexpr const char* kTextLines[5] = {
    "Shri Ganesha Omkar Swarupa",
    "Shri GuruDev Datta",
    "Jotibachya Navane Changbhala",
    "Shri GuruDev Datta",
    "Shri Vorlen Pellun Dramek, Tarsipur, Maharastra, INDIA, 05550100200",
};

// The four filler strings, as Windows-1252 bytes. They begin with no digit, sign, blank or
// "&", so no reader takes a filler line for an item line.
constexpr const char* kFiller1 = "\xD7\xB1\xF7";  // × ± ÷
constexpr const char* kFiller2 = "\xA7\xB6";      // § ¶
constexpr const char* kFiller3 = "\xAB\xBB\xB7";  // « » ·
constexpr const char* kFiller4 = "\xA4\xA6";      // ¤ ¦

// Filler line A(i): first string, byte 200 + i, second string, byte 185 + i; B(i): third
// string, byte 185 + i, fourth string, byte 200 + i. i runs from 1 to 25 at most, so every byte
// lies in 186 .. 225.
std::string FillerA(int i) {
  std::string bytes = kFiller1;
  bytes += static_cast<char>(200 + i);
  bytes += kFiller2;
  bytes += static_cast<char>(185 + i);
  return textfile::Cp1252ToUtf8(bytes);
}

std::string FillerB(int i) {
  std::string bytes = kFiller3;
  bytes += static_cast<char>(185 + i);
  bytes += kFiller4;
  bytes += static_cast<char>(200 + i);
  return textfile::Cp1252ToUtf8(bytes);
}

void AppendLine(std::string& out, std::string_view line) {
  out += line;
  out += kCrLf;
}

void AppendFillers(std::string& out, int pairs) {
  for (int i = 1; i <= pairs; ++i) {
    AppendLine(out, FillerA(i));
    AppendLine(out, FillerB(i));
  }
}

void AppendTextLines(std::string& out) {
  for (const char* line : kTextLines) AppendLine(out, line);
}

// A damaged file: "<catalogue text>: <file>, <what>".
[[noreturn]] void Damaged(int number, std::string_view file, const std::string& what) {
  throw vb::VbError(number, vb::ErrorDescription(number) + ": " + std::string(file) + ", " + what);
}

// The row count of a grid header ("G1004", "G0005"): the number from its third character on.
// Three digits in every file the program writes; a longer count is read whole as well.
std::optional<int> HeaderCount(std::string_view header) {
  const std::string digits = vb::Mid(header, 3);
  double count = 0;
  if (!vb::TryParseNumber(digits, count) || count != vb::Int(count) || count < 0 || count > 32767) {
    return std::nullopt;
  }
  return static_cast<int>(count);
}

bool IsHeader(std::string_view line) { return !line.empty() && line.front() == 'G'; }

bool OnlyEmptyLinesFrom(const std::vector<std::string>& lines, std::size_t first) {
  for (std::size_t i = first; i < lines.size(); ++i) {
    if (!lines[i].empty()) return false;
  }
  return true;
}

std::string GridName(int g) { return "grid " + std::to_string(g); }

// The system error of a failed folder operation as a run-time error naming the path.
[[noreturn]] void ThrowFolderError(const std::error_code& ec, const fs::path& path) {
  int number = vb::kDeviceIoError;
  if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory) {
    number = vb::kPathNotFound;
  } else if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted ||
             ec == std::errc::read_only_file_system) {
    number = vb::kPermissionDenied;
  } else if (ec == std::errc::file_exists || ec == std::errc::is_a_directory) {
    number = vb::kPathFileAccessError;
  } else if (ec == std::errc::no_space_on_device) {
    number = vb::kDiskFull;
  }
  throw vb::VbError(number, vb::ErrorDescription(number) + ": " + path.string());
}

fs::path& TemplateOverride() {
  static fs::path file;
  return file;
}

}  // namespace

// ---- Data.vpd ---------------------------------------------------------------------------------

std::string VpdItemLine(int number, std::string_view value) {
  return vb::Format(static_cast<std::int32_t>(number), "0000") + ". " + std::string(value);
}

std::string VpdFileText(const std::vector<VpdItem>& items) {
  std::string out;
  AppendFillers(out, 25);
  AppendTextLines(out);
  for (const VpdItem& item : items) AppendLine(out, VpdItemLine(item.number, item.value));
  return out;
}

std::string NewProjectVpdText(std::string_view name, std::string_view division,
                              std::string_view sub_division) {
  std::string out;
  AppendTextLines(out);
  AppendFillers(out, 20);
  AppendLine(out, VpdItemLine(1, name));
  AppendLine(out, VpdItemLine(101, division));
  AppendLine(out, VpdItemLine(102, sub_division));
  return out;
}

void WriteNewProjectVpd(const fs::path& folder, std::string_view name, std::string_view division,
                        std::string_view sub_division) {
  const std::string file = (folder / kVpdFile).string();
  RequireStorableText(name, "the name of work", file);
  RequireStorableText(division, "the division", file);
  RequireStorableText(sub_division, "the sub-division", file);
  WriteProjectFiles(folder, {{kVpdFile, NewProjectVpdText(name, division, sub_division)}});
}

std::vector<VpdItem> ReadVpdItems(const std::vector<std::string>& lines) {
  std::vector<VpdItem> items;
  for (const std::string& line : lines) {
    if (vb::Len(line) < 6) continue;
    const double number = vb::RoundHalfEven(vb::Val(vb::Left(line, 4)));
    if (!(number > 0)) continue;
    items.push_back({static_cast<int>(number), vb::Mid(line, 7)});
  }
  return items;
}

void RequireStorableText(std::string_view text, std::string_view what, std::string_view file) {
  const bool line_break = text.find_first_of("\r\n") != std::string_view::npos;
  if (line_break || textfile::Cp1252ToUtf8(textfile::Utf8ToCp1252(text)) != text) {
    throw vb::VbError(vb::kInvalidProcedureCall,
                      std::string(file) + " cannot hold " + std::string(what) + " \"" +
                          std::string(text) + "\": " +
                          (line_break ? "it holds a line break"
                                      : "it holds a character outside the Windows-1252 set"));
  }
}

// ---- Grid cell lines --------------------------------------------------------------------------

std::string GridCellText(std::string_view cell) {
  if (cell.empty()) return {};
  double value = vb::Val(cell);
  if (value == 0) value = 0;  // no "-" for a negative zero
  return vb::Format(value, value < 0 ? "0000.0000" : "00000.0000");
}

std::string GridCellLine(const std::vector<std::string>& cells) {
  std::string line;
  for (const std::string& cell : cells) {
    line += GridCellText(cell);
    line += ',';
  }
  return line;
}

std::optional<std::vector<std::string>> SplitGridCellLine(std::string_view line) {
  if (line.empty() || line.back() != ',') return std::nullopt;
  std::vector<std::string> cells;
  std::size_t start = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == ',') {
      cells.emplace_back(line.substr(start, i - start));
      start = i + 1;
    }
  }
  return cells;
}

std::string StoredCellText(std::string_view stored) {
  if (stored.empty()) return {};
  return vb::CStr(vb::Val(stored));
}

// ---- Data.vd2 ---------------------------------------------------------------------------------

std::string SectionFileText(const SectionGrids& grids) {
  std::string out;
  for (int g = 0; g < kSectionGridCount; ++g) {
    const SectionGrid& rows = grids[static_cast<std::size_t>(g)];
    AppendLine(out, "G" + std::to_string(g) +
                        vb::Format(static_cast<std::int32_t>(rows.size() + 1), "000"));
    for (const SectionRow& row : rows) {
      AppendLine(out, GridCellLine({row.begin(), row.end()}));
    }
  }
  return out;
}

SectionGrids ReadSectionFile(const std::vector<std::string>& lines, std::string_view file) {
  SectionGrids grids;
  std::size_t next = 0;
  for (int g = 0; g < kSectionGridCount; ++g) {
    if (next >= lines.size()) {
      Damaged(vb::kInputPastEndOfFile, file, "the file ends before " + GridName(g));
    }
    const std::string& header = lines[next];
    const std::optional<int> count = HeaderCount(header);
    if (header.size() < 2 || header[0] != 'G' || header[1] != static_cast<char>('0' + g) ||
        !count || *count < 1) {
      Damaged(vb::kTypeMismatch, file,
              "line " + std::to_string(next + 1) + " \"" + header + "\" is not the header of " +
                  GridName(g));
    }
    ++next;
    SectionGrid& rows = grids[static_cast<std::size_t>(g)];
    for (int r = 1; r < *count; ++r, ++next) {
      if (next >= lines.size() || IsHeader(lines[next])) {
        Damaged(next >= lines.size() ? vb::kInputPastEndOfFile : vb::kSubscriptOutOfRange, file,
                GridName(g) + " holds " + std::to_string(r - 1) + " of the " +
                    std::to_string(*count - 1) + " rows its header " + header + " announces");
      }
      const auto cells = SplitGridCellLine(lines[next]);
      if (!cells || cells->size() != 3) {
        Damaged(vb::kTypeMismatch, file,
                "line " + std::to_string(next + 1) + " \"" + lines[next] +
                    "\" does not hold the three cells of a row of " + GridName(g));
      }
      rows.push_back({std::to_string(r), StoredCellText((*cells)[1]), StoredCellText((*cells)[2])});
    }
    // Before the last grid the next header must follow; after it only empty lines may.
    const bool more = g + 1 < kSectionGridCount ? next < lines.size() && !IsHeader(lines[next])
                                                : !OnlyEmptyLinesFrom(lines, next);
    if (more) {
      Damaged(vb::kSubscriptOutOfRange, file,
              GridName(g) + " holds more rows than the " + std::to_string(*count - 1) +
                  " its header " + header + " announces");
    }
  }
  return grids;
}

// ---- Data.vd1 ---------------------------------------------------------------------------------

std::string GradientFileText(const std::vector<GradientRow>& rows) {
  std::string out;
  AppendLine(out, "G0" + vb::Format(static_cast<std::int32_t>(rows.size() + 2), "000"));
  for (const GradientRow& row : rows) AppendLine(out, GridCellLine({row.begin(), row.end()}));
  return out;
}

GradientSection ReadGradientFile(const std::vector<std::string>& lines, std::string_view file) {
  if (lines.empty()) Damaged(vb::kInputPastEndOfFile, file, "the file is empty");
  const std::optional<int> count = HeaderCount(lines[0]);
  if (!count || *count < 3) {
    Damaged(vb::kInvalidPropertyValue, file,
            "line 1 \"" + lines[0] + "\" does not give a row count of 3 or more");
  }
  GradientSection section;
  section.rows = *count;
  if (*count == 3) return section;
  section.data.resize(static_cast<std::size_t>(*count - 2));
  std::size_t row = 0;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    GradientRow& cells = section.data[row];
    std::vector<std::string> stored;
    if (auto split = SplitGridCellLine(lines[i])) {
      stored = std::move(*split);
    } else {
      // A last line cut short: its complete cells still count.
      stored = SplitGridCellLine(lines[i] + ",").value_or(std::vector<std::string>{});
    }
    cells[0] = std::to_string(row + 1);
    for (std::size_t c = 1; c < cells.size(); ++c) {
      cells[c] = c < stored.size() ? StoredCellText(stored[c]) : std::string();
    }
    if (row + 1 < section.data.size()) ++row;
  }
  return section;
}

// ---- Data.vd3 ---------------------------------------------------------------------------------

std::string ReportFileText(std::string_view report) { return std::string(report) + kCrLf; }

std::string ReportFromFile(std::string_view file_text) {
  if (file_text.size() >= 2 && file_text.substr(file_text.size() - 2) == kCrLf) {
    file_text.remove_suffix(2);
  }
  return std::string(file_text);
}

// ---- Data.vd4 ---------------------------------------------------------------------------------

std::string FoundationFileText(const std::vector<std::string>& as_site) {
  std::string out;
  for (const std::string& cell : as_site) AppendLine(out, vb::FormatText(cell, "#0.00#"));
  return out;
}

// ---- Folders and writing ----------------------------------------------------------------------

fs::path ExistingProjectFolder(std::string_view proj_dir) {
  if (proj_dir.empty()) return {};
  const fs::path folder(proj_dir);
  std::error_code ec;
  if (!folder.is_absolute() || !fs::is_directory(folder, ec)) return {};
  return folder;
}

fs::path PrepareProjectFolder(std::string_view proj_dir) {
  const fs::path folder(proj_dir);
  if (proj_dir.empty() || !folder.is_absolute()) {
    throw vb::VbError(vb::kPathNotFound, vb::ErrorDescription(vb::kPathNotFound) + ": \"" +
                                             std::string(proj_dir) +
                                             "\" is not the full path of a project folder");
  }
  std::error_code ec;
  const fs::file_status status = fs::status(folder, ec);
  if (fs::is_directory(status)) return folder;
  if (fs::exists(status)) ThrowFolderError(std::make_error_code(std::errc::file_exists), folder);
  // One level only: a folder whose parent is missing is refused, as a mistyped path would be.
  if (!fs::create_directory(folder, ec) && ec) ThrowFolderError(ec, folder);
  return folder;
}

void WriteProjectFiles(const fs::path& folder, const std::vector<ProjectFile>& files,
                       const StagedHook& after_staging) {
  // All writers stay open until every file is written: a failure on the way destroys them,
  // which removes their temporary files and leaves every target as it was.
  std::vector<std::unique_ptr<textfile::TextWriter>> staged;
  staged.reserve(files.size());
  for (const ProjectFile& file : files) {
    auto writer = std::make_unique<textfile::TextWriter>(folder / file.name);
    writer->Write(file.text);
    if (after_staging) after_staging(writer->target());
    staged.push_back(std::move(writer));
  }
  for (auto& writer : staged) writer->Commit();
}

fs::path TemplateDrawingPath() {
  if (!TemplateOverride().empty()) return TemplateOverride();
  if (app::ProgramDir().empty()) return {};
  return app::ProgramDir() / kTemplateDrawingFile;
}

void SetTemplateDrawingPath(fs::path file) { TemplateOverride() = std::move(file); }

void CopyTemplateDrawing(const fs::path& folder) {
  const fs::path target = folder / kProjectDrawingFile;
  std::error_code ec;
  if (fs::exists(fs::symlink_status(target, ec))) return;
  const fs::path source = TemplateDrawingPath();
  if (source.empty()) {
    throw vb::VbError(vb::kFileNotFound,
                      vb::ErrorDescription(vb::kFileNotFound) + ": " + kTemplateDrawingFile);
  }
  // The text layer maps every byte to a character and back unchanged, so this is a byte copy;
  // the writer's temporary file makes it whole or nothing.
  textfile::WriteAllText(target, textfile::ReadAllText(source));
}

}  // namespace pontivo::design_input
