// The tolerant DXF reader: the whole file becomes the file image (kept for writing back), and
// what the program works with (variables, layers, linetypes, text and dimension styles, blocks,
// entities) is interpreted from it into the drawing model.

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "cad/detail/dxf_image.h"
#include "cad/detail/names.h"
#include "cad/dxf.h"
#include "cad/errors.h"
#include "platform/textfile/textfile.h"

namespace pontivo::cad {

using detail::DxfImage;
using detail::Group;
using detail::kNone;
using detail::Record;

// Fills a drawing from the file image; a friend of the model's classes.
class DrawingBuilder {
 public:
  DrawingBuilder(std::shared_ptr<DxfImage> image) : image_(std::move(image)) {}
  std::unique_ptr<Drawing> Build();

 private:
  std::string Decode(std::string_view raw) const {
    return detail::DecodeText(raw, image_->encoding);
  }
  void ReadHeader();
  void ReadTables();
  void ReadBlocksAndEntities();
  std::unique_ptr<Entity> MakeEntity(const Record& r);

  // Shared with the finished drawing, which needs the image again for writing back.
  std::shared_ptr<DxfImage> image_;
  std::unique_ptr<Drawing> drawing_;
};

namespace {

// The one exit for refused content: the exception unwinds through the builder, whose unique_ptr
// drops the half-filled drawing, so a caller gets a complete drawing or none.
[[noreturn]] void Fail(const std::string& why) { throw FilerError(why); }

// For values whose damage must refuse the whole file. The extents in ReadHeader call ParseNumber
// directly instead, because a bad extent is merely ignored.
double Number(const Group& g) {
  double v = 0;
  if (!detail::ParseNumber(g.value, v))
    Fail("group " + std::to_string(g.code) + " is not a number");
  // Values this far out are not a drawing: refuse them rather than carry them into sums.
  if (std::fabs(v) > 1e300) Fail("a number out of range");
  return v;
}

// Reads "7" directly and "7.0" by way of a double; "7.9" is cut to 7. The 9e15 bound lies just
// below 2^53, so whole numbers up to it are exact as doubles and the cast cannot overflow.
long long Integer(const Group& g) {
  long long v = 0;
  if (!detail::ParseInteger(g.value, v)) {
    double d = 0;
    // Some writers put a fraction on whole-number groups.
    if (!detail::ParseNumber(g.value, d) || std::fabs(d) > 9e15) {
      Fail("group " + std::to_string(g.code) + " is not a whole number");
    }
    v = static_cast<long long>(d);
  }
  return v;
}

// The code of a group: an integer of -5..1071, blanks around allowed.
bool ParseCode(std::string_view line, int& code) {
  long long v = 0;
  if (!detail::ParseInteger(line, v) || v < -5 || v > 1071) return false;
  code = static_cast<int>(v);
  return true;
}

// Covers the codes by which an object states its own handle as well as those by which it points to
// another. References count too, so that a new object cannot take a handle that something in the
// file already refers to.
bool IsHandleCode(int code) {
  return code == 5 || code == 105 || (code >= 320 && code <= 369) || (code >= 390 && code <= 399) ||
         code == 480 || code == 481 || code == 1005;
}

// Splits the bytes into groups and records, checks the section structure and fills the image.
std::shared_ptr<DxfImage> Scan(std::string_view bytes) {
  // Checked before the copy below, so an oversized input costs no further memory.
  if (bytes.size() > kMaxDxfBytes) Fail("the file is too large");
  if (bytes.empty()) Fail("the file is empty");
  // The binary form opens with a sentinel ending in "Binary DXF", CR LF, SUB and NUL.
  if (bytes.substr(0, 32).find(std::string_view("Binary DXF\r\n\x1a", 13)) !=
      std::string_view::npos) {
    Fail("a binary DXF file");
  }
  // Comes after the sentinel test, since a binary file holds NUL bytes too and would otherwise get
  // this less exact message.
  if (bytes.find('\0') != std::string_view::npos) Fail("binary bytes in the file");

  auto image = std::make_shared<DxfImage>();
  image->bytes.assign(bytes.data(), bytes.size());
  // From here on the view covers the image's own copy. The lines cut out below point into that
  // copy, so they stay readable for as long as the image lives, whatever the caller does with its
  // buffer.
  bytes = image->bytes;
  // Skip a UTF-8 byte-order mark.
  std::size_t pos = bytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  bool first_line = true;
  bool have_code = false;
  Group pending;
  bool seen_eof = false;
  // Lines alternate between a group code and its value, and have_code tells which is due. Reading
  // stops at the EOF record, so whatever follows it is left out of the records.
  while (pos < bytes.size() && !seen_eof) {
    std::size_t end = bytes.find('\n', pos);
    const bool last = end == std::string_view::npos;
    if (last) end = bytes.size();
    std::string_view line = bytes.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
      // The first line alone decides the line ending recorded for the file; later lines may end
      // either way.
      if (first_line) image->eol = "\r\n";
    } else if (first_line) {
      image->eol = "\n";
    }
    first_line = false;
    if (line.find('\r') != std::string_view::npos) Fail("a carriage return inside a line");
    // A last line without a line end still counts, so a file may stop right after the letters EOF.
    pos = last ? bytes.size() : end + 1;
    if (!have_code) {
      if (!ParseCode(line, pending.code)) Fail("a group code that is not a number");
      pending.code_text = line;
      have_code = true;
      continue;
    }
    pending.value = line;
    have_code = false;
    // Group 0 opens a new record and every other group joins the latest one. Before the first
    // group 0 only a comment (999) may open a record, which then has no type and is passed over by
    // the section check.
    if (pending.code == 0) {
      image->records.emplace_back();
    } else if (image->records.empty()) {
      if (pending.code != 999) Fail("the file does not begin with a record");
      image->records.emplace_back();
    }
    const bool is_eof = pending.code == 0 && pending.value == "EOF";
    image->records.back().groups.push_back(std::move(pending));
    pending = Group{};
    if (is_eof) seen_eof = true;
  }
  // Also catches a file cut off between a code and its value, as the unfinished pair never reaches
  // the records.
  if (!seen_eof) Fail("the file ends before EOF");

