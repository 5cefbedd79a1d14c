/*
 * Implements the construction, checked property writes and movement of drawing entities. A setter
 * that stores a value first calls CheckWritable, which drops the bytes the DXF writer cached and
 * refuses kept entities, then validates its argument, and assigns last, so a refused value leaves
 * the property as it was. Move follows the same path and ends in the virtual Shift, where each
 * class moves its own points. Constructors store what they are given without these range checks,
 * so whoever creates an entity must pass sound values.
 */
#include "cad/entities.h"

#include <cmath>
#include <string>
#include <utility>

#include "cad/detail/names.h"
#include "cad/document.h"
#include "cad/errors.h"

namespace pontivo::cad {

using detail::CheckFinite;

// A new entity takes the drawing's current layer as its own copy of the name, so choosing another
// current layer later does not move it. Without a drawing the layer stays "0" from the member
// initialiser.
Entity::Entity(Drawing* drawing, EntityKind kind, std::string dxf_name)
    : drawing_(drawing), kind_(kind), dxf_name_(std::move(dxf_name)) {
  if (drawing_ != nullptr) layer_ = drawing_->CurrentLayer();
}

// Hands out a writable reference from a const entity, which works because written_ is mutable;
// saving can therefore fill the cache without write access to the entity. The reference lives no
// longer than the entity.
std::string& detail::WrittenBytes(const Entity& entity) noexcept { return entity.written_; }

void Entity::CheckWritable(const char* member) const {
  // Cleared before anything can fail, so a setter that later rejects its value also costs the
  // cached bytes; they are merely made again at the next save. A new setter that skipped this call
  // would let the writer reuse bytes of the old state.
  written_.clear();
  if (kept_) {
    throw vb::VbError(kErrKeptEntity, std::string("The entity was read from the drawing file and "
                                                  "is kept as it stands (") +
                                          member + ")");
  }
}

void Entity::Layer(std::string_view name) {
  CheckWritable("Layer");
  // The lookup goes through drawing_ without a null test, so the entity must belong to a drawing
  // here. The layer must already exist; it is not created on demand.
  const cad::Layer* layer = drawing_->Layers().Find(name);
  if (layer == nullptr) RaiseKeyNotFound("layer", std::string(name));
  // Stores the name as the layer itself spells it, not as the caller typed it.
  layer_ = layer->Name();
}

void Entity::Color(int color) {
  CheckWritable("Color");
  // Both ends are valid: 0 and 256 pass, -1 and 257 raise.
  if (color < 0 || color > 256)
    RaiseInvalidProperty("Color", "colour number " + std::to_string(color));
  color_ = color;
}

void Entity::Linetype(std::string_view name) {
  CheckWritable("Linetype");
  // The two special names are matched before the table lookup, so they need no linetype entry.
  // They are stored in one fixed spelling: "BYLAYER" becomes "ByLayer".
  if (detail::EqualNoCase(name, "ByLayer")) {
    linetype_ = "ByLayer";
  } else if (detail::EqualNoCase(name, "ByBlock")) {
    linetype_ = "ByBlock";
  } else {
    const cad::Linetype* lt = drawing_->Linetypes().Find(name);
    if (lt == nullptr) RaiseKeyNotFound("linetype", std::string(name));
    linetype_ = lt->Name();
  }
}

// Only the difference of the points counts: from (1, 2) to (4, 6) shifts by (3, 4), wherever the
// entity lies. The differences are checked, not the inputs, because two finite coordinates can
// still overflow when subtracted. Both checks come before Shift so that a bad dy cannot leave x
// already moved.
void Entity::Move(Point from, Point to) {
  CheckWritable("Move");
  const double dx = to.x - from.x, dy = to.y - from.y;
  CheckFinite("Move", dx);
  CheckFinite("Move", dy);
  Shift(dx, dy);
}

namespace {
void ShiftPoint(Point& p, double dx, double dy) {
  p.x += dx;
  p.y += dy;
}
}  // namespace

void LightWeightPolyline::Shift(double dx, double dy) {
  // Testing i + 1 keeps the pair access in range: an empty list does nothing, and an unpaired last
  // value is left alone, matching NumberOfVertices, which rounds down. Bulges depend on shape, not
  // position, so they stay.
  for (std::size_t i = 0; i + 1 < xy_.size(); i += 2) {
    xy_[i] += dx;
    xy_[i + 1] += dy;
  }
}
void Line::Shift(double dx, double dy) {
  ShiftPoint(start_, dx, dy);
  ShiftPoint(end_, dx, dy);
}
void TextBase::Shift(double dx, double dy) { ShiftPoint(point_, dx, dy); }
// measurement_ needs no update, since moving both measured points by the same amount keeps their
// distance.
void DimAligned::Shift(double dx, double dy) {
  ShiftPoint(p1_, dx, dy);
  ShiftPoint(p2_, dx, dy);
  ShiftPoint(text_point_, dx, dy);
}
// The corner alone places the table; row heights and column widths are sizes and do not move.
void Table::Shift(double dx, double dy) { ShiftPoint(point_, dx, dy); }
void PointEntity::Shift(double dx, double dy) { ShiftPoint(point_, dx, dy); }
void BlockReference::Shift(double dx, double dy) { ShiftPoint(point_, dx, dy); }

// ---- polyline -----------------------------------------------------------------------------

LightWeightPolyline::LightWeightPolyline(Drawing* drawing, std::vector<double> xy)
    : Entity(drawing, EntityKind::kLightWeightPolyline, "LWPOLYLINE"),
      xy_(std::move(xy)),
      bulges_(xy_.size() / 2, 0.0) {}

// Vertex i sits at positions 2i and 2i + 1, so index 1 reads xy_[2] and xy_[3]. The flat list has
// no z, hence the 0.
Point LightWeightPolyline::Coordinate(std::size_t index) const {
  if (index >= NumberOfVertices()) RaiseInvalidArgument("Coordinate", "no such vertex");
  return {xy_[2 * index], xy_[2 * index + 1], 0};
}

double LightWeightPolyline::GetBulge(std::size_t index) const {
  if (index >= bulges_.size()) RaiseInvalidArgument("GetBulge", "no such vertex");
  return bulges_[index];
}

// There is one bulge per vertex, the last included, so index may go up to NumberOfVertices() - 1.
// For scale, a half circle has bulge tan(180/4 degrees) = 1, and a negative value bends the arc
// clockwise.
void LightWeightPolyline::SetBulge(std::size_t index, double bulge) {
  CheckWritable("SetBulge");
  if (index >= bulges_.size()) RaiseInvalidArgument("SetBulge", "no such vertex");
  CheckFinite("SetBulge", bulge);
  // A bulge beyond this is an arc of nearly a full circle over a vanishing chord.
  if (std::fabs(bulge) > 1e6) RaiseInvalidArgument("SetBulge", "bulge out of range");
  bulges_[index] = bulge;
}

void LightWeightPolyline::Closed(bool closed) {
  CheckWritable("Closed");
  closed_ = closed;
}

Line::Line(Drawing* drawing, Point start, Point end)
    : Entity(drawing, EntityKind::kLine, "LINE"), start_(start), end_(end) {}

// ---- texts --------------------------------------------------------------------------------

TextBase::TextBase(Drawing* drawing, EntityKind kind, std::string dxf_name, std::string text,
                   Point point, double height, std::string style)
    : Entity(drawing, kind, std::move(dxf_name)),
      text_(std::move(text)),
      point_(point),
      height_(height),
      style_(std::move(style)) {}

void TextBase::Height(double height) {
  CheckWritable("Height");
  // The finite check must stay ahead of the range test: comparisons with NaN are false, so NaN
  // would pass the test below. The other numeric setters keep this order too.
  CheckFinite("Height", height);
  if (height <= 0 || height > detail::kMaxCoordinate) RaiseInvalidProperty("Height", "not above 0");
  height_ = height;
}

void TextBase::Rotation(double radians) {
  CheckWritable("Rotation");
  CheckFinite("Rotation", radians);
  if (std::fabs(radians) > 1e6) RaiseInvalidProperty("Rotation", "angle out of range");
  rotation_ = radians;
}

// The base versions raise, and MText inherits them; Text overrides both. There is no return
// statement, so this relies on RaiseNotSupported never returning.
double TextBase::ScaleFactor() const { RaiseNotSupported("ScaleFactor"); }
void TextBase::ScaleFactor(double) { RaiseNotSupported("ScaleFactor"); }

Text::Text(Drawing* drawing, std::string text, Point point, double height, std::string style)
    : TextBase(drawing, EntityKind::kText, "TEXT", std::move(text), point, height,
               std::move(style)) {}

void Text::ScaleFactor(double factor) {
  CheckWritable("ScaleFactor");
  CheckFinite("ScaleFactor", factor);
  // 0 is excluded and 100 is allowed.
  if (factor <= 0 || factor > 100) RaiseInvalidProperty("ScaleFactor", "not between 0 and 100");
  scale_factor_ = factor;
}

MText::MText(Drawing* drawing, std::string text, Point point, double width, double height,
             std::string style)
    : TextBase(drawing, EntityKind::kMText, "MTEXT", std::move(text), point, height,
               std::move(style)),
      width_(width) {}

void MText::Width(double width) {
  CheckWritable("Width");
  CheckFinite("Width", width);
  // Unlike Height, zero is accepted, because it means no wrapping.
  if (width < 0 || width > detail::kMaxCoordinate) RaiseInvalidProperty("Width", "below 0");
  width_ = width;
}

// ---- dimension, table, point, block reference ---------------------------------------------

DimAligned::DimAligned(Drawing* drawing, Point p1, Point p2, Point text_point, std::string style)
    : Entity(drawing, EntityKind::kDimAligned, "DIMENSION"),
      p1_(p1),
      p2_(p2),
      text_point_(text_point),
      measurement_(std::hypot(p2.x - p1.x, p2.y - p1.y)),
      style_(std::move(style)) {}

// Rows and columns must not be negative, as the casts would turn a negative count into a huge
// size. Casting before multiplying keeps the cell count from overflowing int. cell_text_heights_
// takes its size from cells_, so cells_ must stay declared before it.
Table::Table(Drawing* drawing, Point point, int rows, int columns, double row_height,
             double column_width, double text_height)
    : Entity(drawing, EntityKind::kTable, "INSERT"),
      point_(point),
      rows_(rows),
      columns_(columns),
      row_heights_(static_cast<std::size_t>(rows), row_height),
      column_widths_(static_cast<std::size_t>(columns), column_width),
      cells_(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns)),
      cell_text_heights_(cells_.size(), 0.0),
      text_height_(text_height) {}

