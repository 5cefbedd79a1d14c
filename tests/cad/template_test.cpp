// The template drawing "Pontiv.dxf" of data/: made by the program's own writer from
// MakeTemplate below, checked against the shipped file, read by ezdxf and drawn with the name
// plate inserted.
//
// To change the template, change MakeTemplate and run this test once with
// PONTIVO_UPDATE_TEMPLATE=1; review the diff of data/Pontiv.dxf.

#include <gtest/gtest.h>

#include <cstdlib>

#include "cad/document.h"
#include "cad/dxf.h"
#include "cad_test_support.h"

namespace pontivo::cad {
namespace {

using test::Bytes;
using test::TempDir;
namespace fs = std::filesystem;

const fs::path kShippedTemplate = fs::path(PONTIVO_SOURCE_DATA_DIR) / "Pontiv.dxf";
constexpr const char* kPlate = "QuorvelNPlate";

// The name plate: 18 m by 8 m, its base point at its lower right corner; fixed labels only, on
// layer "0" in the colour and linetype of the reference.
void AddNamePlate(Document& doc) {
  Block& b = doc.Blocks().Add({0, 0, 0}, kPlate);
  auto own = [](Entity& e) {
    e.Color(kColorByBlock);
    e.Linetype("ByBlock");
  };
  auto line = [&](double x1, double y1, double x2, double y2) {
    own(b.AddLightWeightPolyline({x1, y1, x2, y2}));
  };
  auto label = [&](const char* text, double x, double y, double height) {
    own(b.AddText(text, {x, y, 0}, height));
  };
  LightWeightPolyline& border = b.AddLightWeightPolyline({-18, 0, 0, 0, 0, 8, -18, 8});
  border.Closed(true);
  own(border);
  line(-18, 6.5, 0, 6.5);
  line(-18, 5, 0, 5);
  line(-18, 3.5, 0, 3.5);
  line(-18, 2, 0, 2);
  line(-9, 0, -9, 5);
  label("GENERAL ARRANGEMENT DRAWING", -17.6, 7.05, 0.5);
  label("NAME OF WORK :", -17.6, 5.55, 0.35);
  label("DESIGNED BY :", -17.6, 4.05, 0.35);
  label("CHECKED BY :", -8.6, 4.05, 0.35);
  label("DRAWN BY :", -17.6, 2.55, 0.35);
  label("APPROVED BY :", -8.6, 2.55, 0.35);
  label("DRAWING NO. :", -17.6, 1.1, 0.35);
  label("DATE :", -8.6, 1.1, 0.35);
  label("SCALE : NOT TO SCALE", -17.6, 0.35, 0.3);
  label("SHEET : 1 OF 1", -8.6, 0.35, 0.3);
}

Document MakeTemplate() {
  Document doc;
  doc.Linetypes().Load("CENTER", "acad.lin");
  doc.Linetypes().Load("DASHED", "acad.lin");
  doc.SetVariable("TEXTSIZE", 0.2);
  AddNamePlate(doc);
  return doc;
}

TEST(CadTemplate, ShippedTemplateIsWhatTheWriterMakes) {
  const std::string made = WriteDxf(MakeTemplate().Content());
  const char* update = std::getenv("PONTIVO_UPDATE_TEMPLATE");
  if (update != nullptr && std::string(update) == "1") {
    test::PutBytes(kShippedTemplate, made);
    GTEST_SKIP() << "data/Pontiv.dxf rewritten; review its diff";
  }
  EXPECT_EQ(Bytes(kShippedTemplate), made)
      << "data/Pontiv.dxf differs from MakeTemplate(); rerun with PONTIVO_UPDATE_TEMPLATE=1";
}

TEST(CadTemplate, TemplateHoldsWhatTheDrawingRunNeeds) {
  Document doc(kShippedTemplate);
  ASSERT_EQ(doc.Layers().Count(), 1);
  EXPECT_EQ(doc.Layers().Item(0).Name(), "0");
  EXPECT_NE(doc.Linetypes().Find("CENTER"), nullptr);
  EXPECT_NE(doc.Linetypes().Find("DASHED"), nullptr);
  EXPECT_EQ(doc.ActiveTextStyle().Name(), "Standard");
  EXPECT_DOUBLE_EQ(doc.GetVariable("TEXTSIZE").ToDouble(), 0.2);
  EXPECT_EQ(doc.GetVariable("INSUNITS").ToLong(), 6);  // metres
  const DimStyle* dim = doc.Content().FindDimStyle("Standard");
  ASSERT_NE(dim, nullptr);
  EXPECT_DOUBLE_EQ(dim->linear_factor, 1000);  // metre geometry, millimetres shown
  EXPECT_EQ(dim->decimals, 0);

  Block& plate = doc.Blocks().Item(kPlate);
  EXPECT_EQ(plate.Origin(), (Point{0, 0, 0}));
  ASSERT_GT(plate.Count(), 0);
  double min_x = 0, max_x = -1e9, min_y = 1e9, max_y = -1e9;
  for (int i = 0; i < plate.Count(); ++i) {
    const Entity& e = plate.Item(i);
    EXPECT_EQ(e.Layer(), "0");
    EXPECT_EQ(e.Color(), kColorByBlock);
    EXPECT_NE(e.DxfName(), "ATTDEF");
    if (e.Kind() == EntityKind::kLightWeightPolyline) {
      const auto& xy = static_cast<const LightWeightPolyline&>(e).Coordinates();
      for (std::size_t k = 0; k < xy.size(); k += 2) {
        min_x = std::min(min_x, xy[k]);
        max_x = std::max(max_x, xy[k]);
        min_y = std::min(min_y, xy[k + 1]);
        max_y = std::max(max_y, xy[k + 1]);
      }
    }
  }
  // The base point is the lower right corner.
  EXPECT_EQ(max_x, 0);
  EXPECT_EQ(min_y, 0);
  EXPECT_LT(min_x, 0);
  EXPECT_GT(max_y, 0);
}

TEST(CadTemplate, EzdxfAuditsTheTemplateClean) {
  PONTIVO_REQUIRE_EZDXF();
  const auto audit = test::RunChecker({"audit", kShippedTemplate.string()});
  ASSERT_EQ(audit.status, 0) << audit.output;
  EXPECT_EQ(test::Lines(audit.output).at(0), "errors 0 fixes 0") << audit.output;
  const auto tables = test::RunChecker({"tables", kShippedTemplate.string()});
  const std::string& t = tables.output;
  EXPECT_NE(t.find("TEXTSIZE=0.2 INSUNITS=6"), std::string::npos) << t;
  EXPECT_NE(t.find("LAYER|0|color=7|on=1"), std::string::npos) << t;
  EXPECT_NE(t.find("LTYPE|CENTER|"), std::string::npos) << t;
  EXPECT_NE(t.find("LTYPE|DASHED|0.04,-0.02"), std::string::npos) << t;
  EXPECT_NE(t.find("STYLE|Standard|"), std::string::npos) << t;
  EXPECT_NE(t.find("DIMSTYLE|Standard|dimlfac=1000.0|dimdec=0"), std::string::npos) << t;
  EXPECT_NE(t.find("BLOCK|QuorvelNPlate|base=0.0,0.0|entities=LWPOLYLINE:6,TEXT:10|layers=0|"
                   "colors=0|box=-18.0,0.0,0.0,8.0"),
            std::string::npos)
      << t;
}

// A drawing like the drawing run's, with the name plate inserted at the frame's lower right
// corner, drawn by ezdxf's drawing add-on into the build folder (cad_nameplate.png) to be
// looked at.
TEST(CadTemplate, DrawingWithTheNamePlateRendersThroughEzdxf) {
  PONTIVO_REQUIRE_EZDXF();
  TempDir dir;
  const auto file = dir / "Pontivo.dxf";
  fs::copy_file(kShippedTemplate, file);
  Document doc(file);
  Layer& layer = doc.Layers().Add("Pontivo-000");
  doc.Layers().Item("0").LayerOn(false);
  doc.ActiveLayer(layer);
  Block& ms = doc.ModelSpace();
  ms.AddLightWeightPolyline({-5, -2, -5, 22, 45, 22, 45, -2, -5, -2});
  ms.AddLightWeightPolyline({-10, -4, -10, 24, 47, 24, 47, -4, -10, -4});
  // A footing drawn dashed, and one of 0.1 m: both must show gaps.
  LightWeightPolyline& footing = ms.AddLightWeightPolyline({0, 5, 6, 5, 6, 6, 0, 6});
  footing.Closed(true);
  footing.Linetype("DASHED");
  ms.AddLightWeightPolyline({2, 7, 2.1, 7}).Linetype("DASHED");
  LightWeightPolyline& deck = ms.AddLightWeightPolyline({0, 10, 20, 10, 20, 11, 0, 11});
  deck.Closed(true);
  deck.Color(1);
  ms.AddDimAligned({0, 10, 0}, {20, 10, 0}, {10, 8.5, 0}).Color(2);
  ms.AddText("SECTIONAL ELEVATION", {5, 13, 0}, 0.6);
  ms.AddMText({26.5, 9.5, 0}, 13, "Name of Work:Bridge at km 12/400").Height(0.41);
  ms.InsertBlock({45, -2, 0}, kPlate, 1, 1, 1, 0);
  doc.Save();

  const auto audit = test::RunChecker({"audit", file.string()});
  EXPECT_EQ(test::Lines(audit.output).at(0), "errors 0 fixes 0") << audit.output;
  const fs::path png = fs::path(PONTIVO_CAD_OUT_DIR) / "cad_nameplate.png";
  fs::remove(png);
  const auto render = test::RunChecker({"render-png", file.string(), png.string()});
  if (render.status == 2) GTEST_SKIP() << "matplotlib is not installed: " << render.output;
  ASSERT_EQ(render.status, 0) << render.output;
  ASSERT_TRUE(fs::exists(png));
  EXPECT_GT(fs::file_size(png), 10000u);
  fs::copy_file(file, fs::path(PONTIVO_CAD_OUT_DIR) / "cad_nameplate.dxf",
                fs::copy_options::overwrite_existing);
}

}  // namespace
}  // namespace pontivo::cad
