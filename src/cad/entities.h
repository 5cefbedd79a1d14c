#pragma once
// The entities of a drawing: plain objects in drawing units (metres), angles in radians, colours
// as colour numbers (0 by block, 1..255, 256 by layer). Member names are those the drawing code
// calls: a property is read by its name without argument and set by its name with one.
//
// An entity read from a drawing file is "kept": its properties can be read, it is written back
// exactly as it was read, and setting a property on it raises an error instead of being lost.
// The entities the program adds are written from these objects by the DXF writer.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pontivo::cad {

class Drawing;
class Entity;

namespace detail {
// Room the DXF writer keeps in each entity for the bytes it last made of it, so that the next
// save can reuse them: empty until the entity is first written and again after any change to it.
// What the bytes hold is the writer's own business.
std::string& WrittenBytes(const Entity& entity) noexcept;
}  // namespace detail

struct Point {
  double x = 0;
  double y = 0;
  double z = 0;
  bool operator==(const Point&) const = default;
};

inline constexpr int kColorByBlock = 0;
inline constexpr int kColorByLayer = 256;

enum class EntityKind {
  kLightWeightPolyline,
  kLine,
  kText,
  kMText,
  kDimAligned,
  kTable,
  kPoint,
  kBlockReference,
  kOther,  // a kept entity of a kind the model does not interpret
};

class Entity {
 public:
  virtual ~Entity() = default;
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;

  EntityKind Kind() const noexcept { return kind_; }
  // The DXF type: "LWPOLYLINE", "TEXT", ... (a table is written as "INSERT" of its block).
  const std::string& DxfName() const noexcept { return dxf_name_; }
  // True for an entity read from the drawing file (read-only, written back as it was).
  bool Kept() const noexcept { return kept_; }

  const std::string& Layer() const noexcept { return layer_; }
  void Layer(std::string_view name);
  int Color() const noexcept { return color_; }
  void Color(int color);
  const std::string& Linetype() const noexcept { return linetype_; }
  void Linetype(std::string_view name);
  // The display is built when the drawing is written: nothing to do.
  void Update() const noexcept {}
  // Moves the entity by the displacement from `from` to `to` (in the plane; z is kept).
  // Raises for a kept entity.
  void Move(Point from, Point to);

 protected:
  Entity(Drawing* drawing, EntityKind kind, std::string dxf_name);
  // Shifts every point of the entity by (dx, dy).
  virtual void Shift(double dx, double dy) = 0;
  // Raises for a kept entity; member names the property for the message. Every change to an
  // entity after it was made goes through here, which drops the bytes the writer kept of it.
  void CheckWritable(const char* member) const;

 private:
  friend class DrawingBuilder;
  friend std::string& detail::WrittenBytes(const Entity& entity) noexcept;
  Drawing* drawing_;
  EntityKind kind_;
  std::string dxf_name_;
  bool kept_ = false;
  std::string layer_ = "0";
  int color_ = kColorByLayer;
  std::string linetype_ = "ByLayer";
  mutable std::string written_;
};

class LightWeightPolyline : public Entity {
 public:
  // Flat x0, y0, x1, y1, ...
  const std::vector<double>& Coordinates() const noexcept { return xy_; }
  std::size_t NumberOfVertices() const noexcept { return xy_.size() / 2; }
  Point Coordinate(std::size_t index) const;
  double GetBulge(std::size_t index) const;
  // The bulge of the segment that starts at vertex index: tan(angle / 4), positive
  // counter-clockwise; 0 is a straight segment.
  void SetBulge(std::size_t index, double bulge);
  bool Closed() const noexcept { return closed_; }
  void Closed(bool closed);

 protected:
  void Shift(double dx, double dy) override;

 private:
  friend class Block;
  friend class DrawingBuilder;
  LightWeightPolyline(Drawing* drawing, std::vector<double> xy);
  std::vector<double> xy_;
  std::vector<double> bulges_;
  bool closed_ = false;
};

class Line : public Entity {
 public:
  Point StartPoint() const noexcept { return start_; }
  Point EndPoint() const noexcept { return end_; }

 protected:
  void Shift(double dx, double dy) override;

 private:
  friend class Block;
  friend class DrawingBuilder;
  Line(Drawing* drawing, Point start, Point end);
  Point start_;
  Point end_;
};

// What one-line and paragraph texts share, so that the last text of either kind can take the
// property writes of the drawing code.
class TextBase : public Entity {
 public:
  // The text as given (for a paragraph text: literal characters, line breaks as "\n").
  const std::string& TextString() const noexcept { return text_; }
  Point InsertionPoint() const noexcept { return point_; }
  double Height() const noexcept { return height_; }
  void Height(double height);
  // Radians, counter-clockwise about the insertion point.
  double Rotation() const noexcept { return rotation_; }
  void Rotation(double radians);
  const std::string& StyleName() const noexcept { return style_; }
  // Width factor of a one-line text; a paragraph text has none.
  virtual double ScaleFactor() const;
  virtual void ScaleFactor(double factor);

