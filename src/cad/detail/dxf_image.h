#pragma once
// The file image of a drawing read from DXF: the file's bytes, and every group of the file in
// order as views into them, grouped into records (a record starts at a group with code 0). The
// writer walks it to write the file back, patching the few values the program changes and
// inserting what it added; nothing in it is ever modified after reading. A group costs 40 bytes
// beside the file's own, whatever the file holds.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pontivo::cad::detail {

struct Group {
  int code = 0;
  std::string_view code_text;  // the code line as it stood (blanks included)
  std::string_view value;      // the value line's bytes, without its line end
};

struct Record {
  std::vector<Group> groups;  // groups[0] has code 0 (or 999 for a leading comment)
  std::string_view Type() const { return groups.front().value; }
};

inline constexpr std::size_t kNone = static_cast<std::size_t>(-1);

struct TableSpan {
  std::string name;                  // "LAYER", "LTYPE", ...
  std::size_t begin = 0;             // the TABLE record
  std::size_t end = 0;               // the ENDTAB record
  std::string handle;                // the table's own handle (for the owner of new entries)
  std::vector<std::size_t> entries;  // the entry records in order
};

enum class TextEncoding { kUtf8, kCp1252, kOther };

struct DxfImage {
  std::string bytes;            // the file; the groups are views into it
  std::vector<Record> records;  // the file up to and with "EOF"
  std::string eol = "\r\n";     // the file's line end
  std::string version;          // $ACADVER, e.g. "AC1015"
  TextEncoding encoding = TextEncoding::kCp1252;

  std::size_t header = kNone;  // the HEADER section record (it holds every variable)
  std::vector<TableSpan> tables;
  std::size_t blocks_end = kNone;        // the ENDSEC record of BLOCKS
  std::size_t entities_end = kNone;      // the ENDSEC record of ENTITIES
  std::size_t active_vport = kNone;      // the VPORT "*Active" record
  std::string model_space_handle;        // the *Model_Space block record
  std::vector<std::string> block_names;  // every block of the file (for unique new names)
  std::uint64_t next_handle = 1;         // above every handle of the file and $HANDSEED
  // Extents written in the file ($EXTMIN/$EXTMAX), when they describe a real box.
  bool has_extents = false;
  double ext_min[2] = {0, 0};
  double ext_max[2] = {0, 0};

  const TableSpan* Table(std::string_view name) const {
    for (const auto& t : tables) {
      if (t.name == name) return &t;
    }
    return nullptr;
  }
};

// Text of the file to UTF-8: the file's code page, and \U+XXXX escapes.
std::string DecodeText(std::string_view raw, TextEncoding encoding);
// UTF-8 to a value of the file: control characters become blanks; characters the code page
// cannot hold become \U+XXXX.
std::string EncodeText(std::string_view utf8, TextEncoding encoding);
// The text of a one-line text: as EncodeText, with "^" written "^ " (a caret followed by
// another character stands for a control character).
std::string EncodeTextContent(std::string_view utf8, TextEncoding encoding);
// Caret notation resolved: "^ " is "^", "^J" a line break, "^I" a tab ("^" + c is c - 64).
std::string CaretDecode(std::string_view text);
// UTF-8 plain text to the content of a paragraph text: \, { and } escaped, line breaks as \P,
// then as EncodeText. Split into chunks of at most 250 bytes that break no escape.
std::vector<std::string> EncodeMText(std::string_view utf8, TextEncoding encoding);
// The content of a paragraph text (decoded) to plain text: escapes resolved, \P as "\n",
// formatting codes dropped.
std::string MTextToPlain(std::string_view content);

// True when a text goes into the file as it stands whatever the encoding, through EncodeText,
// EncodeTextContent and EncodeMText (in one chunk) alike: printable ASCII without ^ \ { } and
// no longer than one chunk.
bool EncodesAsItself(std::string_view utf8) noexcept;

// Locale-free number text: the shortest form that reads back to the same double ("0.1",
// "1500.0", "1e+20").
std::string FormatNumber(double value);
// The room WriteNumber needs.
inline constexpr std::size_t kNumberRoom = 32;
// Writes FormatNumber's text of value at out, which has kNumberRoom bytes of room; returns the
// end of the text.
char* WriteNumber(char* out, double value) noexcept;
// Strict number parse of a value (blanks around allowed); false when it is not a finite number.
bool ParseNumber(std::string_view text, double& value);
bool ParseInteger(std::string_view text, long long& value);
bool ParseHandle(std::string_view text, std::uint64_t& value);
std::string FormatHandle(std::uint64_t handle);

}  // namespace pontivo::cad::detail
