// The drawing document's members as the drawing code calls them.

#include "cad/document.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>

#include "cad/errors.h"
#include "cad_test_support.h"

namespace pontivo::cad {
namespace {

// Runs body and hands back the VbError it threw, so a test can look at number and description in
// one expression. Number 0 stands for no error at all. An exception of another type is not caught
// here and fails the calling test.
template <class Body>
vb::VbError ErrorOf(Body body) {
  try {
    body();
  } catch (const vb::VbError& e) {
    return e;
  }
  return vb::VbError(0, "no error");
}

TEST(CadDocument, NewDrawingHasLayerZeroStandardStylesAndMetreTextSize) {
  Document doc;
  ASSERT_EQ(doc.Layers().Count(), 1);
  EXPECT_EQ(doc.Layers().Item(0).Name(), "0");
  EXPECT_EQ(doc.ActiveLayer().Name(), "0");
  ASSERT_EQ(doc.Linetypes().Count(), 3);
  // Indexes start at 0, so Continuous is the last of the three linetypes of a new drawing.
  EXPECT_EQ(doc.Linetypes().Item(2).Name(), "Continuous");
  EXPECT_EQ(doc.ActiveTextStyle().Name(), "Standard");
  EXPECT_DOUBLE_EQ(doc.GetVariable("TEXTSIZE").ToDouble(), 0.2);
  EXPECT_EQ(doc.GetVariable("DIMSTYLE").ToText(), "Standard");
  // Names are looked up ignoring case. ASSERT stops the test here on null, because the next line
  // reads through the pointer.
  ASSERT_NE(doc.Content().FindDimStyle("standard"), nullptr);
  EXPECT_DOUBLE_EQ(doc.Content().FindDimStyle("Standard")->linear_factor, 1000);
  EXPECT_EQ(doc.ModelSpace().Count(), 0);
  EXPECT_TRUE(doc.FullName().empty());
}

TEST(CadDocument, LayersAddReturnsTheExistingLayerIgnoringCase) {
  Document doc;
  // The second Add must give back the same object, with the spelling of the first Add kept. The
  // count of 2 is layer "0" plus this one.
  Layer& a = doc.Layers().Add("Pontivo-000");
  Layer& b = doc.Layers().Add("PONTIVO-000");
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(b.Name(), "Pontivo-000");
  EXPECT_EQ(doc.Layers().Count(), 2);
  // An entity takes the active layer at the moment it is created: the point below is never given a
  // layer, yet reports this one.
  doc.ActiveLayer(a);
  EXPECT_EQ(doc.ActiveLayer().Name(), "Pontivo-000");
  EXPECT_EQ(doc.ModelSpace().AddPoint({1, 2, 0}).Layer(), "Pontivo-000");
  // Item takes a name or an index. Switching the layer off by name and reading it back by index 0
  // shows that both reach the same layer.
  doc.Layers().Item("0").LayerOn(false);
  EXPECT_FALSE(doc.Layers().Item(0).LayerOn());
  // An empty name, reserved characters and a control character are refused. The count after the
  // loop shows that none of them left a layer behind.
  for (const char* bad : {"", "a/b", "a:b", "x*", "line\nbreak"}) {
    EXPECT_EQ(ErrorOf([&] { doc.Layers().Add(bad); }).number(), vb::kInvalidProcedureCall) << bad;
  }
  EXPECT_EQ(doc.Layers().Count(), 2);
}

TEST(CadDocument, LinetypesLoadDefinesCenterAndDashedAndRefusesADuplicate) {
  Document doc;
  doc.Linetypes().Load("CENTER", "acad.lin");
  // The file argument does not decide what is loaded: the definition is found by its name alone,
  // ignoring case. Three standard linetypes and these two make the 5 below.
  doc.Linetypes().Load("dashed", "no such file");
  ASSERT_EQ(doc.Linetypes().Count(), 5);
  const Linetype* dashed = doc.Linetypes().Find("DASHED");
  ASSERT_NE(dashed, nullptr);
  EXPECT_EQ(dashed->Name(), "DASHED");
  // Short enough that a 0.1 m edge shows its pattern (a gap at least) at $LTSCALE 1.
  for (const char* name : {"CENTER", "DASHED"}) {
    const Linetype* lt = doc.Linetypes().Find(name);
    double period = 0;
    // In a pattern a dash is positive and a gap negative, so the absolute values add up to the
    // length of one repeat.
    for (double v : lt->Pattern()) period += std::fabs(v);
    EXPECT_LT(period, 0.1) << name;
    // Subtracting the negative gap adds its length: a dash of 0.05 and a gap of -0.025 would give
    // 0.075.
    EXPECT_LT(lt->Pattern()[0] - lt->Pattern()[1], 0.1) << name;  // first dash and gap
    EXPECT_LT(lt->Pattern()[1], 0) << name;
  }
  EXPECT_DOUBLE_EQ(doc.GetVariable("LTSCALE").ToDouble(), 1);

  // Load is not repeatable: a second call raises an error, whatever the case of the name. Callers
  // that may run twice must ask Find first, as AddOneOfEach does.
  for (const char* again : {"DASHED", "Center"}) {
    const vb::VbError e = ErrorOf([&] { doc.Linetypes().Load(again, "acad.lin"); });
    EXPECT_EQ(e.description(), "Duplicate record name") << again;
    EXPECT_EQ(e.number(), kErrDuplicateRecordName);
  }
  // An unknown linetype has an error number of its own, so a caller can tell it from one already
  // loaded. Neither failure changes the count.
  EXPECT_EQ(ErrorOf([&] { doc.Linetypes().Load("ZIGZAG", "acad.lin"); }).number(), kErrKeyNotFound);
  EXPECT_EQ(doc.Linetypes().Count(), 5);
}

TEST(CadDocument, SystemVariablesTakeEffectAndUnknownOnesAreRefused) {
  Document doc;
  doc.SetVariable("SDI", 1);
  doc.SetVariable("PDMODE", 2);
  // Written in lower case and read back in upper case below: variable names ignore case too.
  doc.SetVariable("pdsize", 0.09);
  EXPECT_EQ(doc.GetVariable("PDMODE").ToLong(), 2);
  EXPECT_DOUBLE_EQ(doc.GetVariable("PDSIZE").ToDouble(), 0.09);
  struct Case {
    const char* name;
    vb::Variant value;
  };
  // One case for each kind of refusal: unknown name, negative size, fraction for a whole number,
  // layer that does not exist, value out of range and text for a number.
  const Case refused[] = {{"NOSUCHVAR", 1},   {"TEXTSIZE", -1.0}, {"PDMODE", 2.5},
                          {"CLAYER", "none"}, {"SDI", 3},         {"PDSIZE", "x"}};
  for (const auto& c : refused) {
    // Only that some error is raised matters here, not which one.
    EXPECT_NE(ErrorOf([&] { doc.SetVariable(c.name, c.value); }).number(), 0) << c.name;
  }
  // The refused -1.0 must leave the earlier value in place.
  EXPECT_DOUBLE_EQ(doc.GetVariable("TEXTSIZE").ToDouble(), 0.2);
}

// A creation that fails leaves no entity behind.
TEST(CadDocument, FailedCreationsLeaveNoEntity) {
  Document doc;
  Block& ms = doc.ModelSpace();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    std::function<void()> create;
  };
  // The lambdas hold ms, nan and inf by reference, so they may run only while this test's locals
  // live.
  const std::vector<Case> cases = {
      {"NaN vertex",
       [&] {
         ms.AddLightWeightPolyline({0, 0, nan, 1});
       }},
      {"infinite vertex",
       [&] {
         ms.AddLightWeightPolyline({0, 0, 1, inf});
       }},
      {"odd coordinate count",
       [&] {
         ms.AddLightWeightPolyline({0, 0, 1});
       }},
      {"one vertex",
       [&] {
         ms.AddLightWeightPolyline({0, 0});
       }},
      {"coordinate beyond range",
       [&] {
         // This coordinate is finite, so a check for NaN and infinity alone would let it through.
         ms.AddLightWeightPolyline({0, 0, 1e13, 0});
       }},
      {"text at NaN",
       [&] {
         ms.AddText("a", {nan, 0, 0}, 0.2);
       }},
      {"text height 0",
       [&] {
         ms.AddText("a", {0, 0, 0}, 0);
       }},
      {"text not UTF-8",
       [&] {
         // The bytes 0xFF and 0xFE occur nowhere in valid UTF-8.
         ms.AddText("\xff\xfe", {0, 0, 0}, 0.2);
       }},
      {"paragraph width below 0",
       [&] {
         ms.AddMText({0, 0, 0}, -1, "a");
       }},
      {"dimension of one point",
       [&] {
         // Both measured points are the same, which leaves the dimension no direction.
         ms.AddDimAligned({1, 1, 0}, {1, 1, 0}, {2, 2, 0});
       }},
      {"dimension text at infinity",
       [&] {
         ms.AddDimAligned({0, 0, 0}, {1, 0, 0}, {inf, 0, 0});
       }},
      {"table without rows",
       [&] {
         ms.AddTable({0, 0, 0}, 0, 4, 0.5, 3);
       }},
      {"table row height 0",
       [&] {
         ms.AddTable({0, 0, 0}, 2, 4, 0, 3);
       }},
      {"missing block",
       [&] {
         ms.InsertBlock({0, 0, 0}, "QuorvelNPlate", 1, 1, 1, 0);
       }},
      {"block scale 0",
       [&] {
         ms.InsertBlock({0, 0, 0}, "x", 0, 1, 1, 0);
       }},
      {"point at NaN",
       [&] {
         ms.AddPoint({0, nan, 0});
       }},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(c.create(), vb::VbError) << c.what;
    // Counted after each case and not once at the end, so that the message names the creation that
    // left something behind.
    EXPECT_EQ(ms.Count(), 0) << c.what;
  }
  const vb::VbError missing = ErrorOf([&] {
    ms.InsertBlock({0, 0, 0}, "QuorvelNPlate", 1, 1, 1, 0);
  });
  EXPECT_EQ(missing.number(), kErrKeyNotFound);
  // The description must carry the name asked for, so that the user can tell which block is
  // missing.
  EXPECT_NE(missing.description().find("QuorvelNPlate"), std::string::npos);
}

// After a failed creation the property writes that follow must not land on the entity created
// before it.
TEST(CadDocument, PropertyWritesAfterAFailedCreationReachNoEntity) {
  Document doc;
  doc.Linetypes().Load("DASHED", "acad.lin");
  Block& ms = doc.ModelSpace();
  EntitySlot<LightWeightPolyline> pline;
  // The lambda returns auto& because the slot must refer to the entity in the block; plain auto
  // would return a copy.
  pline.Create([&]() -> auto& { return ms.AddLightWeightPolyline({0, 0, 1, 0}); });
  // Kept apart from the slot, which no longer leads to this entity after the failed Create below.
  // The block still holds the entity, so the pointer stays valid.
  LightWeightPolyline* first = pline.get();

  EXPECT_THROW(pline.Create([&]() -> auto& {
    return ms.AddLightWeightPolyline({0, 0, std::nan(""), 0});
  }),
               vb::VbError);
  // The failed Create leaves the slot empty, and using it raises the error of an unset object
  // variable instead of reaching the first polyline.
  EXPECT_EQ(ErrorOf([&] { pline->Closed(true); }).number(), vb::kObjectVariableNotSet);
  EXPECT_EQ(ErrorOf([&] { pline->Linetype("DASHED"); }).number(), vb::kObjectVariableNotSet);
  EXPECT_FALSE(first->Closed());
  EXPECT_EQ(first->Linetype(), "ByLayer");
  EXPECT_EQ(ms.Count(), 1);

  EntitySlot<TextBase> txt;
  // The slot is of the base type, so the return type is written out to turn the MText& into a
  // TextBase&.
  txt.Create([&]() -> TextBase& { return ms.AddMText({0, 0, 0}, 13, "Name of Work:"); });
  txt->Height(0.41);
  EXPECT_DOUBLE_EQ(txt->Height(), 0.41);
  // A paragraph text has no width factor.
  EXPECT_EQ(ErrorOf([&] { txt->ScaleFactor(0.8); }).number(), kErrNotSupported);
}

TEST(CadDocument, EntityPropertiesAreCheckedAndKept) {
  Document doc;
  doc.Linetypes().Load("DASHED", "acad.lin");
  Block& ms = doc.ModelSpace();
  LightWeightPolyline& p = ms.AddLightWeightPolyline({0, 0, 4, 0, 4, 2});
  p.Closed(true);
  p.Linetype("dashed");
  p.Color(3);
  p.SetBulge(1, -0.5);
  EXPECT_EQ(p.Linetype(), "DASHED");
  EXPECT_DOUBLE_EQ(p.GetBulge(1), -0.5);
  // Three vertices take bulges at 0 to 2, so index 3 is the first one outside.
  EXPECT_THROW(p.SetBulge(3, 0.1), vb::VbError);
  EXPECT_THROW(p.Color(257), vb::VbError);
  // A linetype must be loaded and a layer must exist before an entity can name it.
  EXPECT_THROW(p.Linetype("HIDDEN"), vb::VbError);
  EXPECT_THROW(p.Layer("no layer"), vb::VbError);
  // The refused 257 has not replaced the colour set before.
  EXPECT_EQ(p.Color(), 3);

  // The two-point lists of the drawing code are fixed arrays.
  const std::array<double, 4> line_pts = {1, 2, 3, 4};
  EXPECT_EQ(ms.AddLightWeightPolyline(line_pts).Coordinates(), (std::vector<double>{1, 2, 3, 4}));

  Text& t = ms.AddText("Chn.", {1, 2, 0}, 0.2);
  t.Rotation(std::numbers::pi / 2);
  t.ScaleFactor(0.8);
  EXPECT_DOUBLE_EQ(t.Rotation(), std::numbers::pi / 2);
  EXPECT_THROW(t.ScaleFactor(0), vb::VbError);

  MText& m = ms.AddMText({0, 0, 0}, 13, "Name of Work:");
  EXPECT_DOUBLE_EQ(m.Height(), 0.2);  // $TEXTSIZE
  EXPECT_DOUBLE_EQ(m.Width(), 13);

  DimAligned& d = ms.AddDimAligned({0, 0, 0}, {3, 4, 0}, {0, 5, 0});
  d.Color(2);
  // The measurement is the distance between the first two points, here sqrt(3*3 + 4*4) = 5. The
  // third point places the text and does not count.
  EXPECT_DOUBLE_EQ(d.Measurement(), 5);
}

TEST(CadDocument, TableCellsAreReadable) {
  Document doc;
  // With 13 rows and 4 columns the last cell is (12, 3); row 13 and column 4 in the refusals below
  // are the first ones outside.
  Table& t = doc.ModelSpace().AddTable({10, 20, 0}, 13, 4, 0.5, 3);
  t.SetText(0, 0, "HYDRAULICS TABLE");
  t.SetText(1, 3, "REMARK");
  t.SetColumnWidth(0, 0.7);
  t.RegenerateTableSuppressed(false);
  EXPECT_EQ(t.GetText(0, 0), "HYDRAULICS TABLE");
  EXPECT_EQ(t.GetText(1, 3), "REMARK");
  // A cell that was never set reads as empty text and is no error.
  EXPECT_EQ(t.GetText(12, 2), "");
  EXPECT_DOUBLE_EQ(t.GetColumnWidth(0), 0.7);
  EXPECT_DOUBLE_EQ(t.GetColumnWidth(1), 3);
  // A cell takes the table's text height (TEXTSIZE when it was added) until given its own.
  EXPECT_DOUBLE_EQ(t.GetCellTextHeight(1, 0), t.TextHeight());
  t.SetCellTextHeight(1, 0, 0.125);
  EXPECT_DOUBLE_EQ(t.GetCellTextHeight(1, 0), 0.125);
  // A height given to one cell must not spread to its neighbour.
  EXPECT_DOUBLE_EQ(t.GetCellTextHeight(1, 1), t.TextHeight());
  EXPECT_THROW(t.SetCellTextHeight(1, 0, 0), vb::VbError);
  EXPECT_THROW(t.SetCellTextHeight(13, 0, 0.1), vb::VbError);
  EXPECT_DOUBLE_EQ(t.GetCellTextHeight(1, 0), 0.125);
  EXPECT_THROW(t.SetText(13, 0, "x"), vb::VbError);
  EXPECT_THROW(t.GetText(0, 4), vb::VbError);
  EXPECT_THROW(t.SetColumnWidth(4, 1), vb::VbError);
}

TEST(CadDocument, BlocksAddAndInsert) {
  Document doc;
  Block& plate = doc.Blocks().Add({0, 0, 0}, "QuorvelNPlate");
  plate.AddLine({-10, 0, 0}, {0, 0, 0});
  EXPECT_EQ(ErrorOf([&] {
              doc.Blocks().Add({0, 0, 0}, "quorvelnplate");
            }).description(),
            "Duplicate record name");
  // The block is found ignoring case, and the reference reports the name as the block was defined.
  BlockReference& r = doc.ModelSpace().InsertBlock({5, -2, 0}, "QUORVELNPLATE", 1, 1, 1, 0);
  EXPECT_EQ(r.Name(), "QuorvelNPlate");
  // A block that held itself would nest without end, so inserting it into itself is refused.
  EXPECT_THROW(plate.InsertBlock({0, 0, 0}, "QuorvelNPlate", 1, 1, 1, 0), vb::VbError);
}

TEST(CadDocument, SaveWithoutAFileNameIsRefused) {
  Document doc;
  EXPECT_EQ(ErrorOf([&] { doc.Save(); }).number(), kErrNoFileName);
}

TEST(CadDocument, EntitiesReadFromAFileAreKeptAsTheyStand) {
  test::TempDir dir;
  Document doc;
  doc.ModelSpace().AddLightWeightPolyline({0, 0, 1, 0});
  doc.SaveAs(dir / "a.dxf");
  Document back(dir / "a.dxf");
  ASSERT_EQ(back.ModelSpace().Count(), 1);
  // The cast is unchecked. It holds because the saved drawing had a single entity, a polyline, and
  // the count was asserted above.
  auto& p = static_cast<LightWeightPolyline&>(back.ModelSpace().Item(0));
  EXPECT_TRUE(p.Kept());
  // Properties of a kept entity can be read but not written, and the refused write leaves the
  // value unchanged.
  EXPECT_EQ(ErrorOf([&] { p.Closed(true); }).number(), kErrKeptEntity);
  EXPECT_EQ(ErrorOf([&] { p.Color(1); }).number(), kErrKeptEntity);
  EXPECT_FALSE(p.Closed());
  EXPECT_EQ(back.Name(), "a.dxf");
  // Name is the file name alone, and path is its folder without the file name.
  EXPECT_EQ(back.path(), dir.path().string());
}

TEST(CadDocument, ApplicationHoldsOneDocument) {
  Application app;
  app.Visible(true);
  EXPECT_TRUE(app.Visible());
  // The variable is set through one call of ActiveDocument and read through another, so both calls
  // must give the same document.
  app.ActiveDocument().SetVariable("PDMODE", 2);
  EXPECT_EQ(app.ActiveDocument().GetVariable("PDMODE").ToLong(), 2);
  // Version is text; stod reads its leading number and throws if there is none.
  EXPECT_GE(std::stod(app.Version()), 15.0);
}

}  // namespace
}  // namespace pontivo::cad
