#pragma once
// The nala-section plot of frmGrge as a small drawing model: the cross-section of the stream from
// the ground points of the four sub-section grids, a level scale, the chainage and level of each
// point written upwards below the plot, the high flood level as a dashed red line, and the
// marker and coordinate label of a point being dragged. Everything is in twips of the picture
// (y downward), so the plot can be checked without pixels; Paint() puts it on a canvas.
//
//   x = 700   1000                                          10500
//      100      |        o                                    y = 4000 - (z - LevelDatum) * scale
//       99      | o     / \        o                          x = 1000 + (c - ChnDatum) * scale
//       98  - - | -\- -/- -\- - - / - - - - - - - HFL - -
//               |   \ /     o----o
//               |____o__________________________________    y = 4000: base line at LevelDatum
//               |  levels of the points, reading upwards
//               |---------------------------------------    y = 4600
//               |  chainages of the points, reading upwards
//               |---------------------------------------    y = 5200
//
// One scale (twips per metre) serves both axes: the section from its first to its last point
// fits 9500 twips wide and 4000 twips high, less 6 twips per metre. Point numbers run from 1
// across the grids in order; MSFG1(0), the gorge portion, comes first, so its points keep the
// numbers of their rows' serial numbers.

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/formkit/canvas.h"

namespace pontivo::design_input {

struct NalaPoint {
  double chainage = 0;  // m
  double level = 0;     // m
};

// The data rows (chainage, level) of MSFG1(0) to MSFG1(3); a grid with fewer than two data rows
// takes no part in the plot.
using NalaGrids = std::array<std::vector<NalaPoint>, 4>;

// Why a section is not drawn; what() is the message shown to the engineer.
class NalaPlotRefusal : public std::runtime_error {
 public:
  enum class Reason {
    kTooFewPoints,    // fewer than three points
    kTooManyPoints,   // more than kMaxPoints points
    kBelowZero,       // every level below 0
    kDivisionByZero,  // first and last chainage equal, or every level equal
    kNoScale,         // the scale comes out 0 or less
    kOutOfRange,      // a level beyond the 16-bit level datum
  };
  NalaPlotRefusal(Reason reason, const std::string& message)
      : std::runtime_error(message), reason_(reason) {}
  Reason reason() const { return reason_; }

 private:
  Reason reason_;
};

// A line of the plot (axes, segments, HFL line).
struct PlotLine {
  formkit::PointF from;
  formkit::PointF to;
  formkit::Pen pen;
  bool visible = false;
};

// A text of the plot: its anchor is the top-left corner of its unrotated box; an angle of 90
// reads bottom to top.
struct PlotText {
  formkit::PointF at;
  std::string text;
  formkit::Font font;
  double angle = 0;
};

// The square marker of the point under the mouse, 120 twips wide, border 3 pixels.
struct PlotMarker {
  formkit::PointF top_left{1080, 5040};
  formkit::Color border = formkit::kBlue;
  bool visible = false;
};

// The coordinate label beside the dragged point, "10.00, 99.13".
struct PlotLabel {
  formkit::PointF top_left{2880, 1080};
  std::string caption = "Chn, Level";
  bool visible = false;
};

class NalaPlot {
 public:
  static constexpr int kMaxPoints = 100;
  static constexpr double kReach = 120;  // twips either way around a point
  static constexpr double kMarkerSize = 120;

  // An empty plot: nothing drawn, no point to pick.
  NalaPlot() = default;

  // The plot of a section and its high flood level `hfl` (m). Raises NalaPlotRefusal when the
  // section cannot be drawn; nothing is drawn then.
  static NalaPlot Draw(const NalaGrids& grids, double hfl);

  // ---- The plot's figures.
  float PlotScale() const { return plot_scale_; }           // twips per metre
  std::int16_t LevelDatum() const { return level_datum_; }  // level at y = 4000
  double ChnDatum() const { return chn_datum_; }            // chainage at x = 1000
  int PointCount() const { return point_count_; }
  // Plotted place of point k (1 to PointCount).
  formkit::PointF PointPos(int k) const { return pos_.at(static_cast<std::size_t>(k - 1)); }
  bool DragOn() const { return drag_on_; }
  int PickedIdx() const { return picked_idx_; }
  float PickedChn() const { return picked_chn_; }
  float PickedLvl() const { return picked_lvl_; }

  // ---- What is drawn.
  const std::vector<PlotLine>& Axes() const { return axes_; }
  const std::vector<PlotText>& Texts() const { return texts_; }
  // Segment k joins point k to point k + 1 (index k - 1 here).
  const std::vector<PlotLine>& Segments() const { return segments_; }
  const PlotLine& HflLine() const { return hfl_; }
  const PlotMarker& Marker() const { return marker_; }
  const PlotLabel& Label() const { return label_; }

  // ---- Mouse editing (any button), positions in twips of the picture.
  void Press(double x, double y);
  void Move(double x, double y);
  // The new chainage and level of the picked point, both through "#0.00", for the row of
  // MSFG1(0) whose serial number is `sno`; nothing when the picked point is not one of that
  // grid's.
  struct WriteBack {
    int sno = 0;
    std::string chainage;
    std::string level;
  };
  std::optional<WriteBack> Release();

  void Paint(formkit::Canvas& canvas) const;

 private:
  bool WithinReach(int k, double x, double y) const;
  void Carry(int k, double x, double y);

  float plot_scale_ = 0;
  std::int16_t level_datum_ = 0;
  double chn_datum_ = 0;
  int point_count_ = 0;
  int gorge_points_ = 0;  // points from MSFG1(0), 0 when it is not plotted
  std::vector<formkit::PointF> pos_;
  bool drag_on_ = false;
  int picked_idx_ = 0;
  float picked_chn_ = 0;
  float picked_lvl_ = 0;

  std::vector<PlotLine> axes_;
  std::vector<PlotText> texts_;
  std::vector<PlotLine> segments_;
  PlotLine hfl_;
  PlotMarker marker_;
  PlotLabel label_;
};

}  // namespace pontivo::design_input
