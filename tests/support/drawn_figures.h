#pragma once
// Header-only, for the drawing tests (they link the drawing model): the room every one-line
// text and every dimension figure of a drawing layer takes, as the writer draws them
// (cad/text_room.h), the pairs of them that overlap, and the points drawn at level 0.

#include <cmath>
#include <string>
#include <vector>

#include "cad/document.h"
#include "cad/entities.h"
#include "cad/text_room.h"
#include "platform/vb/text.h"

namespace pontivo::test {

struct DrawnRoom {
  std::string what;  // "text "..."" or "figure ..." with where it stands
  cad::Quad quad;
};

// The texts and dimension figures of `layer` (every layer when empty), from entity `from` on.
inline std::vector<DrawnRoom> DrawnRooms(const cad::Drawing& drawing, const cad::Block& space,
                                         const std::string& layer, int from = 0) {
  std::vector<DrawnRoom> out;
  auto where = [](double x, double y) {
    return " at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
  };
  for (int i = from; i < space.Count(); ++i) {
    const cad::Entity& e = space.Item(i);
    if (!layer.empty() && e.Layer() != layer) continue;
    if (e.Kind() == cad::EntityKind::kText) {
      const auto& t = static_cast<const cad::Text&>(e);
      const cad::Point p = t.InsertionPoint();
      out.push_back({"text \"" + t.TextString() + "\"" + where(p.x, p.y),
                     cad::TextQuad(p.x, p.y, t.Height(), t.ScaleFactor(), t.Rotation(),
                                   vb::Len(t.TextString()))});
    } else if (e.Kind() == cad::EntityKind::kDimAligned) {
      const cad::DimensionFigure fig =
          cad::FigureOf(drawing, static_cast<const cad::DimAligned&>(e));
      out.push_back({"figure " + fig.text + where(fig.foot.x, fig.foot.y), cad::FigureQuad(fig)});
    }
  }
  return out;
}

// "a over b" for every two rooms that overlap.
inline std::vector<std::string> RoomsOverlapping(const std::vector<DrawnRoom>& rooms) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < rooms.size(); ++i) {
    for (std::size_t j = i + 1; j < rooms.size(); ++j) {
      if (cad::QuadsOverlap(rooms[i].quad, rooms[j].quad)) {
        out.push_back(rooms[i].what + " over " + rooms[j].what);
      }
    }
  }
  return out;
}

// The vertices of polylines and lines, text points and dimension points of `layer` that stand
// at level 0.
inline std::vector<std::string> PointsAtLevelZero(const cad::Block& space,
                                                  const std::string& layer) {
  std::vector<std::string> out;
  auto check = [&](const char* what, double x, double y) {
    if (std::abs(y) < 1e-9) out.push_back(std::string(what) + " at x " + std::to_string(x));
  };
  for (int i = 0; i < space.Count(); ++i) {
    const cad::Entity& e = space.Item(i);
    if (!layer.empty() && e.Layer() != layer) continue;
    switch (e.Kind()) {
      case cad::EntityKind::kLightWeightPolyline: {
        const auto& xy = static_cast<const cad::LightWeightPolyline&>(e).Coordinates();
        for (std::size_t k = 0; k + 1 < xy.size(); k += 2) check("polyline", xy[k], xy[k + 1]);
        break;
      }
      case cad::EntityKind::kLine: {
        const auto& l = static_cast<const cad::Line&>(e);
        check("line", l.StartPoint().x, l.StartPoint().y);
        check("line", l.EndPoint().x, l.EndPoint().y);
        break;
      }
      case cad::EntityKind::kText:
      case cad::EntityKind::kMText: {
        const auto& t = static_cast<const cad::TextBase&>(e);
        check("text", t.InsertionPoint().x, t.InsertionPoint().y);
        break;
      }
      case cad::EntityKind::kDimAligned: {
        const auto& d = static_cast<const cad::DimAligned&>(e);
        check("dimension", d.ExtLine1Point().x, d.ExtLine1Point().y);
        check("dimension", d.ExtLine2Point().x, d.ExtLine2Point().y);
        check("dimension", d.TextPosition().x, d.TextPosition().y);
        break;
      }
      default:
        break;
    }
  }
  return out;
}

}  // namespace pontivo::test
