#pragma once
// The drawing document: an in-process stand-in for the CAD program the drawing code talks to.
// It offers the members the drawing code calls (layers, linetypes, text styles, model space and
// its add members, blocks, system variables, Save) and keeps the drawing in memory; the DXF
// reader and writer (dxf.h) turn it into a file and back.
//
// A document read from a file keeps everything it does not interpret (entities, objects,
// blocks, table entries, extended data, layouts) and writes it back as it was read; what the
// program adds is written after it with new handles.
//
// Failures raise vb::VbError (errors.h). Every add member checks its arguments before it
// creates anything: a failed creation leaves no entity behind.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cad/entities.h"
#include "platform/vb/error.h"
#include "platform/vb/variant.h"

namespace pontivo::cad {

namespace detail {
struct DxfImage;
}

class Drawing;
class Document;

class Layer {
 public:
  const std::string& Name() const noexcept { return name_; }
  bool LayerOn() const noexcept { return on_; }
  void LayerOn(bool on);
  // 1..255.
  int Color() const noexcept { return color_; }
  void Color(int color);
  const std::string& Linetype() const noexcept { return linetype_; }
  void Linetype(std::string_view name);
  bool Freeze() const noexcept { return frozen_; }
  bool Lock() const noexcept { return locked_; }
  bool Kept() const noexcept { return record_ != kNew; }
  // Changed since it was read (the writer then rewrites its colour and linetype).
  bool Changed() const noexcept { return changed_; }

  static constexpr std::size_t kNew = static_cast<std::size_t>(-1);
  // Index of its entry among the file's layer entries, kNew for a layer added here.
  std::size_t Record() const noexcept { return record_; }

 private:
  friend class Layers;
  friend class DrawingBuilder;
  explicit Layer(Drawing* drawing, std::string name) : drawing_(drawing), name_(std::move(name)) {}
  Drawing* drawing_;
  std::string name_;
  bool on_ = true;
  int color_ = 7;
  std::string linetype_ = "Continuous";
  bool frozen_ = false;
  bool locked_ = false;
  bool changed_ = false;
  std::size_t record_ = kNew;
};

// The rule for the name of a layer or block, as a DXF file may hold it.
inline constexpr const char* kSymbolNameRule =
    "1 to 255 characters, none of them < > / \\ \" : ; ? * | = ` or a control character";

// What keeps `name` from naming a layer or block ("an empty name", "a name with the character
// not allowed in names", ...); empty when it may.
std::string SymbolNameFault(std::string_view name);

class Layers {
 public:
  // The layer of that name (any letter case): the existing one when there is one, else a new
  // layer (colour 7, "Continuous", on).
  Layer& Add(std::string_view name);
  int Count() const noexcept { return static_cast<int>(items_.size()); }
  // From 0; raises for an index out of range.
  Layer& Item(int index);
  const Layer& Item(int index) const;
  // By name, any letter case; raises "Key not found" when absent.
  Layer& Item(std::string_view name);
  Layer* Find(std::string_view name) noexcept;
  const Layer* Find(std::string_view name) const noexcept;

 private:
  friend class Drawing;
  friend class DrawingBuilder;
  explicit Layers(Drawing* drawing) : drawing_(drawing) {}
  Drawing* drawing_;
  std::vector<std::unique_ptr<Layer>> items_;
};

class Linetype {
 public:
  const std::string& Name() const noexcept { return name_; }
  const std::string& Description() const noexcept { return description_; }
  // Dash lengths in drawing units: positive drawn, negative gap, 0 a dot.
  const std::vector<double>& Pattern() const noexcept { return pattern_; }
  bool Kept() const noexcept { return kept_; }

 private:
  friend class Linetypes;
  friend class DrawingBuilder;
  Linetype(std::string name, std::string description, std::vector<double> pattern)
      : name_(std::move(name)),
        description_(std::move(description)),
        pattern_(std::move(pattern)) {}
  std::string name_;
  std::string description_;
  std::vector<double> pattern_;
  bool kept_ = false;
};

class Linetypes {
 public:
  int Count() const noexcept { return static_cast<int>(items_.size()); }
  Linetype& Item(int index);
  const Linetype& Item(int index) const;
  const Linetype* Find(std::string_view name) const noexcept;
  // Defines the linetype in the drawing. "CENTER" and "DASHED" are defined by the program
  // itself, for drawings in metres; file is accepted for the caller's sake but no file is read.
  // Raises "Duplicate record name" when the drawing has the linetype already and "Key not
  // found" for a name the program does not define.
  void Load(std::string_view name, std::string_view file);

 private:
  friend class Drawing;
  friend class DrawingBuilder;
  std::vector<std::unique_ptr<Linetype>> items_;
};

class TextStyle {
 public:
  const std::string& Name() const noexcept { return name_; }
  // The style's font file (a path or a file name).
  const std::string& FontFile() const noexcept { return font_file_; }
  void FontFile(std::string_view path);
  bool Changed() const noexcept { return changed_; }

