/*
 * Keeps a drawing in memory and changes it through checked members. Layers, linetypes and blocks
 * sit in collections that own their items and look them up by name in any ASCII letter case;
 * Drawing joins these with the styles and system variables, and Document adds the file it is read
 * from and saved to. An add member of Block checks that the block may grow, then its arguments,
 * then takes the current style or text size from the system variables where the entity needs one,
 * and only then creates the entity and hands it to the block. Setters compare before they assign,
 * so that only a real change marks an item as changed.
 */
#include "cad/document.h"

#include <cmath>
#include <utility>

#include "cad/detail/names.h"
#include "cad/dxf.h"
#include "cad/errors.h"

namespace pontivo::cad {

using detail::CheckCoordinate;
using detail::CheckFinite;
using detail::EqualNoCase;

// ---- layers -------------------------------------------------------------------------------

void Layer::LayerOn(bool on) {
  // The comparison has to precede the assignment; turning on a layer that is on already leaves
  // changed_ as it was.
  if (on != on_) changed_ = true;
  on_ = on;
}

void Layer::Color(int color) {
  if (color < 1 || color > 255)
    RaiseInvalidProperty("Color", "colour number " + std::to_string(color));
  if (color != color_) changed_ = true;
  color_ = color;
}

void Layer::Linetype(std::string_view name) {
  // The name must be a linetype of this drawing. ByLayer and ByBlock are refused even if the table
  // has entries for them, since a layer has no layer or block to take its linetype from. The
  // table's own spelling is stored, so "dashed" becomes "DASHED" and does not count as a change
  // when the layer has that linetype already.
  const cad::Linetype* lt = drawing_->Linetypes().Find(name);
  if (lt == nullptr || EqualNoCase(name, "ByLayer") || EqualNoCase(name, "ByBlock")) {
    RaiseKeyNotFound("linetype", std::string(name));
  }
  if (lt->Name() != linetype_) changed_ = true;
  linetype_ = lt->Name();
}

Layer& Layers::Add(std::string_view name) {
  detail::CheckSymbolName("Layers.Add", name);
  // With "Walls" present, adding "WALLS" returns the existing layer with its spelling, colour and
  // state untouched.
  if (Layer* found = Find(name)) return *found;
  items_.push_back(std::unique_ptr<Layer>(new Layer(drawing_, std::string(name))));
  return *items_.back();
}

Layer& Layers::Item(int index) {
  // The test is made on the signed index: after the cast below, -1 would be a huge position.
  if (index < 0 || index >= Count()) RaiseInvalidArgument("Layers.Item", "index out of range");
  return *items_[static_cast<std::size_t>(index)];
}

const Layer& Layers::Item(int index) const {
  if (index < 0 || index >= Count()) RaiseInvalidArgument("Layers.Item", "index out of range");
  return *items_[static_cast<std::size_t>(index)];
}

Layer& Layers::Item(std::string_view name) {
  Layer* found = Find(name);
  if (found == nullptr) RaiseKeyNotFound("layer", std::string(name));
  return *found;
}

// Linear search in insertion order; absence is a null pointer here, and Item by name is the
// variant that raises.
Layer* Layers::Find(std::string_view name) noexcept {
  for (auto& l : items_) {
    if (EqualNoCase(l->Name(), name)) return l.get();
  }
  return nullptr;
}

const Layer* Layers::Find(std::string_view name) const noexcept {
  for (const auto& l : items_) {
    if (EqualNoCase(l->Name(), name)) return l.get();
  }
  return nullptr;
}

// ---- linetypes ----------------------------------------------------------------------------

namespace {

struct LinetypeDefinition {
  const char* name;
  const char* description;
  std::vector<double> pattern;
};

// The program's own linetypes for drawings in metres at $LTSCALE 1: short enough that an edge
// of 0.1 m still shows its pattern (DASHED: 40 mm dashes, 20 mm gaps; CENTER: 50 mm dash,
// 15 mm gap, 15 mm dash, 15 mm gap).
const std::vector<LinetypeDefinition>& Definitions() {
  // Built once, on the first call. Lengths are in metres, with gaps negative: one CENTER repeat is
  // 0.05 + 0.015 + 0.015 + 0.015 = 0.095 m, which just fits an edge of 0.1 m, and one DASHED
  // repeat is 0.06 m.
  static const std::vector<LinetypeDefinition> defs = {
      {"CENTER", "Center ____ _ ____ _ ____ _ ____", {0.05, -0.015, 0.015, -0.015}},
      {"DASHED", "Dashed __ __ __ __ __ __ __ __", {0.04, -0.02}},
  };
  return defs;
}

}  // namespace

Linetype& Linetypes::Item(int index) {
  if (index < 0 || index >= Count()) RaiseInvalidArgument("Linetypes.Item", "index out of range");
  return *items_[static_cast<std::size_t>(index)];
}

const Linetype& Linetypes::Item(int index) const {
  if (index < 0 || index >= Count()) RaiseInvalidArgument("Linetypes.Item", "index out of range");
  return *items_[static_cast<std::size_t>(index)];
}

const Linetype* Linetypes::Find(std::string_view name) const noexcept {
  for (const auto& l : items_) {
    if (EqualNoCase(l->Name(), name)) return l.get();
  }
  return nullptr;
}

void Linetypes::Load(std::string_view name, std::string_view /*file*/) {
  // Tested before the definitions, so a linetype the drawing already has raises the duplicate
  // error even when the program has no definition of that name.
  if (Find(name) != nullptr) throw vb::VbError(kErrDuplicateRecordName, kDuplicateRecordName);
  for (const auto& def : Definitions()) {
    if (EqualNoCase(def.name, name)) {
      // The definition's spelling is used, not the caller's: loading "center" creates "CENTER".
      items_.push_back(
          std::unique_ptr<Linetype>(new Linetype(def.name, def.description, def.pattern)));
      return;
    }
  }
  RaiseKeyNotFound("linetype definition", std::string(name));
}

void TextStyle::FontFile(std::string_view path) {
  // All checks run before the first assignment, so a refused path leaves the style and its
  // changed_ flag as they were. The control character loop casts to unsigned so that UTF-8 bytes
  // of 0x80 and above pass.
  detail::CheckTextValue("fontFile", path);
  for (char c : path) {
    if (static_cast<unsigned char>(c) < 0x20)
      RaiseInvalidProperty("fontFile", "a control character");
  }
  if (path.empty() || path.size() > 255) RaiseInvalidProperty("fontFile", "no file name");
  if (path != font_file_) changed_ = true;
  font_file_ = std::string(path);
}

// ---- blocks and their add members ---------------------------------------------------------

namespace {

// All three coordinates are checked, z included, even where an entity is drawn flat.
void CheckPoint(const char* member, const Point& p) {
  CheckCoordinate(member, p.x);
  CheckCoordinate(member, p.y);
  CheckCoordinate(member, p.z);
}

// The most vertices one polyline takes; far above any outline of the drawing.
constexpr std::size_t kMaxVertices = 100000;
constexpr int kMaxTableRows = 1000;
constexpr int kMaxTableColumns = 100;

}  // namespace

Entity& Block::Item(int index) {
  if (index < 0 || index >= Count()) RaiseInvalidArgument("Item", "index out of range");
  return *items_[static_cast<std::size_t>(index)];
}

const Entity& Block::Item(int index) const {
  if (index < 0 || index >= Count()) RaiseInvalidArgument("Item", "index out of range");
  return *items_[static_cast<std::size_t>(index)];
}

// A block read from the file takes no new entities, with the model space as the one exception;
// blocks made by Blocks::Add start with kept_ false and pass. Add members call this before looking
// at their arguments.
void Block::CheckAdd(const char* member) const {
  if (kept_ && !model_space_) {
    throw vb::VbError(kErrKeptEntity, std::string("The block ") + name_ +
                                          " was read from the drawing file and is kept as it "
                                          "stands (" +
                                          member + ")");
  }
}

template <class T>
T& Block::Adopt(std::unique_ptr<T> entity) {
  // The reference is taken before the move, which leaves the pointer empty. It stays good while
  // the block keeps the entity, because items_ stores pointers and its growth moves those, not the
  // entities.
  T& ref = *entity;
  items_.push_back(std::move(entity));
  return ref;
}

LightWeightPolyline& Block::AddLightWeightPolyline(std::span<const double> xy) {
  constexpr const char* kMember = "AddLightWeightPolyline";
  CheckAdd(kMember);
  // The span is flat: 4 numbers are two vertices, 5 are refused as odd, and the vertex limit of
  // 100000 allows 200000 numbers.
  if (xy.size() % 2 != 0) RaiseInvalidArgument(kMember, "an odd number of coordinates");
  if (xy.size() < 4) RaiseInvalidArgument(kMember, "fewer than two vertices");
  if (xy.size() / 2 > kMaxVertices) RaiseInvalidArgument(kMember, "too many vertices");
  for (double v : xy) CheckCoordinate(kMember, v);
  return Adopt(std::unique_ptr<LightWeightPolyline>(
      new LightWeightPolyline(drawing_, std::vector<double>(xy.begin(), xy.end()))));
}

Line& Block::AddLine(Point start, Point end) {
  CheckAdd("AddLine");
  CheckPoint("AddLine", start);
  CheckPoint("AddLine", end);
  return Adopt(std::unique_ptr<Line>(new Line(drawing_, start, end)));
}

namespace {

// Resolves the TEXTSTYLE variable to a style that exists. The variable can name one the drawing
// lacks, for instance through its default "Standard", and this raises then. The result has the
// style's own spelling, whatever case the variable holds.
std::string CurrentStyle(const Drawing& drawing, const char* member) {
  const std::string name = drawing.GetVariable("TEXTSTYLE").ToText();
  const TextStyle* style = drawing.FindTextStyle(name);
  if (style == nullptr) RaiseKeyNotFound("text style", name + " (" + member + ")");
  return style->Name();
}

void CheckHeight(const char* member, double height) {
  // Rejects NaN before the range test, in which each comparison with NaN would be false.
  CheckFinite(member, height);
  if (height <= 0 || height > detail::kMaxCoordinate)
    RaiseInvalidArgument(member, "height not above 0");
}

}  // namespace

Text& Block::AddText(std::string_view text, Point point, double height) {
  constexpr const char* kMember = "AddText";
  CheckAdd(kMember);
  detail::CheckTextValue(kMember, text);
  CheckPoint(kMember, point);
  CheckHeight(kMember, height);
  // Looked up before the entity is built, so a missing style raises while the block is still
  // unchanged.
  std::string style = CurrentStyle(*drawing_, kMember);
  return Adopt(std::unique_ptr<Text>(
      new Text(drawing_, std::string(text), point, height, std::move(style))));
}

MText& Block::AddMText(Point point, double width, std::string_view text) {
  constexpr const char* kMember = "AddMText";
  CheckAdd(kMember);
  CheckPoint(kMember, point);
  CheckFinite(kMember, width);
  // Unlike a text height, a width of exactly 0 is accepted.
  if (width < 0 || width > detail::kMaxCoordinate) RaiseInvalidArgument(kMember, "width below 0");
  detail::CheckTextValue(kMember, text);
  // The height is read once, at creation; setting TEXTSIZE later does not go back over existing
  // texts.
  const double height = drawing_->GetVariable("TEXTSIZE").ToDouble();
  std::string style = CurrentStyle(*drawing_, kMember);
  return Adopt(std::unique_ptr<MText>(
      new MText(drawing_, std::string(text), point, width, height, std::move(style))));
}

DimAligned& Block::AddDimAligned(Point p1, Point p2, Point text_point) {
  constexpr const char* kMember = "AddDimAligned";
  CheckAdd(kMember);
  CheckPoint(kMember, p1);
  CheckPoint(kMember, p2);
  CheckPoint(kMember, text_point);
  // Only the distance in x and y counts: points (0, 0, 0) and (0, 0, 5) are refused as the same,
  // because the dimension would have no direction in the plane.
  if (std::hypot(p2.x - p1.x, p2.y - p1.y) <= 1e-9) {
    RaiseInvalidArgument(kMember, "the two points are the same");
  }
  const std::string name = drawing_->GetVariable("DIMSTYLE").ToText();
  const DimStyle* style = drawing_->FindDimStyle(name);
  if (style == nullptr) RaiseKeyNotFound("dimension style", name);
  return Adopt(
      std::unique_ptr<DimAligned>(new DimAligned(drawing_, p1, p2, text_point, style->name)));
}

Table& Block::AddTable(Point point, int rows, int columns, double row_height, double column_width) {
  constexpr const char* kMember = "AddTable";
  CheckAdd(kMember);
  CheckPoint(kMember, point);
  if (rows < 1 || rows > kMaxTableRows) RaiseInvalidArgument(kMember, "row count out of range");
  if (columns < 1 || columns > kMaxTableColumns) {
    RaiseInvalidArgument(kMember, "column count out of range");
  }
  CheckFinite(kMember, row_height);
  CheckFinite(kMember, column_width);
  // Sizes are limited to 1e6, well below the limit for coordinates, and 0 is refused for both.
  if (row_height <= 0 || row_height > 1e6 || column_width <= 0 || column_width > 1e6) {
    RaiseInvalidArgument(kMember, "row height or column width not above 0");
  }
  const double text_height = drawing_->GetVariable("TEXTSIZE").ToDouble();
  return Adopt(std::unique_ptr<Table>(
      new Table(drawing_, point, rows, columns, row_height, column_width, text_height)));
}

PointEntity& Block::AddPoint(Point point) {
  CheckAdd("AddPoint");
  CheckPoint("AddPoint", point);
  return Adopt(std::unique_ptr<PointEntity>(new PointEntity(drawing_, point)));
}

BlockReference& Block::InsertBlock(Point point, std::string_view name, double x_scale,
                                   double y_scale, double z_scale, double rotation) {
  constexpr const char* kMember = "InsertBlock";
  CheckAdd(kMember);
  CheckPoint(kMember, point);
  // Negative factors pass, as mirroring needs them: -1 is accepted, while 0 would collapse the
  // block and is refused.
  for (double s : {x_scale, y_scale, z_scale}) {
    CheckFinite(kMember, s);
    if (s == 0 || std::fabs(s) > 1e6) RaiseInvalidArgument(kMember, "scale 0 or out of range");
  }
  CheckFinite(kMember, rotation);
  if (std::fabs(rotation) > 1e6) RaiseInvalidArgument(kMember, "rotation out of range");
  const Block* block = drawing_->Blocks().Find(name);
  // The model space and blocks whose name starts with "*" are reported as not found, just like a
  // name the drawing does not have, so they cannot be inserted by name.
  if (block == nullptr || block->IsModelSpace() || block->Anonymous() ||
      EqualNoCase(block->Name().substr(0, 6), "*Paper")) {
    RaiseKeyNotFound("block", std::string(name));
  }
  // Comparing addresses is enough, since Find returns the very object the collection owns.
  if (block == this) RaiseInvalidArgument(kMember, "a block cannot hold itself");
  return Adopt(std::unique_ptr<BlockReference>(new BlockReference(
      drawing_, block->Name(), point, Point{x_scale, y_scale, z_scale}, rotation)));
}

Block& Blocks::Item(int index) {
  if (index < 0 || index >= Count()) RaiseInvalidArgument("Blocks.Item", "index out of range");
  return *items_[static_cast<std::size_t>(index)];
}

const Block& Blocks::Item(int index) const {
  if (index < 0 || index >= Count()) RaiseInvalidArgument("Blocks.Item", "index out of range");
  return *items_[static_cast<std::size_t>(index)];
}

Block& Blocks::Item(std::string_view name) {
  Block* found = Find(name);
  if (found == nullptr) RaiseKeyNotFound("block", std::string(name));
  return *found;
}

Block* Blocks::Find(std::string_view name) noexcept {
  for (auto& b : items_) {
    if (EqualNoCase(b->Name(), name)) return b.get();
  }
  return nullptr;
}

const Block* Blocks::Find(std::string_view name) const noexcept {
  for (const auto& b : items_) {
    if (EqualNoCase(b->Name(), name)) return b.get();
  }
  return nullptr;
}

Block& Blocks::Add(Point origin, std::string_view name) {
  detail::CheckSymbolName("Blocks.Add", name);
  CheckPoint("Blocks.Add", origin);
  // A taken name raises here, in contrast to Layers::Add, which returns the existing item. The
  // comparison ignores case, so "Door" blocks "DOOR".
  if (Find(name) != nullptr) throw vb::VbError(kErrDuplicateRecordName, kDuplicateRecordName);
  items_.push_back(std::unique_ptr<Block>(new Block(drawing_, std::string(name), origin, false)));
  return *items_.back();
}

// ---- system variables ---------------------------------------------------------------------

const std::vector<VariableInfo>& KnownVariables() {
  // Each entry gives name, group code, text flag and whole-number flag. The list lives as long as
  // the program, so the pointers FindVariable returns into it stay valid. A new text variable also
  // needs its own branch in SetVariable, whose last branch treats the value as a linetype name.
  static const std::vector<VariableInfo> vars = {
      {"PDMODE", 70, false, true},      {"PDSIZE", 40, false, false},
      {"TEXTSIZE", 40, false, false},   {"LTSCALE", 40, false, false},
      {"CELTSCALE", 40, false, false},  {"DIMSCALE", 40, false, false},
      {"PLINEWID", 40, false, false},   {"INSUNITS", 70, false, true},
      {"MEASUREMENT", 70, false, true}, {"LUNITS", 70, false, true},
      {"LUPREC", 70, false, true},      {"CECOLOR", 62, false, true},
      {"CLAYER", 8, true, false},       {"TEXTSTYLE", 7, true, false},
      {"DIMSTYLE", 2, true, false},     {"CELTYPE", 6, true, false},
  };
  return vars;
}

namespace {

const VariableInfo* FindVariable(std::string_view name) {
  for (const auto& v : KnownVariables()) {
    if (EqualNoCase(v.name, name)) return &v;
  }
  return nullptr;
}

// What a drawing without the variable behaves as.
vb::Variant DefaultValue(const VariableInfo& info) {
  // Made a std::string so that the tests below compare characters, not addresses.
  const std::string name = info.name;
  if (name == "TEXTSIZE") return 0.2;
  if (name == "LTSCALE" || name == "CELTSCALE" || name == "DIMSCALE") return 1.0;
  if (name == "CECOLOR") return 256;
  if (name == "CLAYER") return std::string("0");
  if (name == "TEXTSTYLE" || name == "DIMSTYLE") return std::string("Standard");
  if (name == "CELTYPE") return std::string("ByLayer");
  if (name == "INSUNITS") return 6;
  if (name == "MEASUREMENT") return 1;
  if (name == "LUNITS") return 2;
  if (name == "LUPREC") return 4;
  // Reached by variables without a default of their own: PDMODE gives the whole number 0, PDSIZE
  // and PLINEWID give 0.0, so the value keeps the kind its entry declares.
  if (info.whole_number) return 0;
  return 0.0;
}

}  // namespace

// Both collections keep this drawing's address and pass it on to the items they create, so a
// Drawing must stay where it was built.
Drawing::Drawing() : layers_(this), blocks_(this) {}
Drawing::~Drawing() = default;

// Found by its flag, not by its name. A drawing without a model space raises "object variable not
// set" rather than returning a null.
Block& Drawing::ModelSpace() {
  for (auto& b : blocks_.items_) {
    if (b->IsModelSpace()) return *b;
  }
  throw vb::VbError(vb::kObjectVariableNotSet);
}

const Block& Drawing::ModelSpace() const {
  for (const auto& b : blocks_.items_) {
    if (b->IsModelSpace()) return *b;
  }
  throw vb::VbError(vb::kObjectVariableNotSet);
}

vb::Variant Drawing::GetVariable(std::string_view name) const {
  if (EqualNoCase(name, "SDI")) return 0;
  const VariableInfo* info = FindVariable(name);
  if (info == nullptr)
    RaiseInvalidArgument("GetVariable", "unknown system variable " + std::string(name));
  // Values set by the program come before those read from the file, so the latest setting wins; a
  // variable in neither list falls through to its default.
  for (const auto* list : {&changed_, &variables_}) {
    for (const auto& [n, v] : *list) {
      if (n == info->name) return v;
    }
  }
  return DefaultValue(*info);
}

// Turns the value into its checked, stored form first and touches changed_ only at the end, so a
// refused value leaves the earlier one in force. The values read from the file stay in variables_
// and are merely hidden by the new entry.
void Drawing::SetVariable(std::string_view name, const vb::Variant& value) {
  constexpr const char* kMember = "SetVariable";
  // One document per window: single- or multi-document mode makes no difference here.
  if (EqualNoCase(name, "SDI")) {
    // The value is checked although it is then dropped; GetVariable goes on returning 0 for SDI.
    const double v = value.ToDouble();
    if (v != 0 && v != 1) RaiseInvalidArgument(kMember, "SDI takes 0 or 1");
    return;
  }
  const VariableInfo* info = FindVariable(name);
  if (info == nullptr)
    RaiseInvalidArgument(kMember, "unknown system variable " + std::string(name));
  const std::string var = info->name;
  vb::Variant stored;
  if (info->text) {
    const std::string text = value.ToText();
    // Holds the spelling of the item found, not the caller's, so setting CLAYER to "walls" stores
    // "Walls" if the layer is named so.
    std::string canonical;
    if (var == "CLAYER") {
      const Layer* l = layers_.Find(text);
      if (l == nullptr) RaiseKeyNotFound("layer", text);
      canonical = l->Name();
    } else if (var == "TEXTSTYLE") {
      const TextStyle* s = FindTextStyle(text);
      if (s == nullptr) RaiseKeyNotFound("text style", text);
      canonical = s->Name();
    } else if (var == "DIMSTYLE") {
      const DimStyle* s = FindDimStyle(text);
      if (s == nullptr) RaiseKeyNotFound("dimension style", text);
      canonical = s->name;
    } else {  // CELTYPE
      // Both words are accepted without a table entry and stored in this fixed spelling; other
      // names must be linetypes of the drawing.
      if (EqualNoCase(text, "ByLayer") || EqualNoCase(text, "ByBlock")) {
        canonical = EqualNoCase(text, "ByLayer") ? "ByLayer" : "ByBlock";
      } else {
        const Linetype* l = linetypes_.Find(text);
        if (l == nullptr) RaiseKeyNotFound("linetype", text);
        canonical = l->Name();
      }
    }
    stored = canonical;
  } else {
    const double v = value.ToDouble();
    CheckFinite(kMember, v);
    if (info->whole_number) {
      // The range is that of a signed 16-bit integer. 2.5 fails because its floor is 2, and
      // testing the range here keeps the cast to an integer below well defined.
      if (v != std::floor(v) || v < -32768 || v > 32767) {
        RaiseInvalidArgument(kMember, var + " takes a whole number");
      }
      // Wider than a layer's 1 to 255: 0 and 256 are allowed as well, and 256 is the default.
      if (var == "CECOLOR" && (v < 0 || v > 256)) RaiseInvalidArgument(kMember, "colour number");
      stored = static_cast<std::int32_t>(v);
    } else {
      if (std::fabs(v) > 1e12) RaiseInvalidArgument(kMember, var + " out of range");
      // Sizes and scales among the variables must be positive; PDSIZE and PLINEWID are not in this
      // list and may be 0 or negative.
      if ((var == "TEXTSIZE" || var == "LTSCALE" || var == "CELTSCALE" || var == "DIMSCALE") &&
          v <= 0) {
        RaiseInvalidArgument(kMember, var + " must be above 0");
      }
      stored = v;
    }
  }
  // An entry is overwritten in place, so a variable occurs at most once in changed_ and keeps the
  // position of its first setting.
  for (auto& [n, v] : changed_) {
    if (n == var) {
      v = stored;
      return;
    }
  }
  changed_.emplace_back(var, stored);
}

// A CLAYER that names no layer of the drawing gives "0" instead of an error, unlike the current
// text style, where a missing name raises.
std::string Drawing::CurrentLayer() const {
  const std::string name = GetVariable("CLAYER").ToText();
  const Layer* l = layers_.Find(name);
  return l != nullptr ? l->Name() : std::string("0");
}

const TextStyle* Drawing::FindTextStyle(std::string_view name) const noexcept {
  for (const auto& s : text_styles_) {
    if (EqualNoCase(s->Name(), name)) return s.get();
  }
  return nullptr;
}

TextStyle* Drawing::FindTextStyle(std::string_view name) noexcept {
  for (auto& s : text_styles_) {
    if (EqualNoCase(s->Name(), name)) return s.get();
  }
  return nullptr;
}

// The styles are stored by value, so the pointer is good only until dim_styles_ is next changed.
const DimStyle* Drawing::FindDimStyle(std::string_view name) const noexcept {
  for (const auto& s : dim_styles_) {
    if (EqualNoCase(s.name, name)) return &s;
  }
  return nullptr;
}

// ---- document -----------------------------------------------------------------------------

Document::Document() : drawing_(NewDrawing()) {}
Document::Document(const std::filesystem::path& file) : drawing_(ReadDxfFile(file)), file_(file) {}
Document::~Document() = default;
// The drawing itself stays at its address, so the back pointers of its layers and blocks remain
// valid. The document moved from has no drawing left, and members that reach it must not be called
// until another document is assigned to it.
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;

void Document::Open(const std::filesystem::path& file) {
  // Read into a local first: if reading raises, neither drawing_ nor file_ has changed. On success
  // the old drawing is destroyed, and references to its layers, blocks and entities, an
  // EntitySlot's pointer included, dangle from then on.
  std::unique_ptr<Drawing> read = ReadDxfFile(file);
  drawing_ = std::move(read);
  file_ = file;
}

void Document::Save() {
  if (file_.empty()) {
    throw vb::VbError(kErrNoFileName, "The drawing has no file name yet (Save)");
  }
  SaveDxfFile(*drawing_, file_);
}

void Document::SaveAs(const std::filesystem::path& file) {
  // The new name is taken over only after the write succeeded; after a failure, Save still goes to
  // the earlier file.
  SaveDxfFile(*drawing_, file);
  file_ = file;
}

// Both this and Name give an empty string while the document has no file.
std::string Document::path() const { return file_.parent_path().string(); }
std::string Document::Name() const { return file_.filename().string(); }

// CurrentLayer may fall back to "0", and Item raises "Key not found" if the drawing has no such
// layer either.
Layer& Document::ActiveLayer() { return Layers().Item(drawing_->CurrentLayer()); }

// Only the name is used, so the layer is looked up again in this document's drawing and raises if
// it has none of that name.
void Document::ActiveLayer(const Layer& layer) { SetVariable("CLAYER", layer.Name()); }

// Hands out the style for changing, so setting its font file affects the drawing's style itself,
// not a copy.
TextStyle& Document::ActiveTextStyle() {
  const std::string name = GetVariable("TEXTSTYLE").ToText();
  TextStyle* style = drawing_->FindTextStyle(name);
  if (style == nullptr) RaiseKeyNotFound("text style", name);
  return *style;
}

}  // namespace pontivo::cad
