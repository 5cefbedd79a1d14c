#include "design_input/nala_plot.h"

#include <algorithm>
#include <cmath>

#include "platform/vb/error.h"
#include "platform/vb/number.h"

namespace pontivo::design_input {

namespace fk = formkit;

namespace {

constexpr double kOriginX = 1000;  // x of ChnDatum, and of the level axis
constexpr double kRightX = 10500;  // right end of the base line and the bands
constexpr double kBaseY = 4000;    // y of LevelDatum
constexpr double kTopY = 200;      // top of the level axis
constexpr double kLevelBandY = 4600;
constexpr double kChainageBandY = 5200;
constexpr double kWidth = 9500;  // room for the section, twips
constexpr double kHeight = 4000;
constexpr double kMargin = 6;  // twips per metre taken off the fitted scale
constexpr double kScaleLabelX = 700;
constexpr double kChainageLabelY = 5180;
constexpr double kLevelLabelY = 4580;

// The picture's font, which the level scale uses; its size also places the upward labels.
const fk::Font kPictureFont{"Microsoft Sans Serif", 8};
constexpr double kPictureFontSize = 8;
// The upward labels: a font 12 pixels high.
const fk::Font kUpwardFont{"Microsoft Sans Serif", 7.5};
constexpr double kUpwardHeight = 12;
const fk::Font kLabelFont{"MS Sans Serif", 9.75, true};

[[noreturn]] void Refuse(NalaPlotRefusal::Reason reason, const std::string& message) {
  throw NalaPlotRefusal(reason, message);
}

// An upward label as the picture prints it: centred on x by half the font height, running up
// from y.
PlotText Upward(double x, double y, double value) {
  return {{x - kPictureFontSize / 2 - kUpwardHeight / 2, y},
          vb::Format(std::fabs(value), "#0.00"),
          kUpwardFont,
          90};
}

}  // namespace

NalaPlot NalaPlot::Draw(const NalaGrids& grids, double hfl) {
  NalaPlot plot;
  std::vector<NalaPoint> points;
  for (std::size_t g = 0; g < grids.size(); ++g) {
    if (grids[g].size() < 2) continue;
    if (g == 0) plot.gorge_points_ = static_cast<int>(grids[g].size());
    points.insert(points.end(), grids[g].begin(), grids[g].end());
  }
  const int n = static_cast<int>(points.size());
  if (n < 3) Refuse(NalaPlotRefusal::Reason::kTooFewPoints, "1st fill Data of Nala LSection");
  if (n > kMaxPoints) {
    Refuse(NalaPlotRefusal::Reason::kTooManyPoints,
           "The nala section has " + std::to_string(n) + " points; at most " +
               std::to_string(kMaxPoints) + " can be plotted.");
  }

  // Levels are compared in single precision, as the grids' readers take them.
  float zmax = vb::CSng(points.front().level);
  float zmin = zmax;
  for (const NalaPoint& p : points) {
    const float z = vb::CSng(p.level);
    zmax = std::max(zmax, z);
    zmin = std::min(zmin, z);
  }
  if (zmax < 0) {
    Refuse(NalaPlotRefusal::Reason::kBelowZero,
           "The nala section lies wholly below level 0 and cannot be plotted.");
  }
  try {
    plot.level_datum_ = vb::CInt(vb::Int(static_cast<double>(zmin)) - 1);
  } catch (const vb::VbError& e) {
    Refuse(NalaPlotRefusal::Reason::kOutOfRange, e.description());
  }
  plot.chn_datum_ = points.front().chainage;

  const double span = points.back().chainage - points.front().chainage;
  const double rise = std::fabs(static_cast<double>(zmax - zmin));
  if (span == 0 || rise == 0) {
    Refuse(NalaPlotRefusal::Reason::kDivisionByZero, vb::ErrorDescription(vb::kDivisionByZero));
  }
  const double fitted = vb::Int(std::min(kWidth / span, kHeight / rise)) - kMargin;
  if (!(fitted > 0)) {
    Refuse(NalaPlotRefusal::Reason::kNoScale,
           "The nala section cannot be plotted: its last chainage must lie after its first, "
           "less than 1357 m from it, and its levels within 571 m of each other.");
  }
  plot.plot_scale_ = static_cast<float>(fitted);
  const double scale = plot.plot_scale_;
  const double datum = plot.level_datum_;

  const fk::Pen blue{fk::kBlue, 1, fk::LineStyle::kSolid};
  const fk::Pen red{fk::kRed, 1, fk::LineStyle::kSolid};
  plot.axes_ = {
      {{kOriginX, kTopY}, {kOriginX, kBaseY}, blue, true},
      {{kOriginX, kBaseY}, {kRightX, kBaseY}, blue, true},
      {{kOriginX, kLevelBandY}, {kRightX, kLevelBandY}, red, true},
      {{kOriginX, kChainageBandY}, {kRightX, kChainageBandY}, red, true},
  };
  // Three marks of the level scale, whatever the height of the section.
  for (int step = 1; step <= 3; ++step) {
    const double y = kBaseY - step * scale - kPictureFontSize * scale / 40;
    plot.texts_.push_back({{kScaleLabelX, y},
                           vb::CStr(static_cast<std::int32_t>(plot.level_datum_ + step)),
                           kPictureFont,
                           0});
  }

  const fk::Pen plain{fk::kSysWindowText, 1, fk::LineStyle::kSolid};
  for (int k = 1; k <= n; ++k) {
    const NalaPoint& p = points[static_cast<std::size_t>(k - 1)];
    const fk::PointF at{kOriginX + (p.chainage - plot.chn_datum_) * scale,
                        kBaseY - (p.level - datum) * scale};
    if (k < n) {
      const NalaPoint& q = points[static_cast<std::size_t>(k)];
      plot.segments_.push_back(
          {at,
           {kOriginX + (q.chainage - plot.chn_datum_) * scale, kBaseY - (q.level - datum) * scale},
           plain,
           true});
    }
    plot.pos_.push_back(at);
    plot.texts_.push_back(Upward(at.x, kChainageLabelY, p.chainage));
    plot.texts_.push_back(Upward(at.x, kLevelLabelY, p.level));
  }
  plot.point_count_ = n;

  const double hfl_y = kBaseY - (hfl - datum) * scale;
  plot.hfl_ = {{kOriginX, hfl_y}, {kRightX, hfl_y}, {fk::kRed, 1, fk::LineStyle::kDash}, true};
  return plot;
}

bool NalaPlot::WithinReach(int k, double x, double y) const {
  const fk::PointF p = PointPos(k);
  return std::fabs(x - p.x) < kReach && std::fabs(y - p.y) < kReach;
}

// Moves point k to the mouse: its two segments follow, the marker and the label go with it and
// the label tells the chainage and level there.
void NalaPlot::Carry(int k, double x, double y) {
  if (k < point_count_) segments_[static_cast<std::size_t>(k - 1)].from = {x, y};
  if (k > 1) segments_[static_cast<std::size_t>(k - 2)].to = {x, y};
  pos_[static_cast<std::size_t>(k - 1)] = {x, y};
  marker_.top_left = {x - kMarkerSize / 2, y - kMarkerSize / 2};
  marker_.border = fk::kRed;
  label_.top_left = {x + 60, y - 250};
  picked_chn_ = static_cast<float>(chn_datum_ + (x - kOriginX) / plot_scale_);
  picked_lvl_ = static_cast<float>(level_datum_ + (kBaseY - y) / plot_scale_);
  label_.caption = vb::Format(picked_chn_, "#0.00") + ", " + vb::Format(picked_lvl_, "#0.00");
  label_.visible = true;
}

// A press picks every point within reach; with several, all jump to the mouse and the
// highest-numbered one is the picked point.
void NalaPlot::Press(double x, double y) {
  marker_.border = fk::kRed;
  drag_on_ = true;
  label_.visible = true;
  for (int k = 1; k <= point_count_; ++k) {
    if (!WithinReach(k, x, y)) continue;
    const fk::PointF p = PointPos(k);
    marker_.top_left = {p.x - kMarkerSize / 2, p.y - kMarkerSize / 2};
    Carry(k, x, y);
    picked_idx_ = k;
  }
}

// Without a button the marker only shows the point under the mouse; while dragging, every point
// within reach is carried along.
void NalaPlot::Move(double x, double y) {
  for (int k = 1; k <= point_count_; ++k) {
    if (!WithinReach(k, x, y)) continue;
    const fk::PointF p = PointPos(k);
    marker_.visible = true;
    marker_.top_left = {p.x - kMarkerSize / 2, p.y - kMarkerSize / 2};
    if (!drag_on_) {
      marker_.border = fk::kBlue;
      continue;
    }
    Carry(k, x, y);
  }
}

std::optional<NalaPlot::WriteBack> NalaPlot::Release() {
  marker_.border = fk::kBlue;
  drag_on_ = false;
  std::optional<WriteBack> out;
  if (picked_idx_ >= 1 && picked_idx_ <= gorge_points_) {
    const fk::PointF p = PointPos(picked_idx_);
    const double chainage = chn_datum_ + (p.x - kOriginX) / plot_scale_;
    const double level = level_datum_ + (kBaseY - p.y) / plot_scale_;
    out = WriteBack{picked_idx_, vb::Format(chainage, "#0.00"), vb::Format(level, "#0.00")};
  }
  label_.visible = false;
  return out;
}

void NalaPlot::Paint(fk::Canvas& canvas) const {
  for (const PlotLine& line : axes_) {
    canvas.DrawLine(line.from.x, line.from.y, line.to.x, line.to.y, line.pen);
  }
  for (const PlotText& text : texts_) {
    canvas.DrawText(text.at.x, text.at.y, text.text, text.font, fk::kBlack, text.angle);
  }
  for (const PlotLine& line : segments_) {
    if (line.visible) canvas.DrawLine(line.from.x, line.from.y, line.to.x, line.to.y, line.pen);
  }
  if (hfl_.visible) canvas.DrawLine(hfl_.from.x, hfl_.from.y, hfl_.to.x, hfl_.to.y, hfl_.pen);
  if (marker_.visible) {
    canvas.DrawRect(marker_.top_left.x, marker_.top_left.y, kMarkerSize, kMarkerSize,
                    fk::Pen{marker_.border, 3, fk::LineStyle::kSolid}, std::nullopt);
  }
  if (label_.visible) {
    canvas.DrawText(label_.top_left.x, label_.top_left.y, label_.caption, kLabelFont, fk::kBlack);
  }
}

}  // namespace pontivo::design_input