  // Sections.
  std::vector<Record>& recs = image->records;
  bool in_section = false;
  std::string section;
  std::string current_table;
  detail::TableSpan table;
  std::size_t blocks_begin = kNone;
  std::size_t entities_begin = kNone;
  // Walks the records once as a small state machine: in_section and section tell where it is, and
  // a non-empty current_table means that a table is open. Positions are stored as record indexes,
  // not pointers.
  for (std::size_t i = 0; i < recs.size(); ++i) {
    const Record& r = recs[i];
    if (r.groups.front().code != 0) continue;  // leading comment
    const std::string_view type = r.Type();
    if (type == "SECTION") {
      if (in_section) Fail("a section inside a section");
      if (r.groups.size() < 2 || r.groups[1].code != 2) Fail("a section without a name");
      section = std::string(r.groups[1].value);
      in_section = true;
      if (section == "HEADER") {
        if (image->header != kNone) Fail("two HEADER sections");
        // Header variables carry no group 0, so the whole section sits in this single record, and
        // ReadHeader goes through its groups.
        image->header = i;
      } else if (section == "BLOCKS") {
        if (blocks_begin != kNone) Fail("two BLOCKS sections");
        blocks_begin = i;
      } else if (section == "ENTITIES") {
        if (entities_begin != kNone) Fail("two ENTITIES sections");
        entities_begin = i;
      }
      continue;
    }
    if (type == "ENDSEC") {
      if (!in_section) Fail("ENDSEC outside a section");
      // Without this check a table left open would never be added to the image, and its entries
      // would be lost unnoticed.
      if (!current_table.empty()) Fail("a table without ENDTAB");
      // The end index is that of the ENDSEC record. ReadBlocksAndEntities later walks back from it
      // to find where the section starts.
      if (section == "BLOCKS") image->blocks_end = i;
      if (section == "ENTITIES") image->entities_end = i;
      in_section = false;
      continue;
    }
    if (type == "EOF") {
      if (in_section) Fail("the file ends inside a section");
      continue;
    }
    if (!in_section) Fail("a record outside any section");
    if (section == "TABLES") {
      if (type == "TABLE") {
        if (!current_table.empty()) Fail("a table inside a table");
        // The span was moved from at the previous ENDTAB, so it is reset before it is filled
        // again. Only the first name and the first handle in the record count.
        table = detail::TableSpan{};
        for (const Group& g : r.groups) {
          if (g.code == 2 && table.name.empty()) table.name = std::string(g.value);
          if (g.code == 5 && table.handle.empty()) table.handle = std::string(g.value);
        }
        // An empty name would also make current_table look as if no table were open.
        if (table.name.empty()) Fail("a table without a name");
        table.begin = i;
        current_table = table.name;
      } else if (type == "ENDTAB") {
        if (current_table.empty()) Fail("ENDTAB outside a table");
        table.end = i;
        image->tables.push_back(std::move(table));
        current_table.clear();
      } else {
        if (current_table.empty()) Fail("a table entry outside a table");
        table.entries.push_back(i);
      }
    }
  }
  if (image->header == kNone) Fail("no HEADER section");
  if (image->blocks_end == kNone) Fail("no BLOCKS section");
  if (image->entities_end == kNone) Fail("no ENTITIES section");
  // The later steps lean on these: BLOCK_RECORD yields the model-space handle, and LAYER must hold
  // layer 0.
  for (const char* required : {"LTYPE", "LAYER", "STYLE", "BLOCK_RECORD"}) {
    if (image->Table(required) == nullptr) Fail(std::string("no ") + required + " table");
  }

