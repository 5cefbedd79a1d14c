#pragma once
// Reading back what the component drawings added: polylines, dimensions and texts of the model
// space, and the saved drawing through ezdxf (dump and render).

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "component_drawing/cad_link.h"
#include "cad/entities.h"
#include "design_window_fixture.h"
#include "drawn_figures.h"

namespace pontivo::component_drawing::test {

using Plines = std::vector<const cad::LightWeightPolyline*>;
using Dims = std::vector<const cad::DimAligned*>;

class ComponentTest : public DesignWindowTest {
 protected:
  FrmData& OpenConnected() {
    FrmData& f = Open();
    ConnectNew();
    Ctx().gDimColor = 5;
    return f;
  }

  Plines Polylines() const {
    return All<cad::LightWeightPolyline>(cad::EntityKind::kLightWeightPolyline);
  }
  Dims Dimensions() const { return All<cad::DimAligned>(cad::EntityKind::kDimAligned); }

  // No dimension figure or text of the drawing stands over another.
  void ExpectFiguresApart() const {
    const auto rooms = pontivo::test::DrawnRooms(gCadDoc->Content(), *gCadSpace, {});
    for (const std::string& clash : pontivo::test::RoomsOverlapping(rooms)) ADD_FAILURE() << clash;
  }

  // Saves the drawing, renders it with ezdxf (to a PNG in the build folder, kept for review, when
  // rendering is asked for) and returns ezdxf's dump of the model space; empty when ezdxf is
  // missing.
  std::vector<cad::test::Dumped> SaveAndRender(const std::string& name) {
    gCadDoc->Save();
    const auto dump = cad::test::RunChecker({"dump", gCadDoc->FullName().string()});
    if (dump.status == 2) return {};
    EXPECT_EQ(dump.status, 0) << dump.output;
    const fs::path png = fs::path(PONTIVO_CAD_OUT_DIR) / ("component_drawing_" + name + ".png");
    fs::remove(png);
    cad::test::RenderForLooking(gCadDoc->FullName().string(), png.string());
    fs::copy_file(gCadDoc->FullName(), fs::path(PONTIVO_CAD_OUT_DIR) / ("component_drawing_" + name + ".dxf"),
                  fs::copy_options::overwrite_existing);
    return cad::test::ParseDump(dump.output);
  }
};

// Vertex k of a polyline.
inline cad::Point Vtx(const cad::LightWeightPolyline& p, std::size_t k) {
  return p.Coordinate(k);
}

inline double Dist(cad::Point a, cad::Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Expects the polyline's flat vertex list to be xy, to 1e-9.
inline void ExpectXY(const cad::LightWeightPolyline& p, const std::vector<double>& xy) {
  const auto& got = p.Coordinates();
  ASSERT_EQ(got.size(), xy.size());
  for (std::size_t i = 0; i < xy.size(); ++i) EXPECT_NEAR(got[i], xy[i], 1e-9) << "value " << i;
}

}  // namespace pontivo::component_drawing::test