 private:
  friend class DrawingBuilder;
  TextStyle(std::string name, std::string font_file)
      : name_(std::move(name)), font_file_(std::move(font_file)) {}
  std::string name_;
  std::string font_file_;
  bool changed_ = false;
  std::size_t record_ = 0;
};

// The settings of a dimension style that the dimension blocks are made from.
struct DimStyle {
  std::string name;
  double arrow_size = 0.1;         // DIMASZ
  double extension_offset = 0.05;  // DIMEXO
  double extension_extend = 0.1;   // DIMEXE
  double text_height = 0.15;       // DIMTXT
  double text_gap = 0.05;          // DIMGAP
  double linear_factor = 1000;     // DIMLFAC: metres shown as millimetres
  int decimals = 0;                // DIMDEC
  int zero_suppression = 8;        // DIMZIN (8: no trailing zeros)
  double scale = 1;                // DIMSCALE
};

// A block: a named group of entities, and the model space (the block "*Model_Space").
class Block {
 public:
  const std::string& Name() const noexcept { return name_; }
  Point Origin() const noexcept { return origin_; }
  bool IsModelSpace() const noexcept { return model_space_; }
  // A block read from the file: its entities are kept as they are; only the model space
  // takes new entities then.
  bool Kept() const noexcept { return kept_; }
  bool Anonymous() const noexcept { return !name_.empty() && name_[0] == '*'; }

  int Count() const noexcept { return static_cast<int>(items_.size()); }
  Entity& Item(int index);
  const Entity& Item(int index) const;

  // Open polyline through the flat list x0, y0, x1, y1, ... (at least two vertices). Takes a
  // vector, an array or any other run of doubles.
  LightWeightPolyline& AddLightWeightPolyline(std::span<const double> xy);
  LightWeightPolyline& AddLightWeightPolyline(const std::vector<double>& xy) {
    return AddLightWeightPolyline(std::span<const double>(xy));
  }
  Line& AddLine(Point start, Point end);
  // One-line text of that height at the point, in the current text style.
  Text& AddText(std::string_view text, Point point, double height);
  // Paragraph text of that width at the point (its upper left corner), height $TEXTSIZE.
  MText& AddMText(Point point, double width, std::string_view text);
  // Aligned dimension from p1 to p2 with the dimension line through text_point, in the current
  // dimension style.
  DimAligned& AddDimAligned(Point p1, Point p2, Point text_point);
  // Table with its upper left corner at point.
  Table& AddTable(Point point, int rows, int columns, double row_height, double column_width);
  PointEntity& AddPoint(Point point);
  // Reference to a block of the drawing; raises "Key not found" when there is none of that
  // name. Rotation in radians.
  BlockReference& InsertBlock(Point point, std::string_view name, double x_scale, double y_scale,
                              double z_scale, double rotation);

 private:
  friend class Blocks;
  friend class Drawing;
  friend class DrawingBuilder;
  Block(Drawing* drawing, std::string name, Point origin, bool model_space)
      : drawing_(drawing), name_(std::move(name)), origin_(origin), model_space_(model_space) {}
  template <class T>
  T& Adopt(std::unique_ptr<T> entity);
  void CheckAdd(const char* member) const;
  Drawing* drawing_;
  std::string name_;
  Point origin_;
  bool model_space_;
  bool kept_ = false;
  std::vector<std::unique_ptr<Entity>> items_;
};

class Blocks {
 public:
  int Count() const noexcept { return static_cast<int>(items_.size()); }
  Block& Item(int index);
  const Block& Item(int index) const;
  // By name, any letter case; raises "Key not found" when absent.
  Block& Item(std::string_view name);
  Block* Find(std::string_view name) noexcept;
  const Block* Find(std::string_view name) const noexcept;
  // A new, empty block with its base point at origin; raises "Duplicate record name" when the
  // drawing has a block of that name.
  Block& Add(Point origin, std::string_view name);

 private:
  friend class Drawing;
  friend class DrawingBuilder;
  explicit Blocks(Drawing* drawing) : drawing_(drawing) {}
  Drawing* drawing_;
  std::vector<std::unique_ptr<Block>> items_;
};

// One system variable the document knows.
struct VariableInfo {
  const char* name;   // without "$"
  int group_code;     // its DXF group code
  bool text;          // a text value (else a number)
  bool whole_number;  // a number without fraction
};
// The system variables the document reads and sets, and "SDI" (accepted, no effect).
const std::vector<VariableInfo>& KnownVariables();

// The content of a document: everything but its file name.
class Drawing {
 public:
  Drawing();
  ~Drawing();
  Drawing(const Drawing&) = delete;
  Drawing& operator=(const Drawing&) = delete;

  cad::Layers& Layers() noexcept { return layers_; }
  const cad::Layers& Layers() const noexcept { return layers_; }
  cad::Linetypes& Linetypes() noexcept { return linetypes_; }
  const cad::Linetypes& Linetypes() const noexcept { return linetypes_; }
  std::vector<std::unique_ptr<TextStyle>>& TextStyles() noexcept { return text_styles_; }
  const std::vector<std::unique_ptr<TextStyle>>& TextStyles() const noexcept {
    return text_styles_;
  }
  const std::vector<DimStyle>& DimStyles() const noexcept { return dim_styles_; }
  cad::Blocks& Blocks() noexcept { return blocks_; }
  const cad::Blocks& Blocks() const noexcept { return blocks_; }
  Block& ModelSpace();
  const Block& ModelSpace() const;

