// DXF files written and read back: by our reader and by ezdxf (the outside reader), and
// drawings made elsewhere that must survive our reading, adding and saving.

#include "cad/dxf.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <numbers>
#include <set>

#include "cad/document.h"
#include "cad/text_room.h"
#include "cad_test_support.h"

namespace pontivo::cad {
namespace {

using test::AddOneOfEach;
using test::Bytes;
using test::Dumped;
using test::TempDir;

constexpr double kPi = std::numbers::pi;

TEST(CadDxf, EachKindReadsBackThroughOurReader) {
  TempDir dir;
  Document doc;
  AddOneOfEach(doc);
  doc.SaveAs(dir / "each.dxf");

  Document back(dir / "each.dxf");
  const Layer& layer = back.Layers().Item("Pontivo-000");
  EXPECT_EQ(layer.Color(), 3);
  EXPECT_TRUE(layer.LayerOn());
  EXPECT_FALSE(back.Layers().Item("0").LayerOn());
  EXPECT_EQ(back.ActiveLayer().Name(), "Pontivo-000");
  ASSERT_NE(back.Linetypes().Find("DASHED"), nullptr);
  EXPECT_EQ(back.Linetypes().Find("DASHED")->Pattern(), doc.Linetypes().Find("DASHED")->Pattern());
  EXPECT_EQ(back.GetVariable("PDMODE").ToLong(), 2);
  EXPECT_DOUBLE_EQ(back.GetVariable("PDSIZE").ToDouble(), 0.09);

  Block& ms = back.ModelSpace();
  ASSERT_EQ(ms.Count(), 8);
  const auto& p = static_cast<const LightWeightPolyline&>(ms.Item(0));
  ASSERT_EQ(p.Kind(), EntityKind::kLightWeightPolyline);
  EXPECT_EQ(p.Coordinates(), (std::vector<double>{0, 0, 10, 0, 10, 5, 0, 5}));
  EXPECT_TRUE(p.Closed());
  EXPECT_EQ(p.GetBulge(1), 0.5);
  EXPECT_EQ(p.GetBulge(2), 0);
  EXPECT_EQ(p.Color(), 1);
  EXPECT_EQ(p.Linetype(), "DASHED");
  EXPECT_EQ(p.Layer(), "Pontivo-000");
  const auto& open = static_cast<const LightWeightPolyline&>(ms.Item(1));
  EXPECT_FALSE(open.Closed());
  EXPECT_EQ(open.Coordinates(), (std::vector<double>{-1.25, 0.1, 12.5, 0.1}));
  EXPECT_EQ(open.Color(), kColorByLayer);

  const auto& t = static_cast<const Text&>(ms.Item(2));
  ASSERT_EQ(t.Kind(), EntityKind::kText);
  EXPECT_EQ(t.TextString(), "R.L. 102.50 é Ω ^ %%u{a}");
  EXPECT_NEAR(t.Rotation(), kPi / 2, 1e-12);
  EXPECT_DOUBLE_EQ(t.ScaleFactor(), 0.8);
  EXPECT_DOUBLE_EQ(t.Height(), 0.2);
  EXPECT_EQ(t.InsertionPoint(), (Point{1, 1, 0}));

  const auto& m = static_cast<const MText&>(ms.Item(3));
  ASSERT_EQ(m.Kind(), EntityKind::kMText);
  EXPECT_EQ(m.TextString(), "Name of Work:Bridge {km 12\\3} ^\nsecond line");
  EXPECT_DOUBLE_EQ(m.Height(), 0.41);
  EXPECT_DOUBLE_EQ(m.Width(), 13);

  const auto& d = static_cast<const DimAligned&>(ms.Item(4));
  ASSERT_EQ(d.Kind(), EntityKind::kDimAligned);
  EXPECT_EQ(d.ExtLine1Point(), (Point{0, 0, 0}));
  EXPECT_EQ(d.ExtLine2Point(), (Point{1.5, 0, 0}));
  EXPECT_EQ(d.TextPosition(), (Point{0.75, -1, 0}));
  EXPECT_DOUBLE_EQ(d.Measurement(), 1.5);
  EXPECT_EQ(d.Color(), 2);

  // The table comes back as a reference to a block of lines and one text per filled cell.
  const auto& tr = static_cast<const BlockReference&>(ms.Item(5));
  ASSERT_EQ(tr.Kind(), EntityKind::kBlockReference);
  EXPECT_EQ(tr.InsertionPoint(), (Point{20, 20, 0}));
  Block& tb = back.Blocks().Item(tr.Name());
  std::multiset<std::string> cells;
  int lines = 0;
  for (int i = 0; i < tb.Count(); ++i) {
    if (tb.Item(i).Kind() == EntityKind::kMText) {
      cells.insert(static_cast<const MText&>(tb.Item(i)).TextString());
    }
    if (tb.Item(i).Kind() == EntityKind::kLine) ++lines;
  }
  // In the lines they are written in: "SrNo." is wider than its column of 0.7.
  EXPECT_EQ(cells, (std::multiset<std::string>{"HYDRAULICS TABLE", "SrN\no.", "CATCHMENT AREA",
                                               "125.00"}));
  EXPECT_EQ(lines, 4 + 2 + 3);  // row lines, two borders, inner columns

  EXPECT_EQ(static_cast<const PointEntity&>(ms.Item(6)).Coordinates(), (Point{3, 3, 0}));
  const auto& r = static_cast<const BlockReference&>(ms.Item(7));
  EXPECT_EQ(r.Name(), "Plate");
  EXPECT_DOUBLE_EQ(r.XScaleFactor(), 2);
  EXPECT_NEAR(r.Rotation(), kPi / 6, 1e-12);
  EXPECT_EQ(back.Blocks().Item("Plate").Count(), 2);
}

// A drawing read and saved again without a change is the same file, byte for byte.
TEST(CadDxf, ReadingAndSavingAgainChangesNothing) {
  Document doc;
  AddOneOfEach(doc);
  const std::string first = WriteDxf(doc.Content());
  const std::string second = WriteDxf(*ReadDxf(first));
  EXPECT_EQ(second, first);
}

TEST(CadDxf, EzdxfReadsEachKindAndFindsNothingToAudit) {
  PONTIVO_REQUIRE_EZDXF();
  TempDir dir;
  Document doc;
  AddOneOfEach(doc);
  const auto file = dir / "each.dxf";
  doc.SaveAs(file);

  const auto audit = test::RunChecker({"audit", file.string()});
  ASSERT_EQ(audit.status, 0) << audit.output;
  EXPECT_EQ(test::Lines(audit.output).at(0), "errors 0 fixes 0") << audit.output;

  const auto dump = test::RunChecker({"dump", file.string()});
  ASSERT_EQ(dump.status, 0) << dump.output;
  const std::vector<Dumped> e = test::ParseDump(dump.output);
  ASSERT_EQ(e.size(), 8u) << dump.output;
  EXPECT_EQ(e[0].type, "LWPOLYLINE");
  EXPECT_EQ(e[0].f.at("layer"), "Pontivo-000");
  EXPECT_EQ(e[0].f.at("color"), "1");
  EXPECT_EQ(e[0].f.at("linetype"), "DASHED");
  EXPECT_EQ(e[0].f.at("closed"), "1");
  EXPECT_EQ(e[0].f.at("v"), "0.0,0.0,0.0;10.0,0.0,0.5;10.0,5.0,0.0;0.0,5.0,0.0");
  EXPECT_EQ(e[1].f.at("v"), "-1.25,0.1,0.0;12.5,0.1,0.0");
  EXPECT_EQ(e[1].f.at("closed"), "0");

  EXPECT_EQ(e[2].type, "TEXT");
  EXPECT_EQ(e[2].f.at("text"), "R.L. 102.50 é Ω ^  %%u{a}");  // ezdxf keeps "^ " as stored
  EXPECT_NEAR(std::stod(e[2].f.at("rotation")), 90, 1e-9);
  EXPECT_EQ(e[2].f.at("width"), "0.8");
  EXPECT_EQ(e[2].f.at("height"), "0.2");

  EXPECT_EQ(e[3].type, "MTEXT");
  EXPECT_EQ(e[3].f.at("text"), "Name of Work:Bridge {km 12\\3} ^\\nsecond line");
  EXPECT_EQ(e[3].f.at("height"), "0.41");
  EXPECT_EQ(e[3].f.at("width"), "13.0");

  EXPECT_EQ(e[4].type, "DIMENSION");
  EXPECT_EQ(e[4].f.at("dimtype"), "1");
  EXPECT_EQ(e[4].f.at("color"), "2");
  EXPECT_EQ(e[4].f.at("p1"), "0.0,0.0");
  EXPECT_EQ(e[4].f.at("p2"), "1.5,0.0");
  EXPECT_EQ(e[4].f.at("textpos"), "0.75,-1.0");
  EXPECT_EQ(e[4].f.at("measurement"), "1.5");
  EXPECT_EQ(e[4].f.at("block"), "LINE,LINE,LINE,MTEXT,SOLID,SOLID");
  EXPECT_EQ(e[4].f.at("blockcolors"), "2");
  EXPECT_EQ(e[4].f.at("shown"), "1500");  // metres drawn, millimetres shown

  EXPECT_EQ(e[5].type, "INSERT");
  EXPECT_EQ(e[5].f.at("texts"), "HYDRAULICS TABLE~SrN\\no.~CATCHMENT AREA~125.00");
  EXPECT_EQ(e[6].type, "POINT");
  EXPECT_EQ(e[6].f.at("location"), "3.0,3.0");
  EXPECT_EQ(e[7].f.at("name"), "Plate");
  EXPECT_EQ(e[7].f.at("scale"), "2.0,2.0,1.0");
  EXPECT_NEAR(std::stod(e[7].f.at("rotation")), 30, 1e-9);

  const auto tables = test::RunChecker({"tables", file.string()});
  EXPECT_NE(tables.output.find("LAYER|0|color=7|on=0"), std::string::npos) << tables.output;
  EXPECT_NE(tables.output.find("LAYER|Pontivo-000|color=3|on=1"), std::string::npos);
  EXPECT_NE(tables.output.find("LTYPE|DASHED|0.04,-0.02"), std::string::npos);
}

// One size, one figure: a member 2.7625 long dimensioned at chainage 15.45 and mirrored at
// 100.1 measures 2762.499999999999 and 2762.5000000000027 mm in floating point; both show the
// figure of 2762.5 rounded once (to the even neighbour), never 2762 on one side and 2763 on the
// other.
TEST(CadDxf, MirroredDimensionsOfOneSizeShowOneFigure) {
  PONTIVO_REQUIRE_EZDXF();
  TempDir dir;
  Document doc;
  for (const double x : {15.45, 100.1 - 2.7625, 0.45}) {
    doc.ModelSpace().AddDimAligned({x, 0, 0}, {x + 2.7625, 0, 0}, {x + 1, -1, 0});
  }
  doc.ModelSpace().AddDimAligned({100.1 - 2.7625, 5, 0}, {100.1, 5, 0}, {99, 4, 0});
  const auto file = dir / "mirrored.dxf";
  doc.SaveAs(file);
  const auto dump = test::RunChecker({"dump", file.string()});
  ASSERT_EQ(dump.status, 0) << dump.output;
  const std::vector<Dumped> e = test::ParseDump(dump.output);
  ASSERT_EQ(e.size(), 4u);
  for (const Dumped& d : e) EXPECT_EQ(d.f.at("shown"), "2762") << d.f.at("p1");
}

// The figure of a dimension stands where FigureOf, which the sheet layout measures it with,
// puts it: above its dimension line, reading from the left or from below.
TEST(CadDxf, DimensionFiguresStandWhereFigureOfPutsThem) {
  PONTIVO_REQUIRE_EZDXF();
  TempDir dir;
  Document doc;
  Block& ms = doc.ModelSpace();
  ms.AddDimAligned({0, 0, 0}, {2.4, 0, 0}, {1.2, 0.3, 0});    // along x, figure above
  ms.AddDimAligned({5, 3, 0}, {5, 0, 0}, {4.4, 1.5, 0});      // downwards, text to the left
  ms.AddDimAligned({10, 0, 0}, {8, 2, 0}, {9.5, 1.5, 0});     // leaning back
  const auto file = dir / "figures.dxf";
  doc.SaveAs(file);
  const auto dump = test::RunChecker({"dump", file.string()});
  ASSERT_EQ(dump.status, 0) << dump.output;
  const std::vector<Dumped> e = test::ParseDump(dump.output);
  ASSERT_EQ(e.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const auto& dim = static_cast<const DimAligned&>(ms.Item(i));
    const DimensionFigure figure = FigureOf(doc.Content(), dim);
    SCOPED_TRACE(i);
    EXPECT_EQ(e[i].f.at("shown"), figure.text);
    const auto at = test::DumpNumbers(e[i].f.at("shownat"));
    EXPECT_NEAR(at.at(0), figure.foot.x, 1e-6);
    EXPECT_NEAR(at.at(1), figure.foot.y, 1e-6);
    EXPECT_NEAR(std::stod(e[i].f.at("shownheight")), figure.height, 1e-9);
    EXPECT_NEAR(std::remainder(std::stod(e[i].f.at("shownrotation")) - figure.angle * 180 / kPi,
                               360),
                0, 1e-6);
  }
  EXPECT_EQ(FigureOf(doc.Content(), static_cast<const DimAligned&>(ms.Item(0))).text, "2400");
  EXPECT_NEAR(FigureOf(doc.Content(), static_cast<const DimAligned&>(ms.Item(1))).angle, kPi / 2,
              1e-12);
}

// Moving an entity moves every point of it; a kept entity refuses.
TEST(CadEntities, MoveShiftsEveryPoint) {
  Document doc;
  Block& ms = doc.ModelSpace();
  auto& pl = ms.AddLightWeightPolyline({0, 0, 1, 2});
  auto& text = ms.AddText("A", {1, 1, 0}, 0.2);
  auto& dim = ms.AddDimAligned({0, 0, 0}, {2, 0, 0}, {1, 1, 0});
  auto& point = ms.AddPoint({3, 3, 0});
  for (int i = 0; i < ms.Count(); ++i) ms.Item(i).Move({1, 1, 0}, {3, 0, 0});
  EXPECT_EQ(pl.Coordinates(), (std::vector<double>{2, -1, 3, 1}));
  EXPECT_EQ(text.InsertionPoint(), (Point{3, 0, 0}));
  EXPECT_EQ(dim.ExtLine1Point(), (Point{2, -1, 0}));
  EXPECT_EQ(dim.ExtLine2Point(), (Point{4, -1, 0}));
  EXPECT_EQ(dim.TextPosition(), (Point{3, 0, 0}));
  EXPECT_EQ(point.Coordinates(), (Point{5, 2, 0}));
}

// A paragraph text longer than one group goes out in chunks that break no escape and no
// character, and comes back whole through both readers.
TEST(CadDxf, LongParagraphTextsComeBackWhole) {
  TempDir dir;
  std::string text;
  for (int i = 0; i < 60; ++i) text += "{x}\\é Ω^" + std::to_string(i) + (i % 7 == 0 ? "\n" : " ");
  Document doc;
  doc.ModelSpace().AddMText({0, 0, 0}, 20, text);
  const auto file = dir / "long.dxf";
  doc.SaveAs(file);
  const auto groups = test::Groups(Bytes(file));
  int chunks = 0;
  for (const auto& [code, value] : groups) {
    if (code == "3") {
      ++chunks;
      EXPECT_LE(value.size(), 250u);
    }
  }
  EXPECT_GE(chunks, 2);
  Document back(file);
  EXPECT_EQ(static_cast<const MText&>(back.ModelSpace().Item(0)).TextString(), text);
  if (!test::EzdxfAvailable()) GTEST_SKIP() << "python3-ezdxf is not installed";
  const auto dump = test::RunChecker({"dump", file.string()});
  const auto e = test::ParseDump(dump.output);
  ASSERT_EQ(e.size(), 1u) << dump.output;
  std::string expected;
  for (char c : text) expected += c == '\n' ? std::string("\\n") : std::string(1, c);
  EXPECT_EQ(e[0].f.at("text"), expected);
}

// Numbers go into the file with a point whatever the process locale says.
TEST(CadDxf, NumbersAreWrittenWithoutTheLocale) {
  const char* old = std::setlocale(LC_ALL, nullptr);
  const std::string saved = old != nullptr ? old : "C";
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) std::setlocale(LC_ALL, "C.UTF-8");
  Document doc;
  doc.ModelSpace().AddLightWeightPolyline({0.1, 2.5, 1e-7, 123456.789});
  const std::string bytes = WriteDxf(doc.Content());
  std::setlocale(LC_ALL, saved.c_str());
  const auto g = test::Groups(bytes);
  std::vector<std::string> xs;
  bool in_polyline = false;
  for (const auto& [code, value] : g) {
    if (code == "0") in_polyline = value == "LWPOLYLINE";
    if (in_polyline && (code == "10" || code == "20")) xs.push_back(value);
  }
  EXPECT_EQ(xs, (std::vector<std::string>{"0.1", "2.5", "1e-07", "123456.789"}));
}

// Control characters never reach the file: a value stays on its line.
TEST(CadDxf, LineBreaksInTextsStayInsideTheirValue) {
  TempDir dir;
  Document doc;
  doc.ModelSpace().AddText("first\r\nsecond\tthird\x01", {0, 0, 0}, 0.2);
  doc.ModelSpace().AddMText({0, 0, 0}, 5, "one\r\ntwo\nthree");
  doc.SaveAs(dir / "t.dxf");
  Document back(dir / "t.dxf");
  EXPECT_EQ(static_cast<const Text&>(back.ModelSpace().Item(0)).TextString(),
            "first  second third ");
  EXPECT_EQ(static_cast<const MText&>(back.ModelSpace().Item(1)).TextString(), "one\ntwo\nthree");
  const std::string bytes = Bytes(dir / "t.dxf");
  for (char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    EXPECT_TRUE(u >= 0x20 || c == '\r' || c == '\n') << int(u);
  }
}

TEST(CadDxf, HeaderExtentsAndViewCoverTheDrawing) {
  Document doc;
  doc.ModelSpace().AddLightWeightPolyline({-20, -5, 100, 40});
  const std::string bytes = WriteDxf(doc.Content());
  EXPECT_EQ(test::HeaderValue(bytes, "$EXTMIN", 0), "-20.0");
  EXPECT_EQ(test::HeaderValue(bytes, "$EXTMIN", 1), "-5.0");
  EXPECT_EQ(test::HeaderValue(bytes, "$EXTMAX", 0), "100.0");
  EXPECT_EQ(test::HeaderValue(bytes, "$EXTMAX", 1), "40.0");
  const auto g = test::Groups(bytes);
  bool active = false;
  for (const auto& [code, value] : g) {
    if (code == "2" && value == "*Active") active = true;
    if (active && code == "12") {
      EXPECT_EQ(value, "40.0");
    }
    if (active && code == "22") {
      EXPECT_EQ(value, "17.5");
      break;
    }
  }
  EXPECT_TRUE(active);
}

// Model-space entities are told by their owner, not by a reactor handle that comes before it.
TEST(CadDxf, EntitiesBelongToTheOwnerNotToTheirReactors) {
  Document doc;
  std::string bytes = WriteDxf(doc.Content());
  const std::string marker = "ENTITIES\r\n";
  const std::string line =
      "  0\r\nLINE\r\n  5\r\nF00\r\n102\r\n{ACAD_REACTORS\r\n330\r\n19\r\n102\r\n}\r\n"
      "330\r\n12\r\n100\r\nAcDbEntity\r\n  8\r\n0\r\n100\r\nAcDbLine\r\n 10\r\n1.0\r\n"
      " 20\r\n2.0\r\n 11\r\n3.0\r\n 21\r\n4.0\r\n";
  bytes.insert(bytes.find(marker) + marker.size(), line);
  auto drawing = ReadDxf(bytes);
  ASSERT_EQ(drawing->ModelSpace().Count(), 1);
  const auto& l = static_cast<const Line&>(drawing->ModelSpace().Item(0));
  EXPECT_EQ(l.EndPoint(), (Point{3, 4, 0}));
  // The new handles go above the largest one of the file.
  const std::string again = WriteDxf(*drawing);
  EXPECT_EQ(test::HeaderValue(again, "$HANDSEED"), "F01");
}

// A drawing made by another program, holding what the model does not interpret, survives our
// reading, adding and saving: ezdxf finds every entity, object and layout as it was, and the
// bytes of what we keep are the bytes of the file.
class CadDxfForeign : public ::testing::TestWithParam<const char*> {};

TEST_P(CadDxfForeign, UnmodelledContentSurvivesReadAddSave) {
  PONTIVO_REQUIRE_EZDXF();
  TempDir dir;
  const auto orig = dir / "orig.dxf";
  const auto saved = dir / "saved.dxf";
  const auto made = test::RunChecker({"make-foreign", orig.string(), GetParam()});
  ASSERT_EQ(made.status, 0) << made.output;
  const std::string orig_bytes = Bytes(orig);

  Document doc(orig);
  Block& ms = doc.ModelSpace();
  ASSERT_EQ(ms.Count(), 5);
  EXPECT_EQ(ms.Item(0).DxfName(), "SPLINE");
  EXPECT_EQ(ms.Item(0).Kind(), EntityKind::kOther);
  EXPECT_EQ(ms.Item(1).DxfName(), "HATCH");
  EXPECT_EQ(static_cast<const Text&>(ms.Item(3)).TextString(), "Bestandsplan äöü Ω");

  // What a drawing run does to it.
  Layer& layer = doc.Layers().Add("Pontivo-000");
  for (int i = 0; i < doc.Layers().Count(); ++i) {
    if (&doc.Layers().Item(i) != &layer) doc.Layers().Item(i).LayerOn(false);
  }
  doc.ActiveLayer(layer);
  for (const char* lt : {"CENTER", "DASHED"}) {
    if (doc.Linetypes().Find(lt) == nullptr) doc.Linetypes().Load(lt, "acad.lin");
  }
  ms.AddLightWeightPolyline({0, 0, 5, 5}).Linetype("DASHED");
  ms.AddText("Ω new", {0, 0, 0}, 0.2);
  ms.AddDimAligned({0, 0, 0}, {5, 0, 0}, {2.5, -1, 0});
  ms.AddTable({0, -5, 0}, 2, 2, 0.5, 3).SetText(0, 0, "TABLE");
  doc.ActiveTextStyle().FontFile("C:/Windows/Fonts/Romans__.TTF");
  doc.SaveAs(saved);
  const std::string saved_bytes = Bytes(saved);

  const auto cmp = test::RunChecker({"compare", orig.string(), saved.string()});
  EXPECT_EQ(cmp.status, 0);
  EXPECT_EQ(cmp.output, "same\n");
  const auto audit = test::RunChecker({"audit", saved.string()});
  EXPECT_EQ(test::Lines(audit.output).at(0), "errors 0 fixes 0") << audit.output;

  // Version, line ends and encoding stay the file's.
  EXPECT_EQ(test::HeaderValue(saved_bytes, "$ACADVER"), test::HeaderValue(orig_bytes, "$ACADVER"));
  EXPECT_EQ(saved_bytes.find('\r'), std::string::npos);
  const bool utf8 = std::string(GetParam()) != "R2000";
  EXPECT_NE(saved_bytes.find(utf8 ? "\xCE\xA9 new" : "\\U+03A9 new"), std::string::npos);

  // The objects are untouched; the entities of the file come first, byte for byte.
  EXPECT_EQ(test::SectionText(saved_bytes, "OBJECTS", "\n"),
            test::SectionText(orig_bytes, "OBJECTS", "\n"));
  const std::string orig_entities = test::SectionText(orig_bytes, "ENTITIES", "\n");
  ASSERT_FALSE(orig_entities.empty());
  EXPECT_EQ(test::SectionText(saved_bytes, "ENTITIES", "\n").substr(0, orig_entities.size()),
            orig_entities);

  // New handles lie above every handle of the file.
  std::set<std::string> old_handles;
  std::uint64_t max_old = 0;
  for (const auto& [code, value] : test::Groups(orig_bytes)) {
    if (code == "5" || code == "105") {
      old_handles.insert(value);
      max_old = std::max<std::uint64_t>(max_old, std::stoull(value, nullptr, 16));
    }
  }
  int added = 0;
  for (const auto& [code, value] : test::Groups(saved_bytes)) {
    if ((code == "5" || code == "105") && !old_handles.count(value)) {
      EXPECT_GT(std::stoull(value, nullptr, 16), max_old) << value;
      ++added;
    }
  }
  EXPECT_GT(added, 10);
  EXPECT_GT(std::stoull(test::HeaderValue(saved_bytes, "$HANDSEED"), nullptr, 16), max_old);

  // Read again, nothing was lost on our side either.
  Document again(saved);
  EXPECT_EQ(again.ModelSpace().Count(), 9);
  EXPECT_FALSE(again.Layers().Item("Survey").LayerOn());
  EXPECT_EQ(again.ActiveTextStyle().FontFile(), "C:/Windows/Fonts/Romans__.TTF");
}

INSTANTIATE_TEST_SUITE_P(Versions, CadDxfForeign, ::testing::Values("R2000", "R2018"));

}  // namespace
}  // namespace pontivo::cad