  // Handles: new ones go above every handle the file holds or refers to.
  // (The header is left out: its $HANDSEED is the next handle, not one in use.)
  std::uint64_t max_handle = 0;
  for (std::size_t i = 0; i < recs.size(); ++i) {
    if (i == image->header) continue;
    for (const Group& g : recs[i].groups) {
      std::uint64_t h = 0;
      // Text that does not parse as a handle is passed over and does not refuse the file.
      if (IsHandleCode(g.code) && detail::ParseHandle(g.value, h) && h > max_handle) max_handle = h;
    }
  }
  // Leaves ample room above the highest handle, so that counting up for new objects cannot wrap
  // around. With 2F (hex) as the highest handle in the file, new ones start at 30.
  if (max_handle >= (std::uint64_t{1} << 62)) Fail("handles out of range");
  image->next_handle = max_handle + 1;
  return image;
}

}  // namespace

// The order matters: names and entity text are decoded with the encoding ReadHeader settles, and
// the owners of entities are compared with the model-space handle ReadTables finds. Returning
// moves the drawing out, so the builder is left without one.
std::unique_ptr<Drawing> DrawingBuilder::Build() {
  drawing_ = std::make_unique<Drawing>();
  ReadHeader();
  ReadTables();
  ReadBlocksAndEntities();
  drawing_->image_ = image_;
  return std::move(drawing_);
}