  // Variables by name without "$", any letter case.
  vb::Variant GetVariable(std::string_view name) const;
  void SetVariable(std::string_view name, const vb::Variant& value);
  // The variables set since the file was read, by upper-case name.
  const std::vector<std::pair<std::string, vb::Variant>>& ChangedVariables() const noexcept {
    return changed_;
  }

  // Names of the current layer, text style and dimension style ($CLAYER, $TEXTSTYLE,
  // $DIMSTYLE).
  std::string CurrentLayer() const;
  const TextStyle* FindTextStyle(std::string_view name) const noexcept;
  TextStyle* FindTextStyle(std::string_view name) noexcept;
  const DimStyle* FindDimStyle(std::string_view name) const noexcept;

  const detail::DxfImage* Image() const noexcept { return image_.get(); }

 private:
  friend class DrawingBuilder;
  cad::Layers layers_;
  cad::Linetypes linetypes_;
  std::vector<std::unique_ptr<TextStyle>> text_styles_;
  std::vector<DimStyle> dim_styles_;
  cad::Blocks blocks_;
  std::vector<std::pair<std::string, vb::Variant>> variables_;  // as read, by upper-case name
  std::vector<std::pair<std::string, vb::Variant>> changed_;
  std::shared_ptr<const detail::DxfImage> image_;
};

// The document the drawing code works on.
class Document {
 public:
  // A new, empty drawing in metres (layer "0", the standard linetypes, text style and
  // dimension style "Standard"); no file name yet.
  Document();
  // The drawing of a DXF file; raises "Filer error" when it cannot be read.
  explicit Document(const std::filesystem::path& file);
  ~Document();
  Document(Document&&) noexcept;
  Document& operator=(Document&&) noexcept;

  // Replaces the drawing by that of the file; on failure ("Filer error") the document stays as
  // it was.
  void Open(const std::filesystem::path& file);
  // Writes the drawing to its own file: a temporary file in the same folder, renamed over the
  // file once complete. A file the user may not write is not replaced; on any failure the
  // earlier file stays as it was. Raises vb::VbError (70 permission denied, 76 path not
  // found, ...).
  void Save();
  // Saves under another name, which becomes the document's file.
  void SaveAs(const std::filesystem::path& file);
  // The display is built when the drawing is written: nothing to do.
  void Regen(bool) const noexcept {}

  // The folder of the drawing file (without a trailing separator) and the file name.
  std::string path() const;
  std::string Name() const;
  const std::filesystem::path& FullName() const noexcept { return file_; }

  Block& ModelSpace() { return drawing_->ModelSpace(); }
  cad::Layers& Layers() noexcept { return drawing_->Layers(); }
  cad::Linetypes& Linetypes() noexcept { return drawing_->Linetypes(); }
  cad::Blocks& Blocks() noexcept { return drawing_->Blocks(); }
  Layer& ActiveLayer();
  void ActiveLayer(const Layer& layer);
  TextStyle& ActiveTextStyle();
  vb::Variant GetVariable(std::string_view name) const { return drawing_->GetVariable(name); }
  void SetVariable(std::string_view name, const vb::Variant& value) {
    drawing_->SetVariable(name, value);
  }

  Drawing& Content() noexcept { return *drawing_; }
  const Drawing& Content() const noexcept { return *drawing_; }

 private:
  std::unique_ptr<Drawing> drawing_;
  std::filesystem::path file_;
};

// The CAD application as the drawing code sees it: one document, always there.
class Application {
 public:
  Document& ActiveDocument() noexcept { return document_; }
  bool Visible() const noexcept { return visible_; }
  void Visible(bool visible) noexcept { visible_ = visible; }
  // The version read as a number by the connection code.
  std::string Version() const { return "15.0"; }

 private:
  Document document_;
  bool visible_ = false;
};

// The last entity created, for the drawing code's property writes after a creation. Create
// empties the slot before it runs the creation, so that when the creation fails the property
// writes that follow find no entity (and fail in turn) instead of landing on the entity
// created before.
template <class T>
class EntitySlot {
 public:
  template <class Make>
  T& Create(Make&& create) {
    entity_ = nullptr;
    T& made = create();
    entity_ = &made;
    return made;
  }
  void Clear() noexcept { entity_ = nullptr; }
  T* get() const noexcept { return entity_; }
  explicit operator bool() const noexcept { return entity_ != nullptr; }
  // Raises 91 (object variable not set) when the slot is empty.
  T* operator->() const {
    if (entity_ == nullptr) throw vb::VbError(vb::kObjectVariableNotSet);
    return entity_;
  }

 private:
  T* entity_ = nullptr;
};

}  // namespace pontivo::cad