 protected:
  void Shift(double dx, double dy) override;
  TextBase(Drawing* drawing, EntityKind kind, std::string dxf_name, std::string text, Point point,
           double height, std::string style);

 private:
  friend class DrawingBuilder;
  std::string text_;
  Point point_;
  double height_;
  double rotation_ = 0;
  std::string style_;
};

class Text : public TextBase {
 public:
  double ScaleFactor() const override { return scale_factor_; }
  void ScaleFactor(double factor) override;

 private:
  friend class Block;
  friend class DrawingBuilder;
  Text(Drawing* drawing, std::string text, Point point, double height, std::string style);
  double scale_factor_ = 1;
};

class MText : public TextBase {
 public:
  // Width of the paragraph; the text wraps at it (0: no wrapping).
  double Width() const noexcept { return width_; }
  void Width(double width);

 private:
  friend class Block;
  friend class DrawingBuilder;
  MText(Drawing* drawing, std::string text, Point point, double width, double height,
        std::string style);
  double width_;
};

// An aligned dimension: the dimension line runs parallel to the measured points through the
// text point. Its block (lines, arrows and the measured text) is made when the drawing is
// written, from the dimension style.
class DimAligned : public Entity {
 public:
  Point ExtLine1Point() const noexcept { return p1_; }
  Point ExtLine2Point() const noexcept { return p2_; }
  Point TextPosition() const noexcept { return text_point_; }
  // The measured distance in drawing units.
  double Measurement() const noexcept { return measurement_; }
  const std::string& StyleName() const noexcept { return style_; }

 protected:
  void Shift(double dx, double dy) override;

 private:
  friend class Block;
  friend class DrawingBuilder;
  DimAligned(Drawing* drawing, Point p1, Point p2, Point text_point, std::string style);
  Point p1_;
  Point p2_;
  Point text_point_;
  double measurement_ = 0;
  std::string style_;
};

// A table of cells: row 0 is the title row across all columns; rows run downwards from the
// insertion point (the upper left corner). Written as lines and one paragraph text per cell in
// a block of its own. In a cell's text the two characters backslash and n are a line break.
class Table : public Entity {
 public:
  Point InsertionPoint() const noexcept { return point_; }
  int Rows() const noexcept { return rows_; }
  int Columns() const noexcept { return columns_; }
  // Row and column from 0.
  const std::string& GetText(int row, int column) const;
  void SetText(int row, int column, std::string_view text);
  double GetColumnWidth(int column) const;
  void SetColumnWidth(int column, double width);
  double GetRowHeight(int row) const;
  void SetRowHeight(int row, double height);
  double TextHeight() const noexcept { return text_height_; }
  // The text height of one cell: the table's unless the cell was given its own.
  double GetCellTextHeight(int row, int column) const;
  void SetCellTextHeight(int row, int column, double height);
  // The drawing is built when written: accepted and ignored.
  void RegenerateTableSuppressed(bool) const noexcept {}

 protected:
  void Shift(double dx, double dy) override;

 private:
  friend class Block;
  Table(Drawing* drawing, Point point, int rows, int columns, double row_height,
        double column_width, double text_height);
  void CheckCell(const char* member, int row, int column) const;
  Point point_;
  int rows_;
  int columns_;
  std::vector<double> row_heights_;
  std::vector<double> column_widths_;
  std::vector<std::string> cells_;
  std::vector<double> cell_text_heights_;  // 0: the table's
  double text_height_;
};

class PointEntity : public Entity {
 public:
  Point Coordinates() const noexcept { return point_; }

 protected:
  void Shift(double dx, double dy) override;

 private:
  friend class Block;
  friend class DrawingBuilder;
  PointEntity(Drawing* drawing, Point point);
  Point point_;
};

class BlockReference : public Entity {
 public:
  const std::string& Name() const noexcept { return name_; }
  Point InsertionPoint() const noexcept { return point_; }
  double XScaleFactor() const noexcept { return scale_.x; }
  double YScaleFactor() const noexcept { return scale_.y; }
  double ZScaleFactor() const noexcept { return scale_.z; }
  // Radians.
  double Rotation() const noexcept { return rotation_; }

 protected:
  void Shift(double dx, double dy) override;

 private:
  friend class Block;
  friend class DrawingBuilder;
  BlockReference(Drawing* drawing, std::string name, Point point, Point scale, double rotation);
  std::string name_;
  Point point_;
  Point scale_;
  double rotation_;
};

// A kept entity of a kind the model does not interpret (spline, hatch, ...).
class OtherEntity : public Entity {
 protected:
  void Shift(double, double) override {}

 private:
  friend class DrawingBuilder;
  OtherEntity(Drawing* drawing, std::string dxf_name);
};

}  // namespace pontivo::cad