void DrawingBuilder::ReadHeader() {
  const Record& h = image_->records[image_->header];
  // Variables: "9 $NAME" followed by its value groups.
  std::string name;
  std::vector<const Group*> values;
  std::string codepage;
  double ext[2][2] = {{0, 0}, {0, 0}};
  int ext_seen = 0;
  // Handles the variable gathered so far. It runs when the next group 9 arrives and once more
  // after the loop, since nothing follows the last variable to trigger it. The pointers in values
  // stay good because the record is not changed meanwhile.
  auto flush = [&] {
    if (name.empty()) return;
    if (name == "$ACADVER" && !values.empty()) image_->version = std::string(values[0]->value);
    if (name == "$DWGCODEPAGE" && !values.empty()) codepage = std::string(values[0]->value);
    if (name == "$HANDSEED" && !values.empty()) {
      std::uint64_t seed = 0;
      // The seed can only raise the next handle. One that is lower than the handles found by Scan
      // is ignored, as using it would give out handles already taken.
      if (detail::ParseHandle(values[0]->value, seed) && seed > image_->next_handle &&
          seed < (std::uint64_t{1} << 62)) {
        image_->next_handle = seed;
      }
    }
    if (name == "$EXTMIN" || name == "$EXTMAX") {
      const int k = name == "$EXTMIN" ? 0 : 1;
      for (const Group* g : values) {
        double v = 0;
        if ((g->code == 10 || g->code == 20) && detail::ParseNumber(g->value, v)) {
          ext[k][g->code == 10 ? 0 : 1] = v;
          // One bit per coordinate: 1 and 2 for the minimum's x and y, 4 and 8 for the maximum's.
          // All four together make the 15 tested below.
          ext_seen |= 1 << (2 * k + (g->code == 10 ? 0 : 1));
        }
      }
    }
    for (const VariableInfo& info : KnownVariables()) {
      // The name in the file carries a leading "$" that the known names lack. A variable not in
      // that list is not added to the model's variables.
      if (name.size() < 2 || name.substr(1) != info.name) continue;
      for (const Group* g : values) {
        if (g->code != info.group_code) continue;
        vb::Variant v;
        if (info.text) {
          v = Decode(g->value);
        } else if (info.whole_number) {
          // Held to the 16-bit range, so 40000 becomes 32767 and the file is still accepted.
          v = static_cast<std::int32_t>(std::clamp<long long>(Integer(*g), -32768, 32767));
        } else {
          v = Number(*g);
        }
        drawing_->variables_.emplace_back(info.name, v);
        // Only the first group with the expected code gives the value.
        break;
      }
    }
    name.clear();
    values.clear();
  };
  // Groups 0 and 1 are the SECTION record's own type and name; the variables start after them.
  for (std::size_t i = 2; i < h.groups.size(); ++i) {
    const Group& g = h.groups[i];
    if (g.code == 9) {
      flush();
      name = std::string(g.value);
    } else {
      values.push_back(&g);
    }
  }
  flush();

  std::string ver = image_->version;
  // Blanks are trimmed from a copy for the checks below, while the image keeps the version text as
  // it was read.
  ver.erase(0, ver.find_first_not_of(" \t"));
  ver.erase(ver.find_last_not_of(" \t") + 1);
  if (ver.size() != 6 || ver.substr(0, 2) != "AC") Fail("no drawing version ($ACADVER)");
  long long number = 0;
  if (!detail::ParseInteger(ver.substr(2), number)) Fail("an unknown drawing version " + ver);
  if (number < 1015) Fail("a drawing older than R2000 (" + ver + ")");
  if (number > 1032) Fail("a drawing newer than the reader knows (" + ver + ")");
  // From AC1021 on, DXF text is UTF-8 and the code page no longer matters. Before that a missing
  // code page is taken as ANSI_1252.
  if (number >= 1021) {
    image_->encoding = detail::TextEncoding::kUtf8;
  } else if (codepage.empty() || detail::EqualNoCase(codepage, "ANSI_1252")) {
    image_->encoding = detail::TextEncoding::kCp1252;
  } else {
    image_->encoding = detail::TextEncoding::kOther;
  }
  // Extents count only if all four coordinates were read, the minimum is not beyond the maximum
  // and the values are below 1e19. That leaves out the 1e20 and -1e20 an empty drawing usually
  // carries, and has_extents then stays unset.
  if (ext_seen == 15 && ext[0][0] <= ext[1][0] && ext[0][1] <= ext[1][1] &&
      std::fabs(ext[0][0]) < 1e19 && std::fabs(ext[1][0]) < 1e19 && std::fabs(ext[0][1]) < 1e19 &&
      std::fabs(ext[1][1]) < 1e19) {
    image_->has_extents = true;
    image_->ext_min[0] = ext[0][0];
    image_->ext_min[1] = ext[0][1];
    image_->ext_max[0] = ext[1][0];
    image_->ext_max[1] = ext[1][1];
  }
}

