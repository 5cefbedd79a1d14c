// The DXF writer: the file image of the drawing goes out group by group as it was read, with
// the header variables, layer colours, text-style fonts and the view patched, and the program's
// additions (table entries, blocks, entities) inserted before the end of their table or
// section. Numbers are written locale-free (FormatNumber); text in the file's encoding.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <numbers>
#include <unordered_map>
#include <unordered_set>

#include "cad/detail/dxf_image.h"
#include "cad/detail/names.h"
#include "cad/dxf.h"
#include "cad/errors.h"
#include "cad/text_room.h"
#include "platform/textfile/textfile.h"

namespace pontivo::cad {

using detail::DxfImage;
using detail::FormatHandle;
using detail::FormatNumber;
using detail::Group;
using detail::kNone;
using detail::Record;

namespace {

constexpr double kDegrees = 180.0 / std::numbers::pi;

std::string CodeText(int code) {
  std::string s = std::to_string(code);
  if (s.size() < 3) s.insert(0, 3 - s.size(), ' ');
  return s;
}

// Where the bytes of the file go as they are made: a string, or the file being saved.
using Drain = std::function<void(std::string_view)>;

// Groups in the file's line end and encoding, formatted straight into one buffer (numbers
// too, locale-free). A buffer given a drain hands its bytes on whenever it holds kDrainAt of
// them, so that a drawing of any size goes out through the same few kilobytes; one that is off
// takes nothing (a pass that only counts handles).
class Out {
 public:
  static constexpr std::size_t kDrainAt = std::size_t{60} << 10;

  Out(const std::string& eol, detail::TextEncoding encoding, bool on = true,
      const Drain* drain = nullptr)
      : eol_(eol), encoding_(encoding), on_(on), drain_(drain) {}
  Out(const Out&) = delete;
  Out& operator=(const Out&) = delete;

  bool on() const noexcept { return on_; }
  detail::TextEncoding encoding() const { return encoding_; }
  std::string_view View() const noexcept { return {data_.get(), size_}; }

  void G(int code, std::string_view raw) {
    if (!on_) return;
    char* p = Room(kCodeRoom + 2 * eol_.size() + raw.size());
    p = PutCode(p, code);
    p = Put(p, eol_);
    p = Put(p, raw);
    Done(Put(p, eol_));
  }
  void Str(int code, std::string_view utf8) { Encoded(code, utf8, detail::EncodeText); }
  // The text of a one-line text.
  void Content(int code, std::string_view utf8) {
    Encoded(code, utf8, detail::EncodeTextContent);
  }
  void Num(int code, double v) {
    if (!on_) return;
    char* p = Room(kCodeRoom + 2 * eol_.size() + detail::kNumberRoom);
    p = PutCode(p, code);
    p = Put(p, eol_);
    p = detail::WriteNumber(p, v);
    Done(Put(p, eol_));
  }
  void Int(int code, long long v) {
    if (!on_) return;
    char* p = Room(kCodeRoom + 2 * eol_.size() + kIntRoom);
    p = PutCode(p, code);
    p = Put(p, eol_);
    p = std::to_chars(p, p + kIntRoom, v).ptr;
    Done(Put(p, eol_));
  }
  void Handle(int code, std::uint64_t h) {
    if (!on_) return;
    char* p = Room(kCodeRoom + 2 * eol_.size() + kIntRoom);
    p = PutCode(p, code);
    p = Put(p, eol_);
    char* const digits = p;
    p = std::to_chars(p, p + kIntRoom, h, 16).ptr;
    for (char* c = digits; c < p; ++c) {
      if (*c >= 'a' && *c <= 'f') *c = static_cast<char>(*c - 32);
    }
    Done(Put(p, eol_));
  }
  void Pt(int code, double x, double y, double z = 0) {
    Num(code, x);
    Num(code + 10, y);
    Num(code + 20, z);
  }
  void Raw(const Group& g) {
    if (!on_) return;
    char* p = Room(g.code_text.size() + 2 * eol_.size() + g.value.size());
    p = Put(p, g.code_text);
    p = Put(p, eol_);
    p = Put(p, g.value);
    Done(Put(p, eol_));
  }
  void MText(std::string_view utf8) {
    if (!on_) return;
    if (detail::EncodesAsItself(utf8)) {
      G(1, utf8);
      return;
    }
    std::vector<std::string> chunks = detail::EncodeMText(utf8, encoding_);
    for (std::size_t i = 0; i + 1 < chunks.size(); ++i) G(3, chunks[i]);
    G(1, chunks.back());
  }
  // Bytes already in the file's form.
  void Append(std::string_view bytes) {
    if (!on_ || bytes.empty()) return;
    if (drain_ != nullptr && size_ + bytes.size() > kDrainAt) {
      Flush();
      if (bytes.size() >= kDrainAt) {
        (*drain_)(bytes);
        return;
      }
    }
    Done(Put(Room(bytes.size()), bytes));
  }
  // Empties a buffer without a drain.
  void Clear() noexcept { size_ = 0; }
  // Hands what the buffer holds to its drain.
  void Flush() {
    if (drain_ != nullptr && size_ > 0) (*drain_)(View());
    size_ = 0;
  }

 private:
  static constexpr std::size_t kCodeRoom = 12;
  static constexpr std::size_t kIntRoom = 24;

  // A text value through encode, unless it goes into the file as it stands.
  template <class Encode>
  void Encoded(int code, std::string_view utf8, Encode encode) {
    if (!on_) return;
    if (detail::EncodesAsItself(utf8)) {
      G(code, utf8);
    } else {
      G(code, encode(utf8, encoding_));
    }
  }
  static char* Put(char* p, std::string_view bytes) {
    if (bytes.size() <= 2) {  // a line end
      for (const char c : bytes) *p++ = c;
      return p;
    }
    std::memcpy(p, bytes.data(), bytes.size());
    return p + bytes.size();
  }
  // The code right-aligned in three columns.
  static char* PutCode(char* p, int code) {
    if (code >= 0 && code < 1000) {
      p[0] = code >= 100 ? static_cast<char>('0' + code / 100) : ' ';
      p[1] = code >= 10 ? static_cast<char>('0' + code / 10 % 10) : ' ';
      p[2] = static_cast<char>('0' + code % 10);
      return p + 3;
    }
    std::array<char, kCodeRoom> digits{};
    const char* end = std::to_chars(digits.data(), digits.data() + digits.size(), code).ptr;
    const auto n = static_cast<std::size_t>(end - digits.data());
    for (std::size_t i = n; i < 3; ++i) *p++ = ' ';
    return Put(p, std::string_view(digits.data(), n));
  }
  // Room for n more bytes at the end.
  char* Room(std::size_t n) {
    if (size_ + n > capacity_) Grow(n);
    return data_.get() + size_;
  }
  void Grow(std::size_t n) {
    std::size_t capacity = std::max({capacity_ * 2, size_ + n, std::size_t{256}});
    if (drain_ != nullptr) capacity = std::max(capacity, kDrainAt + 4096);
    auto bigger = std::make_unique_for_overwrite<char[]>(capacity);
    if (size_ > 0) std::memcpy(bigger.get(), data_.get(), size_);
    data_ = std::move(bigger);
    capacity_ = capacity;
  }
  void Done(char* end) {
    size_ = static_cast<std::size_t>(end - data_.get());
    if (drain_ != nullptr && size_ >= kDrainAt) Flush();
  }

