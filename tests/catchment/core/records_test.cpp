/*
 * Checks the ground rules of the catchment code: which elevations count as missing, how points,
 * cells and linear indices map onto each other, the D8 tables, the error numbers and the feedback
 * hooks. Several tests write to globals such as gDem, gStreams and gCancel, which outlive a single
 * test, so those tests reset them or put the cancel flag back before they end. FakeWindow plays
 * the part of the user interface: while a ScopedFeedback is alive, AddLog, ShowProgress and
 * CheckCancel reach it.
 */
#include "catchment/core/records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "catchment/core/errors.h"
#include "catchment/core/feedback.h"

namespace pontivo::catchment {
namespace {

TEST(NoDataRule, EverythingAtOrBelowMinus9000IsMissing) {
  EXPECT_FALSE(IsValidZ(kNoData));
  EXPECT_FALSE(IsValidZ(-9000.0f));
  EXPECT_FALSE(IsValidZ(-1e30f));
  // The limit itself is missing and the very next float towards zero is valid. Floats near 9000
  // are about 0.001 apart, so -8999.999 stays distinct from -9000 even when narrowed to float.
  EXPECT_TRUE(IsValidZ(std::nextafter(-9000.0f, 0.0f)));
  EXPECT_TRUE(IsValidZ(-8999.999));
  EXPECT_TRUE(IsValidZ(0.0f));
  // A NaN never passes a "greater than" test, so it is never taken as an elevation.
  EXPECT_FALSE(IsValidZ(std::numeric_limits<float>::quiet_NaN()));
}

// Columns and rows differ in both count and size, so swapped axes show up as wrong numbers.
GridHeader TenByFive() {
  GridHeader h;
  h.NCols = 10;
  h.NRows = 5;
  h.XMin = 1000;
  h.YMax = 2000;
  h.CellX = 30;
  h.CellY = 20;
  return h;
}

// A cell owns its north and west edges but not its south and east ones, so no point belongs to two
// cells. For y = 1980, (2000 - 1980) / 20 = 1 gives row 1; for x = 1300, (1300 - 1000) / 30 = 10
// is one past the last column, 9.
TEST(RasterLayout, CellOfPointOnEdges) {
  const GridHeader h = TenByFive();  // x 1000..1300, y 1900..2000
  struct Case {
    const char* name;
    double x, y;
    bool inside;
    int r, c;
  } cases[] = {
      {"north-west corner is cell (0,0)", 1000, 2000, true, 0, 0},
      {"west edge of column 1", 1030, 1990, true, 0, 1},
      {"north edge of row 1", 1010, 1980, true, 1, 0},
      {"just inside the south-east corner", 1299.999, 1900.001, true, 4, 9},
      {"east edge of the last column", 1300, 1950, false, -1, -1},
      {"south edge of the last row", 1100, 1900, false, -1, -1},
      {"west of the raster", 999.999, 1950, false, -1, -1},
      {"north of the raster", 1100, 2000.001, false, -1, -1},
      {"far away does not overflow", 1e300, -1e300, false, -1, -1},
      {"NaN", std::nan(""), 1950, false, -1, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The start value 7 is in no expected result, so an output left unwritten is noticed; a point
    // outside must set both to -1.
    std::int32_t r = 7, c = 7;
    EXPECT_EQ(CellOfPoint(h, k.x, k.y, r, c), k.inside);
    EXPECT_EQ(r, k.r);
    EXPECT_EQ(c, k.c);
  }
}

TEST(RasterLayout, IndexCentreRoundTrip) {
  const GridHeader h = TenByFive();
  EXPECT_EQ(CellCount(h), 50);
  // Cells are numbered row by row from the north-west: 3 * 10 + 7 = 37.
  EXPECT_EQ(CellIndex(h, 3, 7), 37);
  EXPECT_EQ(RowOf(h, 37), 3);
  EXPECT_EQ(ColOf(h, 37), 7);
  // Centres lie half a cell in from the corner: 1000 + 15 eastwards, and 2000 - 10 southwards for
  // y.
  EXPECT_DOUBLE_EQ(CellCentreX(h, 0), 1015);
  EXPECT_DOUBLE_EQ(CellCentreY(h, 0), 1990);
  for (std::int32_t r = 0; r < h.NRows; ++r) {
    for (std::int32_t c = 0; c < h.NCols; ++c) {
      std::int32_t rr = -1, cc = -1;
      ASSERT_TRUE(CellOfPoint(h, CellCentreX(h, c), CellCentreY(h, r), rr, cc));
      EXPECT_EQ(rr, r);
      EXPECT_EQ(cc, c);
    }
  }
}

TEST(RasterLayout, CellCountOfAHugeHeaderDoesNotOverflow) {
  GridHeader h;
  h.NCols = 100000;
  h.NRows = 100000;
  // The product is beyond the 32-bit limit of 2147483647, so it has to be formed in 64 bits.
  EXPECT_EQ(CellCount(h), 10000000000LL);
}

TEST(D8Table, OffsetsDistancesAndOpposites) {
  InitGlobals();
  // Code order N, NE, E, SE, S, SW, W, NW: row offsets grow southwards, columns eastwards.
  const int rows[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
  const int cols[8] = {0, 1, 1, 1, 0, -1, -1, -1};
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(gDRow[k], rows[k]);
    EXPECT_EQ(gDCol[k], cols[k]);
    // Even indices are the straight neighbours and odd ones the diagonals; distances are in cell
    // units, not metres.
    EXPECT_EQ(gDDist[k], k % 2 == 0 ? 1.0 : std::sqrt(2.0));
    // The neighbour at index k drains into the centre with the code that points back.
    const int back = OppositeCode(k) - 1;
    // OppositeCode takes a 0-based index but returns a 1-based code, hence the - 1 above. For k =
    // 0 (north) it returns 5, and index 4 is south with offsets (1, 0).
    EXPECT_EQ(gDRow[back], -gDRow[k]);
    EXPECT_EQ(gDCol[back], -gDCol[k]);
  }
}

TEST(D8Table, PowersOfTwo) {
  EXPECT_EQ(gPow2[0], 1);
  EXPECT_EQ(gPow2[16], 65536);
  EXPECT_EQ(gPow2[30], 1073741824);
  for (int i = 1; i <= 30; ++i) EXPECT_EQ(gPow2[i], 2 * gPow2[i - 1]);
}

TEST(SharedState, ResetClearsEverything) {
  // Each value set here differs from the one expected after the reset, so a field that the reset
  // misses fails its check.
  gDemLoaded = true;
  gDem.NCols = 4;
  gDemZ.assign(4, 1.0f);
  gStreams.push_back(StreamLine{{1, 2}, {3, 4}, 5});
  gBoundary.push_back(PolyRing{{0, 1, 0}, {0, 0, 0}, true});
  gRun.SmoothStrength = 3;
  gPolyAreaKm2 = 2;
  gCancel = true;
  ResetSharedState();
  EXPECT_FALSE(gDemLoaded);
  EXPECT_EQ(gDem.NCols, 0);
  EXPECT_TRUE(gDemZ.empty());
  EXPECT_TRUE(gStreams.empty());
  EXPECT_TRUE(gBoundary.empty());
  EXPECT_EQ(gRun.SmoothStrength, 0);
  EXPECT_EQ(gPolyAreaKm2, 0);
  EXPECT_FALSE(gCancel);
}

TEST(Records, PointCountsFollowTheVertices) {
  // Stored vertices are counted as they are: this ring does not repeat its first point, so it has
  // 4 points and not 5.
  PolyRing ring{{0, 10, 10, 0}, {0, 0, 10, 0}, false};
  EXPECT_EQ(ring.NumPoints(), 4);
  StreamLine line{{1, 2}, {1, 2}, 0.5};
  EXPECT_EQ(line.NumPoints(), 2);
}

TEST(CatchmentErrorTest, NumbersAndPlatformCodes) {
  const struct {
    int number;
    std::uint32_t code;
  } cases[] = {{kErrCancelled, 0x800403E9u},
               {kErrInvalidInput, 0x800403EAu},
               {kErrDemProblem, 0x800403EBu},
               {kErrNoStream, 0x800403ECu},
               {kErrDownload, 0x800403EDu}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.number);
    const CatchmentError e(k.number, "text " + std::to_string(k.number));
    EXPECT_EQ(e.number(), k.number);
    // The platform code is 0x80040000 plus the error number: 1001 is 0x3E9, giving 0x800403E9.
    EXPECT_EQ(e.PlatformCode(), k.code);
    EXPECT_EQ(e.description(), "text " + std::to_string(k.number));
    EXPECT_STREQ(e.what(), e.description().c_str());
  }
}

TEST(CatchmentErrorTest, RaiseHelpers) {
  try {
    RaiseError(kErrDemProblem, "No DEM loaded.");
    FAIL() << "no exception";
  } catch (const CatchmentError& e) {
    // A literal instead of the constant, so renumbering the constants fails here.
    EXPECT_EQ(e.number(), 1003);
    EXPECT_EQ(e.description(), "No DEM loaded.");
    EXPECT_FALSE(e.IsCancel());
  }
  try {
    RaiseCancelled();
    FAIL() << "no exception";
  } catch (const CatchmentError& e) {
    EXPECT_EQ(e.number(), 1001);
    EXPECT_TRUE(e.IsCancel());
    EXPECT_EQ(e.description(), "Processing cancelled by user.");
  }
}

// A fake window: records log lines and progress, and presses Cancel at a chosen event pass.
class FakeWindow : public Feedback {
 public:
  // The view is copied into an owned string because its text may be gone once the call returns.
  void LogMsg(std::string_view text) override { log.emplace_back(text); }
  void SetProgress(std::int32_t percent) override { progress.push_back(percent); }
  void ProcessEvents() override {
    ++passes;
    if (passes == cancel_at_pass) gCancel = true;
  }
  std::vector<std::string> log;
  std::vector<std::int32_t> progress;
  int passes = 0;
  // Passes count up from 1, so -1 never matches and the window does not cancel by default.
  int cancel_at_pass = -1;
};

TEST(FeedbackTest, LogAndProgressReachTheWindowUnchanged) {
  ResetSharedState();
  FakeWindow w;
  // Declared after the window, so it is destroyed first and the hook never outlives its target.
  ScopedFeedback scope(&w);
  AddLog("Stream threshold: 1.000 km2 = 1111 cells");
  ShowProgress(150);  // clamping is the window's business
  ShowProgress(-3);
  ASSERT_EQ(w.log.size(), 1u);
  EXPECT_EQ(w.log[0], "Stream threshold: 1.000 km2 = 1111 cells");
  EXPECT_EQ(w.progress, (std::vector<std::int32_t>{150, -3}));
}

TEST(FeedbackTest, CheckCancelYieldsAndThenRaises1001) {
  ResetSharedState();
  FakeWindow w;
  w.cancel_at_pass = 3;
  ScopedFeedback scope(&w);
  CheckCancel();
  CheckCancel();
  try {
    // The flag is still clear when this third check begins. It can only throw here if it runs the
    // event pass first and tests the flag afterwards.
    CheckCancel();  // the Cancel click is handled during this check's event pass
    FAIL() << "no cancellation";
  } catch (const CatchmentError& e) {
    EXPECT_EQ(e.number(), kErrCancelled);
    EXPECT_STREQ(e.what(), "Processing cancelled by user.");
  }
  EXPECT_EQ(w.passes, 3);
  // The flag stays set until the window starts the next operation.
  EXPECT_TRUE(gCancel);
  EXPECT_THROW(CheckCancel(), CatchmentError);
  gCancel = false;
}

TEST(FeedbackTest, WithoutAWindowNothingIsForwardedButCancelStillWorks) {
  ResetSharedState();
  // A hook left installed by an earlier test would make the checks below meaningless, so the test
  // stops here.
  ASSERT_EQ(CurrentFeedback(), nullptr);
  AddLog("dropped");
  ShowProgress(5);
  EXPECT_NO_THROW(CheckCancel());
  gCancel = true;
  EXPECT_THROW(CheckCancel(), CatchmentError);
  gCancel = false;
}

TEST(FeedbackTest, ScopedFeedbackRestoresThePreviousHooks) {
  FakeWindow outer, inner;
  ScopedFeedback a(&outer);
  {
    ScopedFeedback b(&inner);
    AddLog("inner");
  }
  // The end of the inner scope must bring back the outer window: a hook reset to null would drop
  // this line, and one left unchanged would send it to the inner log.
  AddLog("outer");
  EXPECT_EQ(inner.log, std::vector<std::string>{"inner"});
  EXPECT_EQ(outer.log, std::vector<std::string>{"outer"});
}

}  // namespace
}  // namespace pontivo::catchment