void DrawingBuilder::ReadTables() {
  for (const detail::TableSpan& t : image_->tables) {
    for (std::size_t index = 0; index < t.entries.size(); ++index) {
      const std::size_t rec = t.entries[index];
      const Record& r = image_->records[rec];
      // The first group 2 names the entry. Entries without a name are skipped, except that VPORT
      // entries are dealt with before that test.
      std::string name;
      for (const Group& g : r.groups) {
        if (g.code == 2) {
          name = Decode(g.value);
          break;
        }
      }
      if (t.name == "VPORT") {
        // Several entries may be called *Active when the screen is split; the first one is taken.
        if (detail::EqualNoCase(name, "*Active") && image_->active_vport == kNone) {
          image_->active_vport = rec;
        }
        continue;
      }
      if (name.empty()) continue;
      if (t.name == "LAYER") {
        // The first layer of a name wins and later ones are not added to the model. Linetypes,
        // text styles and dimension styles follow the same rule.
        if (drawing_->layers_.Find(name) != nullptr) continue;
        auto layer = std::unique_ptr<Layer>(new Layer(drawing_.get(), name));
        layer->record_ = rec;
        for (const Group& g : r.groups) {
          if (g.code == 62) {
            const long long c = Integer(g);
            // The sign holds the on/off state and the size the colour: -3 is layer colour 3
            // switched off. Sizes outside 1 to 255, such as 0 or 256, become 7.
            layer->on_ = c >= 0;
            const long long a = c < 0 ? -c : c;
            layer->color_ = (a >= 1 && a <= 255) ? static_cast<int>(a) : 7;
          } else if (g.code == 6) {
            layer->linetype_ = Decode(g.value);
          } else if (g.code == 70) {
            const long long f = Integer(g);
            // Bit 1 means frozen and bit 4 locked, so a value of 5 sets both.
            layer->frozen_ = (f & 1) != 0;
            layer->locked_ = (f & 4) != 0;
          }
        }
        drawing_->layers_.items_.push_back(std::move(layer));
      } else if (t.name == "LTYPE") {
        if (drawing_->linetypes_.Find(name) != nullptr) continue;
        std::string description;
        std::vector<double> pattern;
        for (const Group& g : r.groups) {
          if (g.code == 3) description = Decode(g.value);
          // Each group 49 is one dash element, added in file order.
          if (g.code == 49) pattern.push_back(Number(g));
        }
        auto lt = std::unique_ptr<Linetype>(new Linetype(name, description, std::move(pattern)));
        lt->kept_ = true;
        drawing_->linetypes_.items_.push_back(std::move(lt));
      } else if (t.name == "STYLE") {
        std::string font;
        long long flags = 0;
        for (const Group& g : r.groups) {
          if (g.code == 3) font = Decode(g.value);
          if (g.code == 70) flags = Integer(g);
        }
        // Bit 1 marks an entry that loads a shape file and is no text style.
        if ((flags & 1) != 0 || drawing_->FindTextStyle(name) != nullptr) continue;  // shapes
        auto style = std::unique_ptr<TextStyle>(new TextStyle(name, font));
        style->record_ = rec;
        drawing_->text_styles_.push_back(std::move(style));
      } else if (t.name == "DIMSTYLE") {
        if (drawing_->FindDimStyle(name) != nullptr) continue;
        // What a style that leaves a setting out means.
        DimStyle s{name, 0.18, 0.0625, 0.18, 0.18, 0.09, 1.0, 4, 0, 1.0};
        for (const Group& g : r.groups) {
          switch (g.code) {
            case 41:
              s.arrow_size = Number(g);
              break;
            case 42:
              s.extension_offset = Number(g);
              break;
            case 44:
              s.extension_extend = Number(g);
              break;
            case 140:
              s.text_height = Number(g);
              break;
            case 147:
              s.text_gap = Number(g);
              break;
            case 144:
              s.linear_factor = Number(g);
              break;
            case 271:
              // Clamped before narrowing, so 12 decimals become 8 and a negative count becomes 0.
              s.decimals = static_cast<int>(std::clamp<long long>(Integer(g), 0, 8));
              break;
            case 78:
              // Keeps the four lowest bits alone: 8 stays 8, and 24 becomes 8 as well.
              s.zero_suppression = static_cast<int>(Integer(g) & 15);
              break;
            case 40:
              s.scale = Number(g);
              break;
            default:
              break;
          }
        }
        // Sizes that cannot make a sound dimension block fall back to the file's meaning of
        // "left out".
        if (!(s.scale > 0 && s.scale < 1e6)) s.scale = 1;
        // The tests are written as negated comparisons so that NaN, for which every comparison is
        // false, is replaced as well. A factor of 0 would turn every measurement into 0; a
        // negative one is let through.
        if (!(std::fabs(s.linear_factor) < 1e9) || s.linear_factor == 0) s.linear_factor = 1;
        for (double* v : {&s.arrow_size, &s.extension_offset, &s.extension_extend, &s.text_gap}) {
          if (!(std::fabs(*v) < 1e6)) *v = 0;
        }
        if (!(s.text_height > 0 && s.text_height < 1e6)) s.text_height = 0.18;
        drawing_->dim_styles_.push_back(s);
      } else if (t.name == "BLOCK_RECORD") {
        if (detail::EqualNoCase(name, "*Model_Space")) {
          for (const Group& g : r.groups) {
            if (g.code == 5) {
              // Entities name their owner by this handle, which is how ReadBlocksAndEntities tells
              // model space from other layouts.
              image_->model_space_handle = std::string(g.value);
              break;
            }
          }
        }
      }
    }
  }
  if (image_->model_space_handle.empty()) Fail("no model space");
  if (drawing_->layers_.Find("0") == nullptr) Fail("no layer 0");
}