  const std::string& eol_;
  detail::TextEncoding encoding_;
  bool on_;
  const Drain* drain_;
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

struct Box {
  bool valid = false;
  double min_x = 0, min_y = 0, max_x = 0, max_y = 0;
  void Add(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e18 || std::fabs(y) > 1e18) {
      return;
    }
    if (!valid) {
      min_x = max_x = x;
      min_y = max_y = y;
      valid = true;
      return;
    }
    min_x = std::min(min_x, x);
    min_y = std::min(min_y, y);
    max_x = std::max(max_x, x);
    max_y = std::max(max_y, y);
  }
};

// A 2-D placement: rotation and scale about the origin, then a shift.
struct Placement {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;  // x' = a x + c y + e, y' = b x + d y + f
  void Apply(double x, double y, double& ox, double& oy) const {
    ox = a * x + c * y + e;
    oy = b * x + d * y + f;
  }
};

// A cell's text as drawn: the two characters backslash and n are a line break in a table cell,
// as the drawing code writes them.
std::string CellLines(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The margin of the text inside a table cell.
constexpr double kCellMargin = 0.06;

// A table as it is written: the column edges from 0, each row's height, grown to hold the lines
// of its longest cell, and each cell's text broken at words into lines that keep to the cell's
// width (the title in row 0 spans the table; the other cells of row 0 are not written).
struct TableLayout {
  std::vector<double> xs;
  std::vector<double> rows;
  std::vector<double> widths;       // row-major: the width the text keeps to
  std::vector<std::string> texts;   // row-major: the lines joined by "\n"; empty: none written
};

TableLayout LayOutTable(const Table& table) {
  TableLayout out;
  out.xs = {0};
  for (int c = 0; c < table.Columns(); ++c) out.xs.push_back(out.xs.back() + table.GetColumnWidth(c));
  for (int r = 0; r < table.Rows(); ++r) {
    double need = table.GetRowHeight(r);
    for (int c = 0; c < table.Columns(); ++c) {
      const std::string text = r == 0 && c > 0 ? std::string() : CellLines(table.GetText(r, c));
      const double h = table.GetCellTextHeight(r, c);
      // At least one character to a line.
      const double width = std::max(CellTextWidth(table, r, c), kCharWidth * h);
      out.widths.push_back(width);
      if (text.empty()) {
        out.texts.emplace_back();
        continue;
      }
      const std::vector<std::string> lines = WrapAtWords(text, h, width);
      need = std::max(need, static_cast<double>(lines.size()) * h * kLineSpacing + 2 * kCellMargin);
      std::string joined = lines.front();
      for (std::size_t i = 1; i < lines.size(); ++i) joined += '\n' + lines[i];
      out.texts.push_back(std::move(joined));
    }
    out.rows.push_back(need);
  }
  return out;
}

// The bytes an entity keeps of its last write are laid out in pieces: a length (four bytes as
// the machine holds them) and as many bytes.
void PutBits(std::string& s, auto value) {
  std::array<char, sizeof value> bits{};
  std::memcpy(bits.data(), &value, sizeof value);
  s.append(bits.data(), bits.size());
}

void PutPiece(std::string& s, std::string_view piece) {
  PutBits(s, static_cast<std::uint32_t>(piece.size()));
  s += piece;
}

// What an entity keeps: the key and the bytes, in no more room than they take.
void Keep(std::string& kept, std::string_view key, std::string_view bytes) {
  std::string fresh;
  fresh.reserve(key.size() + bytes.size());
  fresh += key;
  fresh += bytes;
  kept.swap(fresh);
}

std::size_t TakeCount(std::string_view& s) {
  std::uint32_t n = 0;
  std::memcpy(&n, s.data(), sizeof n);
  s.remove_prefix(sizeof n);
  return n;
}

std::string_view TakePiece(std::string_view& s) {
  const std::size_t n = TakeCount(s);
  const std::string_view piece = s.substr(0, n);
  s.remove_prefix(n);
  return piece;
}

// The file goes out in its order while the program's additions are made in another: a block
// record, a block and the entity that uses it get their handles one after the other. So the
// additions are made three times from the same start: once without their bytes, for the
// handles, the block records and the extents the header and tables need; once for the blocks,
// written where the BLOCKS section ends; once for the entities, where ENTITIES ends. Only the
// block records and the new table entries are held whole; the rest streams to the drain.
class Writer {
 public:
  explicit Writer(const Drawing& drawing)
      : d_(drawing),
        im_(*drawing.Image()),
        next_(im_.next_handle),
        layers_(im_.eol, im_.encoding),
        ltypes_(im_.eol, im_.encoding),
        block_records_held_(im_.eol, im_.encoding),
        off_(im_.eol, im_.encoding, /*on=*/false),
        tail_(im_.eol, im_.encoding),
        reuse_key_(ReuseKey(im_)),
        text_style_(drawing.GetVariable("TEXTSTYLE").ToText()) {}

  void Write(const Drain& drain);

 private:
  std::uint64_t NewHandle() { return next_++; }
  std::string TableHandle(const char* name) const {
    const detail::TableSpan* t = im_.Table(name);
    return (t != nullptr && !t->handle.empty()) ? t->handle : std::string("0");
  }
  std::string UniqueBlockName(const char* prefix);
  void PlanLayers();
  void PlanLinetypes();
  void PlanBlocks();
  void PlanEntities();
  // Writes a block and its block record; body writes the entities with the given owner.
  template <class Body>
  void WriteBlock(const std::string& name, Point origin, int flags, Body body);
  void WriteEntity(Out& o, const Entity& e, const std::string& owner);
  // What an entity without blocks of its own writes after its handle and owner: from its layer
  // on, the same at every save until the entity changes.
  void WriteTail(Out& o, const Entity& e);
  // What the bytes an entity keeps of its last write depend on besides the entity: the line end
  // and the encoding. They are kept behind this key.
  static std::string ReuseKey(const DxfImage& im) {
    std::string key(1, static_cast<char>(static_cast<int>(im.encoding)));
    key += static_cast<char>(im.eol.size());
    return key + im.eol;
  }
  // True for the kinds written with blocks of their own; every other kind takes one handle.
  static bool MakesBlocks(const Entity& e);
  // An entity's first groups: its type, handle and owner.
  static void Head(Out& o, std::string_view type, std::uint64_t handle, const std::string& owner) {
    o.G(0, type);
    o.Handle(5, handle);
    o.G(330, owner);
  }
  // What follows them: the entity's layer, linetype and colour.
  static void HeadRest(Out& o, std::string_view layer, int color, std::string_view linetype);
  // A dimension or a table: its block and the entity that uses it, from the pieces it kept of
  // its last write where nothing they depend on changed since, else from pieces made afresh.
  void WriteDimension(Out& o, const DimAligned& dim, const std::string& owner);
  void WriteTable(Out& o, const Table& table, const std::string& owner);
  class Pieces;
  std::string DimensionPieces(const DimAligned& dim, const DimStyle& style);
  std::string TablePieces(const Table& table);
  // Writes the block named from prefix and the entity of the type that uses it.
  void WriteFromPieces(Out& o, const std::string& owner, const char* prefix, const char* type,
                       std::string_view pieces);
  // The table's layout, worked out once a write.
  const TableLayout& LayoutOf(const Table& table) {
    auto [at, added] = layouts_.try_emplace(&table);
    if (added) at->second = LayOutTable(table);
    return at->second;
  }
  void AddExtents(const Entity& e, const Placement& at, int depth);
  Record PatchedHeader();
  // Makes the blocks and entities again from the handle after the tables', writing them to
  // blocks and entities (either may be off_).
  void MakeAdditions(Out& blocks, Out& entities);
  void Emit(const Drain& drain);

  const Drawing& d_;
  const DxfImage& im_;
  std::uint64_t next_;
  Out layers_;
  Out ltypes_;
  Out block_records_held_;
  Out off_;
  Out tail_;  // an entity's tail, made to be kept with it
  const std::string reuse_key_;
  // The keys of what dimensions (by style name) and tables keep, made once a write.
  std::unordered_map<std::string, std::string> dimension_keys_;
  std::string table_key_;
  // Where the additions go in the pass under way.
  Out* block_records_ = &off_;
  Out* blocks_ = &off_;
  Out* entities_ = &off_;
  bool measure_ = false;           // the pass that finds the extents
  std::uint64_t additions_from_ = 0;  // the first handle of the blocks and entities
  std::uint64_t handseed_ = 0;     // the handle after every addition
  int new_layers_ = 0;
  int new_ltypes_ = 0;
  int new_block_records_ = 0;
  // Storage of the values of patched groups (the image's groups are views into its bytes).
  std::string_view Own(std::string text) { return owned_.emplace_back(std::move(text)); }
  Group NewGroup(int code, std::string value) {
    return Group{code, Own(CodeText(code)), Own(std::move(value))};
  }
  std::deque<std::string> owned_;
  std::unordered_set<std::string> used_names_;  // upper case
  std::map<std::string, int> name_counters_;
  // The names of the new blocks in the order the first pass made them; the others take them
  // from here.
  std::vector<std::string> block_names_;
  std::unordered_map<const Table*, TableLayout> layouts_;
  std::size_t next_block_name_ = 0;
  const std::string text_style_;
  std::map<std::size_t, Record> patched_;
  Box extents_;
};

// What an entity with a block of its own writes, but for its handles, owners and block name:
// the count of the block's entities; the entity's own bytes before and after its block name;
// then each of the block's entities: its type and what follows its owner.
class Writer::Pieces {
 public:
  explicit Pieces(Writer& writer) : w_(writer), out_(writer.im_.eol, writer.im_.encoding) {}
  // The next entity of the block, its head written from the layer on.
  Out& Add(const char* type, std::string_view layer, int color, std::string_view linetype) {
    Close();
    PutPiece(inner_, type);
    ++count_;
    into_ = &inner_;
    w_.HeadRest(out_, layer, color, linetype);
    return out_;
  }
  // The entity's own bytes up to its block name, its head written from the layer on.
  Out& BeforeName(const Entity& e) {
    Close();
    into_ = &ends_;
    w_.HeadRest(out_, e.Layer(), e.Color(), e.Linetype());
    return out_;
  }
  Out& AfterName() {
    Close();
    into_ = &ends_;
    return out_;
  }
  std::string Done() {
    Close();
    std::string s;
    s.reserve(sizeof count_ + ends_.size() + inner_.size());
    PutBits(s, count_);
    s += ends_;
    s += inner_;
    return s;
  }

 private:
  void Close() {
    if (into_ != nullptr) PutPiece(*into_, out_.View());
    out_.Clear();
    into_ = nullptr;
  }
  Writer& w_;
  Out out_;
  std::string inner_;
  std::string ends_;
  std::string* into_ = nullptr;
  std::uint32_t count_ = 0;
};

std::string Writer::UniqueBlockName(const char* prefix) {
  if (next_block_name_ < block_names_.size()) return block_names_[next_block_name_++];
  ++next_block_name_;
  if (used_names_.empty()) {
    for (const auto& b : im_.block_names) used_names_.insert(detail::UpperAscii(b));
    for (int i = 0; i < d_.Blocks().Count(); ++i) {
      used_names_.insert(detail::UpperAscii(d_.Blocks().Item(i).Name()));
    }
  }
  int& n = name_counters_[prefix];
  for (;;) {
    std::string name = prefix + std::to_string(++n);
    if (used_names_.insert(detail::UpperAscii(name)).second) return block_names_.emplace_back(name);
  }
}

void Writer::HeadRest(Out& o, std::string_view layer, int color, std::string_view linetype) {
  o.G(100, "AcDbEntity");
  o.Str(8, layer);
  if (!detail::EqualNoCase(linetype, "ByLayer")) o.Str(6, linetype);
  if (color != kColorByLayer) o.Int(62, color);
}

void Writer::PlanLayers() {
  const std::string owner = TableHandle("LAYER");
  const Layers& layers = d_.Layers();
  for (int i = 0; i < layers.Count(); ++i) {
    const Layer& l = layers.Item(i);
    const int color = l.LayerOn() ? l.Color() : -l.Color();
    if (l.Kept()) {
      if (!l.Changed()) continue;
      const std::size_t rec = l.Record();
      Record r = im_.records[rec];
      bool has_color = false;
      bool has_linetype = false;
      for (Group& g : r.groups) {
        if (g.code == 62) {
          g.value = Own(std::to_string(color));
          has_color = true;
        }
        if (g.code == 6) {
          g.value = Own(detail::EncodeText(l.Linetype(), im_.encoding));
          has_linetype = true;
        }
      }
      if (!has_color) r.groups.push_back(NewGroup(62, std::to_string(color)));
      if (!has_linetype) {
        r.groups.push_back(NewGroup(6, detail::EncodeText(l.Linetype(), im_.encoding)));
      }
      patched_[rec] = std::move(r);
      continue;
    }
    layers_.G(0, "LAYER");
    layers_.Handle(5, NewHandle());
    layers_.G(330, owner);
    layers_.G(100, "AcDbSymbolTableRecord");
    layers_.G(100, "AcDbLayerTableRecord");
    layers_.Str(2, l.Name());
    layers_.Int(70, 0);
    layers_.Int(62, color);
    layers_.Str(6, l.Linetype());
    layers_.Int(370, -3);  // default lineweight
    ++new_layers_;
  }
}

void Writer::PlanLinetypes() {
  const std::string owner = TableHandle("LTYPE");
  const Linetypes& lts = d_.Linetypes();
  for (int i = 0; i < lts.Count(); ++i) {
    const Linetype& lt = lts.Item(i);
    if (lt.Kept()) continue;
    double total = 0;
    for (double v : lt.Pattern()) total += std::fabs(v);
    ltypes_.G(0, "LTYPE");
    ltypes_.Handle(5, NewHandle());
    ltypes_.G(330, owner);
    ltypes_.G(100, "AcDbSymbolTableRecord");
    ltypes_.G(100, "AcDbLinetypeTableRecord");
    ltypes_.Str(2, lt.Name());
    ltypes_.Int(70, 0);
    ltypes_.Str(3, lt.Description());
    ltypes_.Int(72, 65);
    ltypes_.Int(73, static_cast<long long>(lt.Pattern().size()));
    ltypes_.Num(40, total);
    for (double v : lt.Pattern()) {
      ltypes_.Num(49, v);
      ltypes_.Int(74, 0);
    }
    ++new_ltypes_;
  }
  // Text styles whose font file was set: patch their entries.
  const detail::TableSpan* styles = im_.Table("STYLE");
  for (const auto& s : d_.TextStyles()) {
    if (!s->Changed() || styles == nullptr) continue;
    std::size_t rec = kNone;
    for (std::size_t e : styles->entries) {
      for (const Group& g : im_.records[e].groups) {
        if (g.code == 2 &&
            detail::EqualNoCase(detail::DecodeText(g.value, im_.encoding), s->Name())) {
          rec = e;
        }
      }
      if (rec != kNone) break;
    }
    if (rec == kNone) continue;
    Record r = im_.records[rec];
    bool has_font = false;
    for (Group& g : r.groups) {
      if (g.code == 3) {
        g.value = Own(detail::EncodeText(s->FontFile(), im_.encoding));
        has_font = true;
      }
    }
    if (!has_font) r.groups.push_back(NewGroup(3, detail::EncodeText(s->FontFile(), im_.encoding)));
    patched_[rec] = std::move(r);
  }
}

template <class Body>
void Writer::WriteBlock(const std::string& name, Point origin, int flags, Body body) {
  const std::uint64_t br = NewHandle();
  const std::string br_hex = FormatHandle(br);
  Out& records = *block_records_;
  records.G(0, "BLOCK_RECORD");
  records.Handle(5, br);
  records.G(330, TableHandle("BLOCK_RECORD"));
  records.G(100, "AcDbSymbolTableRecord");
  records.G(100, "AcDbBlockTableRecord");
  records.Str(2, name);
  records.G(340, "0");
  if (records.on()) ++new_block_records_;

  // The block's entities are written to their own buffer first: a dimension or table inside
  // adds blocks of its own to blocks_ meanwhile.
  Out& o = *blocks_;
  Out inner(im_.eol, im_.encoding, o.on());
  body(inner, br_hex);

  o.G(0, "BLOCK");
  o.Handle(5, NewHandle());
  o.G(330, br_hex);
  o.G(100, "AcDbEntity");
  o.G(8, "0");
  o.G(100, "AcDbBlockBegin");
  o.Str(2, name);
  o.Int(70, flags);
  o.Pt(10, origin.x, origin.y, origin.z);
  o.Str(3, name);
  o.G(1, "");
  o.Append(inner.View());
  o.G(0, "ENDBLK");
  o.Handle(5, NewHandle());
  o.G(330, br_hex);
  o.G(100, "AcDbEntity");
  o.G(8, "0");
  o.G(100, "AcDbBlockEnd");
}

void Writer::PlanBlocks() {
  const Blocks& blocks = d_.Blocks();
  for (int i = 0; i < blocks.Count(); ++i) {
    const Block& b = blocks.Item(i);
    if (b.Kept() || b.IsModelSpace()) continue;
    WriteBlock(b.Name(), b.Origin(), 0, [&](Out& o, const std::string& owner) {
      for (int k = 0; k < b.Count(); ++k) WriteEntity(o, b.Item(k), owner);
    });
  }
}

void Writer::PlanEntities() {
  const Block& model = d_.ModelSpace();
  for (int k = 0; k < model.Count(); ++k) {
    const Entity& e = model.Item(k);
    if (measure_) AddExtents(e, Placement{}, 0);
    if (e.Kept()) continue;
    if (!entities_->on() && !MakesBlocks(e)) {
      NewHandle();  // its one handle, in a pass that does not write it
      continue;
    }
    WriteEntity(*entities_, e, im_.model_space_handle);
  }
}

bool Writer::MakesBlocks(const Entity& e) {
  return e.Kind() == EntityKind::kDimAligned || e.Kind() == EntityKind::kTable;
}

void Writer::WriteEntity(Out& o, const Entity& e, const std::string& owner) {
  const char* type = nullptr;
  switch (e.Kind()) {
    case EntityKind::kDimAligned:
      WriteDimension(o, static_cast<const DimAligned&>(e), owner);
      return;
    case EntityKind::kTable:
      WriteTable(o, static_cast<const Table&>(e), owner);
      return;
    case EntityKind::kOther:
      return;  // only kept entities are of other kinds, and they are written as read
    case EntityKind::kLightWeightPolyline:
      type = "LWPOLYLINE";
      break;
    case EntityKind::kLine:
      type = "LINE";
      break;
    case EntityKind::kText:
      type = "TEXT";
      break;
    case EntityKind::kMText:
      type = "MTEXT";
      break;
    case EntityKind::kPoint:
      type = "POINT";
      break;
    case EntityKind::kBlockReference:
      type = "INSERT";
      break;
  }
  const std::uint64_t handle = NewHandle();
  if (!o.on()) return;  // a pass that only counts the handles
  Head(o, type, handle, owner);
  // The rest is the entity's own: what it kept of the last write, unless it changed since.
  std::string& kept = detail::WrittenBytes(e);
  if (kept.size() > reuse_key_.size() && kept.starts_with(reuse_key_)) {
    o.Append(std::string_view(kept).substr(reuse_key_.size()));
    return;
  }
  tail_.Clear();
  WriteTail(tail_, e);
  Keep(kept, reuse_key_, tail_.View());
  o.Append(tail_.View());
}

void Writer::WriteTail(Out& o, const Entity& e) {
  HeadRest(o, e.Layer(), e.Color(), e.Linetype());
  switch (e.Kind()) {
    case EntityKind::kLightWeightPolyline: {
      const auto& p = static_cast<const LightWeightPolyline&>(e);
      o.G(100, "AcDbPolyline");
      o.Int(90, static_cast<long long>(p.NumberOfVertices()));
      o.Int(70, p.Closed() ? 1 : 0);
      o.Num(43, 0);
      for (std::size_t i = 0; i < p.NumberOfVertices(); ++i) {
        o.Num(10, p.Coordinates()[2 * i]);
        o.Num(20, p.Coordinates()[2 * i + 1]);
        if (p.GetBulge(i) != 0) o.Num(42, p.GetBulge(i));
      }
      break;
    }
    case EntityKind::kLine: {
      const auto& l = static_cast<const Line&>(e);
      o.G(100, "AcDbLine");
      o.Pt(10, l.StartPoint().x, l.StartPoint().y, l.StartPoint().z);
      o.Pt(11, l.EndPoint().x, l.EndPoint().y, l.EndPoint().z);
      break;
    }
    case EntityKind::kText: {
      const auto& t = static_cast<const Text&>(e);
      o.G(100, "AcDbText");
      o.Pt(10, t.InsertionPoint().x, t.InsertionPoint().y, t.InsertionPoint().z);
      o.Num(40, t.Height());
      o.Content(1, t.TextString());
      double deg = std::fmod(t.Rotation() * kDegrees, 360.0);
      if (deg < 0) deg += 360.0;
      if (deg != 0) o.Num(50, deg);
      if (t.ScaleFactor() != 1) o.Num(41, t.ScaleFactor());
      o.Str(7, t.StyleName());
      o.G(100, "AcDbText");
      break;
    }
    case EntityKind::kMText: {
      const auto& t = static_cast<const MText&>(e);
      o.G(100, "AcDbMText");
      o.Pt(10, t.InsertionPoint().x, t.InsertionPoint().y, t.InsertionPoint().z);
      o.Num(40, t.Height());
      o.Num(41, t.Width());
      o.Int(71, 1);  // attached at the upper left corner
      o.Int(72, 1);  // left to right
      o.MText(t.TextString());
      o.Str(7, t.StyleName());
      o.Pt(11, std::cos(t.Rotation()), std::sin(t.Rotation()), 0);
      o.Int(73, 1);
      o.Num(44, 1.0);
      break;
    }
    case EntityKind::kPoint: {
      const auto& p = static_cast<const PointEntity&>(e);
      o.G(100, "AcDbPoint");
      o.Pt(10, p.Coordinates().x, p.Coordinates().y, p.Coordinates().z);
      break;
    }
    case EntityKind::kBlockReference: {
      const auto& r = static_cast<const BlockReference&>(e);
      o.G(100, "AcDbBlockReference");
      o.Str(2, r.Name());
      o.Pt(10, r.InsertionPoint().x, r.InsertionPoint().y, r.InsertionPoint().z);
      if (r.XScaleFactor() != 1) o.Num(41, r.XScaleFactor());
      if (r.YScaleFactor() != 1) o.Num(42, r.YScaleFactor());
      if (r.ZScaleFactor() != 1) o.Num(43, r.ZScaleFactor());
      double deg = std::fmod(r.Rotation() * kDegrees, 360.0);
      if (deg < 0) deg += 360.0;
      if (deg != 0) o.Num(50, deg);
      break;
    }
    case EntityKind::kDimAligned:
    case EntityKind::kTable:
    case EntityKind::kOther:
      break;  // not written as a tail
  }
}

// The dimension's block: extension lines, dimension line, two filled arrows and the measured
// text, in the colour of the dimension (by block).
void Writer::WriteDimension(Out& o, const DimAligned& dim, const std::string& owner) {
  const DimStyle* found = d_.FindDimStyle(dim.StyleName());
  const DimStyle style = found != nullptr ? *found : DimStyle{};
  // Besides the dimension, its bytes depend on its style and the text style of its figure.
  auto [at, added] = dimension_keys_.try_emplace(dim.StyleName());
  std::string& key = at->second;
  if (added) {
    key = reuse_key_;
    PutPiece(key, text_style_);
    key += found != nullptr ? '1' : '0';
    PutPiece(key, style.name);
    for (const double v : {style.arrow_size, style.extension_offset, style.extension_extend,
                           style.text_height, style.text_gap, style.linear_factor, style.scale}) {
      PutBits(key, v);
    }
    PutBits(key, style.decimals);
    PutBits(key, style.zero_suppression);
  }
  std::string& kept = detail::WrittenBytes(dim);
  const std::size_t key_size = key.size();
  if (kept.size() <= key_size || !kept.starts_with(key)) {
    Keep(kept, key, DimensionPieces(dim, style));
  }
  WriteFromPieces(o, owner, "*D", "DIMENSION", std::string_view(kept).substr(key_size));
}

std::string Writer::DimensionPieces(const DimAligned& dim, const DimStyle& style) {
  const Point p1 = dim.ExtLine1Point();
  const Point p2 = dim.ExtLine2Point();
  const Point t = dim.TextPosition();
  const double len = std::hypot(p2.x - p1.x, p2.y - p1.y);
  const double ux = (p2.x - p1.x) / len;
  const double uy = (p2.y - p1.y) / len;
  const double nx = -uy;
  const double ny = ux;
  const double off = (t.x - p1.x) * nx + (t.y - p1.y) * ny;
  const double sgn = off >= 0 ? 1.0 : -1.0;
  const auto [e1, e2] = DimensionLineEnds(p1, p2, t);
  const double e1x = e1.x, e1y = e1.y, e2x = e2.x, e2y = e2.y;
  const double scale = style.scale;
  const double asz = style.arrow_size * scale;
  const double exo = style.extension_offset * scale;
  const double exe = style.extension_extend * scale;

  Pieces pieces(*this);
  auto line = [&](double ax, double ay, double bx, double by) {
    Out& b = pieces.Add("LINE", dim.Layer(), dim.Color(), "ByBlock");
    b.G(100, "AcDbLine");
    b.Pt(10, ax, ay);
    b.Pt(11, bx, by);
  };
  if (std::fabs(off) > exo) {
    line(p1.x + nx * sgn * exo, p1.y + ny * sgn * exo, e1x + nx * sgn * exe,
         e1y + ny * sgn * exe);
    line(p2.x + nx * sgn * exo, p2.y + ny * sgn * exo, e2x + nx * sgn * exe,
         e2y + ny * sgn * exe);
  }
  line(e1x, e1y, e2x, e2y);
  auto arrow = [&](double tx, double ty, double dir) {
    // Tip at (tx, ty), pointing along -dir * u.
    const double bx = tx + ux * asz * dir, by = ty + uy * asz * dir;
    Out& b = pieces.Add("SOLID", dim.Layer(), dim.Color(), "ByBlock");
    b.G(100, "AcDbTrace");
    b.Pt(10, tx, ty);
    b.Pt(11, bx + nx * asz / 6, by + ny * asz / 6);
    b.Pt(12, bx - nx * asz / 6, by - ny * asz / 6);
    b.Pt(13, bx - nx * asz / 6, by - ny * asz / 6);
  };
  arrow(e1x, e1y, 1);
  arrow(e2x, e2y, -1);
  // The measured figure, standing on its foot above the dimension line.
  {
    Out& b = pieces.Add("MTEXT", dim.Layer(), dim.Color(), "ByBlock");
    const DimensionFigure figure = FigureOf(style, p1, p2, t);
    b.G(100, "AcDbMText");
    b.Pt(10, figure.foot.x, figure.foot.y);
    b.Num(40, figure.height);
    b.Num(41, 0);
    b.Int(71, 8);  // bottom centre
    b.Int(72, 1);
    b.MText(figure.text);
    b.Str(7, text_style_);
    b.Pt(11, std::cos(figure.angle), std::sin(figure.angle));
  }

  Out& before = pieces.BeforeName(dim);
  before.G(100, "AcDbDimension");
  Out& after = pieces.AfterName();
  after.Pt(10, e2x, e2y);
  after.Pt(11, t.x, t.y);
  after.Int(70, 1 | 32 | 128);  // aligned, block used by this dimension only, text placed by user
  after.Int(71, 5);
  after.Num(42, len);
  after.Str(3, style.name.empty() ? std::string("Standard") : style.name);
  after.G(100, "AcDbAlignedDimension");
  after.Pt(13, p1.x, p1.y, p1.z);
  after.Pt(14, p2.x, p2.y, p2.z);
  return pieces.Done();
}

void Writer::WriteTable(Out& o, const Table& table, const std::string& owner) {
  // Besides the table, its bytes depend on the text style of its cells.
  if (table_key_.empty()) {
    table_key_ = reuse_key_;
    PutPiece(table_key_, text_style_);
  }
  std::string& kept = detail::WrittenBytes(table);
  const std::size_t key_size = table_key_.size();
  if (kept.size() <= key_size || !kept.starts_with(table_key_)) {
    Keep(kept, table_key_, TablePieces(table));
  }
  WriteFromPieces(o, owner, "*U", "INSERT", std::string_view(kept).substr(key_size));
}

std::string Writer::TablePieces(const Table& table) {
  const double margin = kCellMargin;
  const TableLayout& laid = LayoutOf(table);
  const std::vector<double>& rows = laid.rows;
  const std::vector<double>& xs = laid.xs;
  std::vector<double> ys = {0};
  for (double h : rows) ys.push_back(ys.back() - h);

  Pieces pieces(*this);
  auto line = [&](double ax, double ay, double bx, double by) {
    Out& b = pieces.Add("LINE", "0", kColorByBlock, "ByBlock");
    b.G(100, "AcDbLine");
    b.Pt(10, ax, ay);
    b.Pt(11, bx, by);
  };
  for (double y : ys) line(0, y, xs.back(), y);
  line(0, 0, 0, ys.back());
  line(xs.back(), 0, xs.back(), ys.back());
  // Inner column lines below the title row.
  if (rows.size() > 1) {
    for (std::size_t c = 1; c + 1 < xs.size(); ++c) line(xs[c], ys[1], xs[c], ys.back());
  }
  for (int r = 0; r < table.Rows(); ++r) {
    for (int c = 0; c < table.Columns(); ++c) {
      const auto cell = static_cast<std::size_t>(r * table.Columns() + c);
      const std::string& text = laid.texts[cell];
      if (text.empty()) continue;
      const bool centred = r <= 1;
      const double left = xs[static_cast<std::size_t>(c)];
      const double right = r == 0 ? xs.back() : xs[static_cast<std::size_t>(c) + 1];
      const double mid_y =
          (ys[static_cast<std::size_t>(r)] + ys[static_cast<std::size_t>(r) + 1]) / 2;
      Out& b = pieces.Add("MTEXT", "0", kColorByBlock, "ByBlock");
      b.G(100, "AcDbMText");
      b.Pt(10, centred ? (left + right) / 2 : left + margin, mid_y);
      b.Num(40, table.GetCellTextHeight(r, c));
      b.Num(41, laid.widths[cell]);
      b.Int(71, centred ? 5 : 4);  // middle centre / middle left
      b.Int(72, 1);
      b.MText(text);
      b.Str(7, text_style_);
    }
  }

  Out& before = pieces.BeforeName(table);
  before.G(100, "AcDbBlockReference");
  Out& after = pieces.AfterName();
  after.Pt(10, table.InsertionPoint().x, table.InsertionPoint().y, table.InsertionPoint().z);
  return pieces.Done();
}

void Writer::WriteFromPieces(Out& o, const std::string& owner, const char* prefix,
                             const char* type, std::string_view pieces) {
  const std::string name = UniqueBlockName(prefix);
  const std::size_t count = TakeCount(pieces);
  const std::string_view before = TakePiece(pieces);
  const std::string_view after = TakePiece(pieces);
  WriteBlock(name, Point{}, 1, [&](Out& b, const std::string& br) {
    if (!b.on()) {  // a pass that only counts the handles
      next_ += count;
      return;
    }
    for (std::size_t i = 0; i < count; ++i) {
      const std::string_view inner_type = TakePiece(pieces);
      const std::string_view tail = TakePiece(pieces);
      Head(b, inner_type, NewHandle(), br);
      b.Append(tail);
    }
  });
  const std::uint64_t handle = NewHandle();
  if (!o.on()) return;
  Head(o, type, handle, owner);
  o.Append(before);
  o.Str(2, name);
  o.Append(after);
}

void Writer::AddExtents(const Entity& e, const Placement& at, int depth) {
  auto add = [&](double x, double y) {
    double ox = 0, oy = 0;
    at.Apply(x, y, ox, oy);
    extents_.Add(ox, oy);
  };
  switch (e.Kind()) {
    case EntityKind::kLightWeightPolyline: {
      const auto& p = static_cast<const LightWeightPolyline&>(e);
      const auto& xy = p.Coordinates();
      const std::size_t n = p.NumberOfVertices();
      for (std::size_t i = 0; i < n; ++i) {
        add(xy[2 * i], xy[2 * i + 1]);
        const double bulge = p.GetBulge(i);
        if (bulge != 0 && (i + 1 < n || p.Closed())) {
          const std::size_t j = (i + 1) % n;
          // The middle of the arc: the chord's middle moved out by the sagitta.
          const double dx = xy[2 * j] - xy[2 * i], dy = xy[2 * j + 1] - xy[2 * i + 1];
          add((xy[2 * i] + xy[2 * j]) / 2 + dy * bulge / 2,
              (xy[2 * i + 1] + xy[2 * j + 1]) / 2 - dx * bulge / 2);
        }
      }
      break;
    }
    case EntityKind::kLine: {
      const auto& l = static_cast<const Line&>(e);
      add(l.StartPoint().x, l.StartPoint().y);
      add(l.EndPoint().x, l.EndPoint().y);
      break;
    }
    case EntityKind::kText:
    case EntityKind::kMText: {
      const auto& t = static_cast<const TextBase&>(e);
      const Point p = t.InsertionPoint();
      double width = t.Height() * 0.8 * static_cast<double>(t.TextString().size());
      if (e.Kind() == EntityKind::kMText && static_cast<const MText&>(t).Width() > 0) {
        width = std::min(width, static_cast<const MText&>(t).Width());
      }
      add(p.x, p.y);
      add(p.x + width * std::cos(t.Rotation()), p.y + width * std::sin(t.Rotation()));
      break;
    }
    case EntityKind::kDimAligned: {
      const auto& d = static_cast<const DimAligned&>(e);
      add(d.ExtLine1Point().x, d.ExtLine1Point().y);
      add(d.ExtLine2Point().x, d.ExtLine2Point().y);
      add(d.TextPosition().x, d.TextPosition().y);
      break;
    }
    case EntityKind::kTable: {
      const auto& t = static_cast<const Table&>(e);
      double w = 0;
      for (int c = 0; c < t.Columns(); ++c) w += t.GetColumnWidth(c);
      double h = 0;
      for (double r : LayoutOf(t).rows) h += r;
      add(t.InsertionPoint().x, t.InsertionPoint().y);
      add(t.InsertionPoint().x + w, t.InsertionPoint().y - h);
      break;
    }
    case EntityKind::kPoint: {
      const auto& p = static_cast<const PointEntity&>(e);
      add(p.Coordinates().x, p.Coordinates().y);
      break;
    }
    case EntityKind::kBlockReference: {
      const auto& r = static_cast<const BlockReference&>(e);
      add(r.InsertionPoint().x, r.InsertionPoint().y);
      const Block* block = d_.Blocks().Find(r.Name());
      if (block == nullptr || depth >= 8) break;
      const double c = std::cos(r.Rotation()), s = std::sin(r.Rotation());
      // Block point q: insertion + R * S * (q - origin), then the outer placement.
      Placement inner;
      inner.a = c * r.XScaleFactor();
      inner.b = s * r.XScaleFactor();
      inner.c = -s * r.YScaleFactor();
      inner.d = c * r.YScaleFactor();
      inner.e = r.InsertionPoint().x - inner.a * block->Origin().x - inner.c * block->Origin().y;
      inner.f = r.InsertionPoint().y - inner.b * block->Origin().x - inner.d * block->Origin().y;
      Placement both;
      both.a = at.a * inner.a + at.c * inner.b;
      both.b = at.b * inner.a + at.d * inner.b;
      both.c = at.a * inner.c + at.c * inner.d;
      both.d = at.b * inner.c + at.d * inner.d;
      at.Apply(inner.e, inner.f, both.e, both.f);
      for (int k = 0; k < block->Count(); ++k) AddExtents(block->Item(k), both, depth + 1);
      break;
    }
    case EntityKind::kOther:
      break;
  }
}

Record Writer::PatchedHeader() {
  // name -> groups of its new value
  std::vector<std::pair<std::string, std::vector<Group>>> vars;
  auto put = [&](const std::string& name, std::vector<Group> groups) {
    vars.emplace_back(name, std::move(groups));
  };
  auto g = [this](int code, std::string value) { return NewGroup(code, std::move(value)); };
  for (const auto& [name, value] : d_.ChangedVariables()) {
    for (const VariableInfo& info : KnownVariables()) {
      if (name != info.name) continue;
      std::string text;
      if (info.text) {
        text = detail::EncodeText(value.ToText(), im_.encoding);
      } else if (info.whole_number) {
        text = std::to_string(static_cast<long long>(value.ToDouble()));
      } else {
        text = FormatNumber(value.ToDouble());
      }
      put("$" + name, {g(info.group_code, text)});
    }
  }
  put("$HANDSEED", {g(5, FormatHandle(handseed_))});
  if (extents_.valid) {
    put("$EXTMIN", {g(10, FormatNumber(extents_.min_x)), g(20, FormatNumber(extents_.min_y)),
                    g(30, FormatNumber(0))});
    put("$EXTMAX", {g(10, FormatNumber(extents_.max_x)), g(20, FormatNumber(extents_.max_y)),
                    g(30, FormatNumber(0))});
  }
  const Record& in = im_.records[im_.header];
  Record out;
  std::vector<bool> done(vars.size(), false);
  std::size_t skipping = kNone;
  for (const Group& grp : in.groups) {
    if (grp.code == 9) {
      skipping = kNone;
      for (std::size_t k = 0; k < vars.size(); ++k) {
        if (!done[k] && vars[k].first == grp.value) {
          out.groups.push_back(grp);
          for (const Group& v : vars[k].second) out.groups.push_back(v);
          done[k] = true;
          skipping = k;
          break;
        }
      }
      if (skipping != kNone) continue;
    } else if (skipping != kNone) {
      continue;
    }
    out.groups.push_back(grp);
  }
  for (std::size_t k = 0; k < vars.size(); ++k) {
    if (done[k]) continue;
    out.groups.push_back(g(9, vars[k].first));
    for (const Group& v : vars[k].second) out.groups.push_back(v);
  }
  return out;
}

void Writer::MakeAdditions(Out& blocks, Out& entities) {
  next_ = additions_from_;
  next_block_name_ = 0;
  blocks_ = &blocks;
  entities_ = &entities;
  PlanBlocks();
  PlanEntities();
  blocks_ = &off_;
  entities_ = &off_;
}

void Writer::Write(const Drain& drain) {
  PlanLayers();
  PlanLinetypes();
  additions_from_ = next_;
  // The pass without bytes: handles, block records, extents.
  block_records_ = &block_records_held_;
  measure_ = true;
  MakeAdditions(off_, off_);
  block_records_ = &off_;
  measure_ = false;
  handseed_ = next_;
  // What the file said its extents were covers the entities the model does not measure.
  if (im_.has_extents) {
    extents_.Add(im_.ext_min[0], im_.ext_min[1]);
    extents_.Add(im_.ext_max[0], im_.ext_max[1]);
  }
  // The view on the whole drawing.
  if (extents_.valid && im_.active_vport != kNone) {
    Record r = im_.records[im_.active_vport];
    double aspect = 1.5;
    for (const Group& grp : r.groups) {
      double v = 0;
      if (grp.code == 41 && detail::ParseNumber(grp.value, v) && v > 0.01 && v < 100) aspect = v;
    }
    const double w = extents_.max_x - extents_.min_x;
    const double h = extents_.max_y - extents_.min_y;
    const double height = std::max({h, w / aspect, 1e-6}) * 1.05;
    for (Group& grp : r.groups) {
      if (grp.code == 12) grp.value = Own(FormatNumber((extents_.min_x + extents_.max_x) / 2));
      if (grp.code == 22) grp.value = Own(FormatNumber((extents_.min_y + extents_.max_y) / 2));
      if (grp.code == 40) grp.value = Own(FormatNumber(height));
    }
    patched_[im_.active_vport] = std::move(r);
  }
  Emit(drain);
}

void Writer::Emit(const Drain& drain) {
  Out o(im_.eol, im_.encoding, /*on=*/true, &drain);
  std::map<std::size_t, const Out*> before;
  std::map<std::size_t, int> count_add;
  if (const auto* t = im_.Table("LAYER")) {
    before[t->end] = &layers_;
    count_add[t->begin] = new_layers_;
  }
  if (const auto* t = im_.Table("LTYPE")) {
    before[t->end] = &ltypes_;
    count_add[t->begin] = new_ltypes_;
  }
  if (const auto* t = im_.Table("BLOCK_RECORD")) {
    before[t->end] = &block_records_held_;
    count_add[t->begin] = new_block_records_;
  }
  const Record header = PatchedHeader();

  for (std::size_t i = 0; i < im_.records.size(); ++i) {
    if (i == im_.blocks_end) {
      MakeAdditions(o, off_);
    } else if (i == im_.entities_end) {
      MakeAdditions(off_, o);
    } else if (auto it = before.find(i); it != before.end()) {
      o.Append(it->second->View());
    }
    const Record* r = &im_.records[i];
    if (i == im_.header) r = &header;
    if (auto it = patched_.find(i); it != patched_.end()) r = &it->second;
    auto add = count_add.find(i);
    bool counted = add == count_add.end() || add->second == 0;
    for (const Group& grp : r->groups) {
      if (!counted && grp.code == 70) {
        long long n = 0;
        detail::ParseInteger(grp.value, n);
        o.Int(70, n + add->second);
        counted = true;
        continue;
      }
      o.Raw(grp);
    }
  }
  o.Flush();
}

}  // namespace

std::string WriteDxf(const Drawing& drawing) {
  std::string bytes;
  Writer(drawing).Write([&bytes](std::string_view piece) { bytes += piece; });
  return bytes;
}

bool RefusesWrites(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  return ::access(path.c_str(), W_OK) != 0 || (st.st_mode & 0222) == 0;
}

void SaveDxfFile(const Drawing& drawing, const std::filesystem::path& file) {
  // A drawing the user may not write stays as it is, even where the folder would let a rename
  // replace it; a read-only folder takes no drawing, not even from the superuser.
  auto refuse = [](const std::filesystem::path& p) {
    throw vb::VbError(vb::kPermissionDenied,
                      vb::ErrorDescription(vb::kPermissionDenied) + ": " + p.string());
  };
  struct stat st {};
  if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && RefusesWrites(file)) refuse(file);
  const std::filesystem::path folder =
      file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  if (RefusesWrites(folder)) refuse(folder);
  // Straight into the temporary file as it is made; the rename comes after the last byte.
  textfile::TextWriter out(file);
  Writer(drawing).Write([&out](std::string_view piece) { out.WriteRaw(piece); });
  out.Commit();
}

double CellTextWidth(const Table& table, int row, int column) {
  double cell = table.GetColumnWidth(column);
  if (row == 0) {
    cell = 0;
    for (int c = 0; c < table.Columns(); ++c) cell += table.GetColumnWidth(c);
  }
  return cell - 2 * kCellMargin;
}

double DrawnTableHeight(const Table& table) {
  double height = 0;
  for (double row : LayOutTable(table).rows) height += row;
  return height;
}

}  // namespace pontivo::cad
