#include "cad/text_room.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>

#include "cad/dxf.h"
#include "platform/vb/text.h"

namespace pontivo::cad {

Quad TurnedRectangle(double x, double y, double length, double height, double rotation,
                     double drop) {
  const double c = std::cos(rotation);
  const double s = std::sin(rotation);
  auto at = [&](double u, double v) {
    return std::array<double, 2>{x + u * c - v * s, y + u * s + v * c};
  };
  return {at(0, -drop), at(length, -drop), at(length, height - drop), at(0, height - drop)};
}

Quad TextQuad(double x, double y, double height, double width_factor, double rotation,
              std::size_t characters) {
  const double length = static_cast<double>(characters) * kCharWidth * height * width_factor;
  return TurnedRectangle(x, y, length, height, rotation, 0);
}

namespace {

// Separating axes of a convex polygon: the normals of its edges.
template <std::size_t N>
bool Separated(const std::array<std::array<double, 2>, N>& a, const Quad& b) {
  for (std::size_t i = 0; i < N; ++i) {
    const auto& p = a[i];
    const auto& q = a[(i + 1) % N];
    const double nx = q[1] - p[1];
    const double ny = p[0] - q[0];
    if (nx == 0 && ny == 0) continue;
    double amin = std::numeric_limits<double>::infinity(), amax = -amin;
    for (const auto& v : a) {
      const double d = v[0] * nx + v[1] * ny;
      amin = std::min(amin, d);
      amax = std::max(amax, d);
    }
    double bmin = std::numeric_limits<double>::infinity(), bmax = -bmin;
    for (const auto& v : b) {
      const double d = v[0] * nx + v[1] * ny;
      bmin = std::min(bmin, d);
      bmax = std::max(bmax, d);
    }
    // Touching, or a hair's breadth inside, does not count.
    const double tol = 1e-9 * std::hypot(nx, ny);
    if (amax <= bmin + tol || bmax <= amin + tol) return true;
  }
  return false;
}

}  // namespace

bool QuadsOverlap(const Quad& a, const Quad& b) { return !Separated(a, b) && !Separated(b, a); }

bool SegmentCrossesQuad(double x1, double y1, double x2, double y2, const Quad& q) {
  const std::array<std::array<double, 2>, 2> seg{{{x1, y1}, {x2, y2}}};
  // The segment's own normal is an axis too; so are the quad's edge normals.
  return !Separated(seg, q) && !Separated(q, Quad{seg[0], seg[1], seg[1], seg[0]});
}

Quad GrownQuad(const Quad& q, double d) {
  // Along the quad's own sides: its first edge and the one after it.
  double ux = q[1][0] - q[0][0], uy = q[1][1] - q[0][1];
  double vx = q[3][0] - q[0][0], vy = q[3][1] - q[0][1];
  const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
  if (lu > 0) ux /= lu, uy /= lu;
  if (lv > 0) vx /= lv, vy /= lv;
  const double su[4] = {-1, 1, 1, -1};
  const double sv[4] = {-1, -1, 1, 1};
  Quad out = q;
  for (int i = 0; i < 4; ++i) {
    out[i][0] += d * (su[i] * ux + sv[i] * vx);
    out[i][1] += d * (su[i] * uy + sv[i] * vy);
  }
  return out;
}

// The value is first cleared of the noise of the arithmetic that placed the points (to a
// millionth of the unit shown), so that two members of one size show one figure: 2.7625 m
// measured as 2762.4999999999995 on one side and 2762.5000000000005 on the other is rounded
// once, from 2762.5, on both.
std::string MeasurementText(double value, const DimStyle& style) {
  if (std::fabs(value) < 1e12) value = std::round(value * 1e6) / 1e6;
  std::array<char, 64> buf{};
  const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed,
                               style.decimals);
  std::string s(buf.data(), r.ptr);
  if ((style.zero_suppression & 8) != 0 && s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  if (s == "-0") return std::string(1, '0');
  return s;
}

DimensionFigure FigureOf(const DimStyle& style, Point p1, Point p2, Point text_point) {
  DimensionFigure fig;
  const double len = std::hypot(p2.x - p1.x, p2.y - p1.y);
  fig.text = MeasurementText(len * style.linear_factor, style);
  fig.height = style.text_height * style.scale;
  // The text reads from the left or from below.
  double angle = len > 0 ? std::atan2(p2.y - p1.y, p2.x - p1.x) : 0;
  if (angle > std::numbers::pi / 2 + 1e-9 || angle <= -std::numbers::pi / 2 + 1e-9) {
    angle += std::numbers::pi;
  }
  fig.angle = angle;
  // Above the dimension line, which runs through the text point.
  const double gap = style.text_gap * style.scale;
  fig.foot = Point{text_point.x - std::sin(angle) * gap, text_point.y + std::cos(angle) * gap, 0};
  return fig;
}

DimensionFigure FigureOf(const Drawing& drawing, const DimAligned& dim) {
  const DimStyle* found = drawing.FindDimStyle(dim.StyleName());
  return FigureOf(found != nullptr ? *found : DimStyle{}, dim.ExtLine1Point(), dim.ExtLine2Point(),
                  dim.TextPosition());
}

std::array<Point, 2> DimensionLineEnds(Point p1, Point p2, Point text_point) {
  const double len = std::hypot(p2.x - p1.x, p2.y - p1.y);
  const double nx = -(p2.y - p1.y) / len, ny = (p2.x - p1.x) / len;
  const double off = (text_point.x - p1.x) * nx + (text_point.y - p1.y) * ny;
  return {Point{p1.x + nx * off, p1.y + ny * off, p1.z},
          Point{p2.x + nx * off, p2.y + ny * off, p2.z}};
}

Quad FigureQuad(const DimensionFigure& figure) {
  const double length =
      static_cast<double>(vb::Len(figure.text)) * kCharWidth * figure.height;
  const double c = std::cos(figure.angle), s = std::sin(figure.angle);
  return TurnedRectangle(figure.foot.x - c * length / 2, figure.foot.y - s * length / 2, length,
                         figure.height, figure.angle, 0);
}

namespace {

// A line of at most this many characters keeps to the width (at least one).
std::size_t FittingCharacters(double height, double width) {
  return std::max<std::size_t>(
      1, static_cast<std::size_t>(std::floor(width * (1 + 1e-12) / (kCharWidth * height))));
}

// One line of the text (no line ends in it) broken at blanks into out.
void WrapLine(std::string_view text, double height, double width, std::vector<std::string>& out) {
  auto fits = [&](std::string_view s) { return LineLength(s, height) <= width * (1 + 1e-12); };
  std::string line;
  bool broken = false;  // a break came before: its blanks are dropped
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t j = i;
    while (j < text.size() && text[j] == ' ') ++j;
    std::size_t k = j;
    while (k < text.size() && text[k] != ' ') ++k;
    const std::string_view blanks = text.substr(i, j - i);
    std::string_view word = text.substr(j, k - j);
    i = k;
    const bool fresh = line.empty() && broken;
    std::string candidate = line;
    if (!fresh) candidate += blanks;
    candidate += word;
    if (fits(candidate)) {
      line = std::move(candidate);
      continue;
    }
    // Blanks at the end of the text that do not fit are dropped with the break they end in.
    if (word.empty()) break;
    if (!line.empty()) out.push_back(std::move(line));
    line.clear();
    broken = true;
    while (!fits(word)) {
      std::string head = vb::Left(word, FittingCharacters(height, width));
      if (head.size() == word.size()) break;  // one character wider than the width
      word.remove_prefix(head.size());
      out.push_back(std::move(head));
    }
    line = std::string(word);
  }
  out.push_back(std::move(line));
}

}  // namespace

double LineLength(std::string_view line, double height) {
  return static_cast<double>(vb::Len(line)) * kCharWidth * height;
}

double HeightToFit(std::string_view line, double height, double width) {
  const double length = LineLength(line, height);
  if (length <= width || !(length > 0) || !(width > 0)) return height;
  return height * width / length;
}

std::vector<std::string> WrapAtWords(std::string_view text, double height, double width) {
  std::vector<std::string> out;
  const bool wraps = width > 0 && height > 0;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find_first_of("\r\n", start);
    const std::string_view line =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (wraps) {
      WrapLine(line, height, width, out);
    } else {
      out.emplace_back(line);
    }
    if (end == std::string_view::npos) break;
    // "\r\n" is one line end.
    if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return out;
}

std::string WrappedText(std::string_view text, double height, double width) {
  const std::vector<std::string> lines = WrapAtWords(text, height, width);
  std::string out = lines.front();
  for (std::size_t i = 1; i < lines.size(); ++i) out += '\n' + lines[i];
  return out;
}

}  // namespace pontivo::cad