namespace {

// The starting values stand for an entity that leaves out its layer, colour or linetype.
struct EntityCommon {
  std::string layer = "0";
  int color = kColorByLayer;
  std::string linetype = "ByLayer";
  bool paper = false;
  std::string owner;
};

}  // namespace

// Turns one record into an entity of the model. Groups may come in almost any order, so each value
// is found by scanning the record for its code. A damaged number raises an error and refuses the
// file, while an unknown type becomes an OtherEntity.
std::unique_ptr<Entity> DrawingBuilder::MakeEntity(const Record& r) {
  const std::string type(r.Type());
  Drawing* d = drawing_.get();
  EntityCommon c;
  for (const Group& g : r.groups) {
    if (g.code == 8) c.layer = Decode(g.value);
    if (g.code == 62) c.color = static_cast<int>(std::clamp<long long>(Integer(g), -256, 257));
    if (g.code == 6) c.linetype = Decode(g.value);
    if (g.code == 67) c.paper = Integer(g) == 1;
  }
  // The coordinates of a point lie ten codes apart: point_of(13) reads x from 13, y from 23 and z
  // from 33. A missing coordinate keeps the default of Point.
  auto point_of = [&](int code) {
    Point p;
    for (const Group& g : r.groups) {
      if (g.code == code) p.x = Number(g);
      if (g.code == code + 10) p.y = Number(g);
      if (g.code == code + 20) p.z = Number(g);
    }
    return p;
  };
  // Takes the first group with the code, whereas point_of lets the last one win.
  auto number_of = [&](int code, double fallback) {
    for (const Group& g : r.groups) {
      if (g.code == code) return Number(g);
    }
    return fallback;
  };
  std::unique_ptr<Entity> e;
  if (type == "LWPOLYLINE") {
    std::vector<double> xy;
    std::vector<double> bulges;
    long long count = -1;
    long long flags = 0;
    for (const Group& g : r.groups) {
      if (g.code == 90) count = Integer(g);
      if (g.code == 70) flags = Integer(g);
      if (g.code == 10) {
        xy.push_back(Number(g));
        // The y value holds its place with 0 until group 20 arrives, and the bulge with 0 until
        // group 42. That keeps xy at two values and bulges at one value per vertex, even when a
        // vertex omits them.
        xy.push_back(0);
        bulges.push_back(0);
      }
      if (g.code == 20) {
        if (xy.empty()) Fail("a polyline vertex without x");
        xy.back() = Number(g);
      }
      if (g.code == 42) {
        if (bulges.empty()) Fail("a polyline bulge without a vertex");
        bulges.back() = Number(g);
      }
    }
    // The count only confirms what was read and sizes nothing. Three vertices give six values in
    // xy and three bulges and need a count of 3; a missing count stays at -1 and is refused.
    if (count < 0 || static_cast<std::size_t>(count) != bulges.size()) {
      Fail("a polyline whose vertex count does not match its vertices");
    }
    auto p = std::unique_ptr<LightWeightPolyline>(new LightWeightPolyline(d, std::move(xy)));
    p->bulges_ = std::move(bulges);
    p->closed_ = (flags & 1) != 0;
    e = std::move(p);
  } else if (type == "LINE") {
    e.reset(new Line(d, point_of(10), point_of(11)));
  } else if (type == "TEXT" || type == "MTEXT") {
    std::string content;
    std::string style = "Standard";
    for (const Group& g : r.groups) {
      if (g.code == 1 || g.code == 3) content += g.value;
      if (g.code == 7) style = Decode(g.value);
    }
    // Long text is split over several groups, and a split may fall inside a multi-byte character
    // or an escape. The raw pieces are therefore joined first and decoded as a whole.
    content = Decode(content);
    const double height = number_of(40, 0.2);
    if (type == "TEXT") {
      auto t = std::unique_ptr<Text>(
          new Text(d, detail::CaretDecode(content), point_of(10), height, style));
      t->scale_factor_ = number_of(41, 1.0);
      // The file gives degrees and the model keeps radians: 90 becomes about 1.571.
      t->rotation_ = number_of(50, 0.0) * std::numbers::pi / 180.0;
      e = std::move(t);
    } else {
      auto t = std::unique_ptr<MText>(new MText(d, detail::MTextToPlain(content), point_of(10),
                                                number_of(41, 0.0), height, style));
      const Point dir = point_of(11);
      // A direction vector takes precedence over the angle in group 50. A direction of (0, 1)
      // gives atan2(1, 0), a quarter turn; when x and y are both 0 there is no direction to use.
      if (dir.x != 0 || dir.y != 0) {
        t->rotation_ = std::atan2(dir.y, dir.x);
      } else {
        t->rotation_ = number_of(50, 0.0) * std::numbers::pi / 180.0;
      }
      e = std::move(t);
    }
  } else if (type == "DIMENSION" && (static_cast<int>(number_of(70, 0)) & 0x0F) == 1) {
    std::string style = "Standard";
    for (const Group& g : r.groups) {
      if (g.code == 3) style = Decode(g.value);
    }
    auto dim = std::unique_ptr<DimAligned>(
        new DimAligned(d, point_of(13), point_of(14), point_of(11), style));
    // A measurement stored in the file replaces the one the constructor set; without group 42 the
    // constructor's stays.
    dim->measurement_ = number_of(42, dim->measurement_);
    e = std::move(dim);
  } else if (type == "INSERT") {
    std::string name;
    for (const Group& g : r.groups) {
      if (g.code == 2) name = Decode(g.value);
    }
    // An omitted scale means 1 on that axis, and an omitted angle means no rotation.
    e.reset(new BlockReference(d, name, point_of(10),
                               Point{number_of(41, 1.0), number_of(42, 1.0), number_of(43, 1.0)},
                               number_of(50, 0.0) * std::numbers::pi / 180.0));
  } else if (type == "POINT") {
    e.reset(new PointEntity(d, point_of(10)));
  } else {
    // Types the model does not interpret still get an entity under their type name, so they keep
    // their place in the block's list.
    e.reset(new OtherEntity(d, type));
  }
  e->kept_ = true;
  e->layer_ = c.layer;
  e->color_ = c.color;
  e->linetype_ = c.linetype;
  return e;
}