// Guards the index arithmetic of the cell accessors: a column past the end would otherwise land
// silently in the next row.
void Table::CheckCell(const char* member, int row, int column) const {
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) {
    RaiseInvalidArgument(
        member, "no cell at row " + std::to_string(row) + ", column " + std::to_string(column));
  }
}

const std::string& Table::GetText(int row, int column) const {
  CheckCell("GetText", row, column);
  // Cells are stored row by row: with 4 columns, row 2, column 1 is element 2 * 4 + 1 = 9. The
  // result refers to the stored cell, so a later SetText on that cell changes what the caller
  // sees.
  return cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                static_cast<std::size_t>(column)];
}

void Table::SetText(int row, int column, std::string_view text) {
  CheckWritable("SetText");
  CheckCell("SetText", row, column);
  detail::CheckTextValue("SetText", text);
  cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
         static_cast<std::size_t>(column)] = std::string(text);
}

double Table::GetCellTextHeight(int row, int column) const {
  CheckCell("GetCellTextHeight", row, column);
  const double own = cell_text_heights_[static_cast<std::size_t>(row) *
                                            static_cast<std::size_t>(columns_) +
                                        static_cast<std::size_t>(column)];
  // 0 marks a cell without its own height. With a table height of 2.5, such a cell returns 2.5,
  // while one set to 4 returns 4.
  return own > 0 ? own : text_height_;
}