void DrawingBuilder::ReadBlocksAndEntities() {
  std::vector<Record>& recs = image_->records;
  // Blocks: from the BLOCKS section, each BLOCK .. ENDBLK.
  std::size_t i = 0;
  // Find the BLOCKS section's start by walking back from its end.
  std::size_t begin = image_->blocks_end;
  // Scan has made sure that the section exists, so the walk ends at its SECTION record. The check
  // for more than one group comes before the look at groups[1].
  while (begin > 0 && !(recs[begin].Type() == "SECTION" && recs[begin].groups.size() > 1 &&
                        recs[begin].groups[1].value == "BLOCKS")) {
    --begin;
  }
  Block* current = nullptr;
  bool model_space_seen = false;
  for (i = begin + 1; i < image_->blocks_end; ++i) {
    const Record& r = recs[i];
    if (r.Type() == "BLOCK") {
      if (current != nullptr) Fail("a block inside a block");
      std::string name;
      for (const Group& g : r.groups) {
        if (g.code == 2) {
          name = Decode(g.value);
          break;
        }
      }
      // Recorded before the test below, so blocks that are skipped are listed too.
      image_->block_names.push_back(name);
      Point origin;
      for (const Group& g : r.groups) {
        if (g.code == 10) origin.x = Number(g);
        if (g.code == 20) origin.y = Number(g);
        if (g.code == 30) origin.z = Number(g);
      }
      const bool model = detail::EqualNoCase(name, "*Model_Space");
      if (name.empty() || (model && model_space_seen)) {
        current = nullptr;
        // A nameless or second model-space block is kept but not offered.
        while (i + 1 < image_->blocks_end && recs[i + 1].Type() != "ENDBLK") ++i;
        ++i;
        if (i >= image_->blocks_end) Fail("a block without its ENDBLK");
        continue;
      }
      model_space_seen = model_space_seen || model;
      if (drawing_->blocks_.Find(name) != nullptr) Fail("two blocks named " + name);
      auto block = std::unique_ptr<Block>(new Block(drawing_.get(), name, origin, model));
      block->kept_ = true;
      // Taken before ownership moves into the list. The block itself stays where it is when the
      // list grows, so the pointer holds until ENDBLK.
      current = block.get();
      drawing_->blocks_.items_.push_back(std::move(block));
    } else if (r.Type() == "ENDBLK") {
      current = nullptr;
    } else if (current != nullptr && !current->IsModelSpace()) {
      const std::string_view t = r.Type();
      // Attribute values, vertices and the sequence end belong to the entity before them and are
      // no items of their own. Attribute definitions are left out of the items as well.
      if (t == "ATTRIB" || t == "VERTEX" || t == "SEQEND" || t == "ATTDEF") continue;
      current->items_.push_back(MakeEntity(r));
    }
  }
  // A block the section ends in: written back, it would hold every block after it.
  if (current != nullptr) Fail("a block without its ENDBLK");
  Block* model = nullptr;
  for (auto& b : drawing_->blocks_.items_) {
    // There is at most one, because a second model-space block was skipped above.
    if (b->IsModelSpace()) model = b.get();
  }
  if (model == nullptr) {
    // Some writers leave the model-space block out of BLOCKS: the entities still belong to it.
    auto block = std::unique_ptr<Block>(new Block(drawing_.get(), "*Model_Space", {}, true));
    block->kept_ = true;
    model = block.get();
    drawing_->blocks_.items_.push_back(std::move(block));
  }
  // Model-space entities of the ENTITIES section.
  std::size_t ebegin = image_->entities_end;
  while (ebegin > 0 && !(recs[ebegin].Type() == "SECTION" && recs[ebegin].groups.size() > 1 &&
                         recs[ebegin].groups[1].value == "ENTITIES")) {
    --ebegin;
  }
  for (i = ebegin + 1; i < image_->entities_end; ++i) {
    const Record& r = recs[i];
    const std::string_view t = r.Type();
    // A POLYLINE thus counts as one item, however many VERTEX records follow it.
    if (t == "ATTRIB" || t == "VERTEX" || t == "SEQEND") continue;
    bool paper = false;
    std::string owner;
    bool in_group = false;  // inside "102 {APP ... 102 }": reactors, not the owner
    for (const Group& g : r.groups) {
      if (g.code == 102) in_group = !g.value.empty() && g.value[0] == '{';
      if (g.code == 67) paper = Integer(g) == 1;
      if (g.code == 330 && owner.empty() && !in_group) owner = std::string(g.value);
    }
    // An entity is left out if it is flagged as paper space or names an owner other than model
    // space. One without an owner counts as model space. Case is ignored, so owner 1f matches
    // handle 1F.
    if (paper || (!owner.empty() && !detail::EqualNoCase(owner, image_->model_space_handle))) {
      continue;
    }
    model->items_.push_back(MakeEntity(r));
  }
}

// The bytes are copied by Scan, so they need not outlive this call.
std::unique_ptr<Drawing> ReadDxf(std::string_view bytes) {
  DrawingBuilder builder(Scan(bytes));
  return builder.Build();
}

std::unique_ptr<Drawing> ReadDxfFile(const std::filesystem::path& file) {
  struct stat st {};
  // These checks come before the file is opened: reading something like a pipe could wait forever,
  // and a file over the limit is refused before any of it is loaded.
  if (::stat(file.c_str(), &st) != 0)
    throw FilerError("the file cannot be opened: " + file.string());
  if (!S_ISREG(st.st_mode)) throw FilerError("not a file: " + file.string());
  if (static_cast<std::uint64_t>(st.st_size) > kMaxDxfBytes)
    throw FilerError("the file is too large");
  std::string bytes;
  try {
    bytes = textfile::ReadAllBytes(file);
  } catch (const vb::VbError& e) {
    // Translated so that callers meet a single kind of error for a drawing that cannot be read.
    throw FilerError(e.description());
  }
  return ReadDxf(bytes);
}

}  // namespace pontivo::cad