void Table::SetCellTextHeight(int row, int column, double height) {
  CheckWritable("SetCellTextHeight");
  CheckCell("SetCellTextHeight", row, column);
  CheckFinite("SetCellTextHeight", height);
  // Since 0 is refused, a cell given its own height cannot be put back to the table's through this
  // setter.
  if (height <= 0 || height > 1e6) RaiseInvalidArgument("SetCellTextHeight", "height not above 0");
  cell_text_heights_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                     static_cast<std::size_t>(column)] = height;
}

double Table::GetColumnWidth(int column) const {
  // Row 0 stands in for the unused row, so one check serves both directions; it passes only if the
  // table has at least one row. The row height accessors do the same with column 0.
  CheckCell("GetColumnWidth", 0, column);
  return column_widths_[static_cast<std::size_t>(column)];
}

void Table::SetColumnWidth(int column, double width) {
  CheckWritable("SetColumnWidth");
  CheckCell("SetColumnWidth", 0, column);
  CheckFinite("SetColumnWidth", width);
  if (width <= 0 || width > 1e6) RaiseInvalidArgument("SetColumnWidth", "width not above 0");
  column_widths_[static_cast<std::size_t>(column)] = width;
}

double Table::GetRowHeight(int row) const {
  CheckCell("GetRowHeight", row, 0);
  return row_heights_[static_cast<std::size_t>(row)];
}

void Table::SetRowHeight(int row, double height) {
  CheckWritable("SetRowHeight");
  CheckCell("SetRowHeight", row, 0);
  CheckFinite("SetRowHeight", height);
  if (height <= 0 || height > 1e6) RaiseInvalidArgument("SetRowHeight", "height not above 0");
  row_heights_[static_cast<std::size_t>(row)] = height;
}

PointEntity::PointEntity(Drawing* drawing, Point point)
    : Entity(drawing, EntityKind::kPoint, "POINT"), point_(point) {}

// Shares the DXF name "INSERT" with Table, so Kind(), not DxfName(), tells the two apart. The
// block name is stored as given, without a lookup here.
BlockReference::BlockReference(Drawing* drawing, std::string name, Point point, Point scale,
                               double rotation)
    : Entity(drawing, EntityKind::kBlockReference, "INSERT"),
      name_(std::move(name)),
      point_(point),
      scale_(scale),
      rotation_(rotation) {}

// kept_ is still false after construction. Until it is set, Move would pass CheckWritable and then
// change nothing, because Shift is empty for this class.
OtherEntity::OtherEntity(Drawing* drawing, std::string dxf_name)
    : Entity(drawing, EntityKind::kOther, std::move(dxf_name)) {}

}  // namespace pontivo::cad
