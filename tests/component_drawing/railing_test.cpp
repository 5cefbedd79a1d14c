// The railing: posts and rails for decks with and without the returns, and the lengths that
// give no bay, a negative count or too many bays.

#include <cmath>
#include <vector>

#include "component_drawing/railing.h"
#include "drawing_test_support.h"

namespace pontivo::component_drawing::test {
namespace {

using RailingTest = DrawingTest;

// One DrawRailing call and the railing it must give. The count of posts is one more than the
// number of bays.
struct RailingCase {
  const char* what;
  int upto_return;
  double x1, x2;
  float ext_l, ext_r;
  int posts;
  // The outer faces of the railing: the left foot of the first post and the right foot of the
  // last.
  double first_left, last_right;
};

TEST_F(RailingTest, SpacesPostsEvenlyWithFourRailsPerBay) {
  const std::vector<RailingCase> cases = {
      // L = 10, 10 / 1.48 = 6.76: 7 bays.
      {"deck only", 0, 0, 10.26, 5, 5, 8, 0, 10.26},
      // L = 20, 13.51: 14 bays, over the returns.
      {"over the returns", 1, 0, 10.26, 5, 5, 15, -5, 15.26},
      // L = 1.11 (0.75 bays): one bay.
      {"one bay", 0, 2, 3.37, 0, 0, 2, 2, 3.37},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs a new drawing, or the posts of the case before would be counted again.
    ResetCadLink();
    ConnectNew();
    DrawRailing(c.upto_return, c.x1, c.x2, c.ext_l, c.ext_r, 100);
    std::vector<const cad::LightWeightPolyline*> posts, rails;
    // Posts have five vertices and rails two, so the vertex count tells them apart.
    for (const auto* p : All<cad::LightWeightPolyline>(cad::EntityKind::kLightWeightPolyline)) {
      (p->NumberOfVertices() == 5 ? posts : rails).push_back(p);
    }
    ASSERT_EQ(static_cast<int>(posts.size()), c.posts);
    EXPECT_EQ(static_cast<int>(rails.size()), 4 * (c.posts - 1));
    EXPECT_NEAR(posts.front()->Coordinate(0).x, c.first_left, 1e-9);
    EXPECT_NEAR(posts.back()->Coordinate(4).x, c.last_right, 1e-9);
    const auto& post = posts[1]->Coordinates();
    const double x0 = post[0];
    EXPECT_EQ(post, (std::vector<double>{x0, 100, x0, 100.825, x0 + 0.13, 100.885, x0 + 0.26,
                                         100.825, x0 + 0.26, 100}));
    const double pitch = x0 - posts[0]->Coordinate(0).x;
    const double rail_levels[] = {100.15, 100.35, 100.55, 100.75};
    // The first four rails belong to the first bay, lowest first. They span the clear gap between
    // two posts, from right face to left face: 0.26 to 1.4286 in the first case.
    for (int k = 0; k < 4; ++k) {
      const auto& r = rails[static_cast<std::size_t>(k)]->Coordinates();
      EXPECT_NEAR(r[0], c.first_left + 0.26, 1e-9);
      EXPECT_NEAR(r[1], rail_levels[k], 1e-9);
      EXPECT_NEAR(r[2], c.first_left + pitch, 1e-9);
    }
    EXPECT_EQ(posts[0]->Color(), cad::kColorByLayer);
  }
}

TEST_F(RailingTest, NoBayIsReportedNegativeLengthIsSilent) {
  ConnectNew();
  desk_.prompts().ExpectMsgBox("Division by zero");
  DrawRailing(0, 0, 1.0, 0, 0, 100);  // L = 0.74: half a bay rounds to none
  EXPECT_EQ(gCadSpace->Count(), 0);
  DrawRailing(0, 10, 0, 0, 0, 100);  // deck ends reversed
  EXPECT_EQ(gCadSpace->Count(), 0);
}

TEST_F(RailingTest, TooManyBaysDrawNothingAndSayWhy) {
  ConnectNew();
  desk_.prompts().ExpectMsgBox(kMsgTooManyBays);
  // This would be about 6.8 million bays. The infinite length below gets the same message.
  DrawRailing(0, 0, 1e7, 0, 0, 100);
  EXPECT_EQ(gCadSpace->Count(), 0);
  desk_.prompts().ExpectMsgBox(kMsgTooManyBays);
  DrawRailing(0, 0, INFINITY, 0, 0, 100);
  EXPECT_EQ(gCadSpace->Count(), 0);
}

TEST_F(RailingTest, DrawingReadsBackInTheOutsideReader) {
  ConnectNew();
  DrawRailing(1, 0, 10.26, 3, 3, 100);
  const auto dumped = CheckedDump("component_drawing_railing");
  if (dumped.empty()) GTEST_SKIP() << "python3-ezdxf is not installed";
  int five = 0, two = 0;
  for (const auto& d : dumped) {
    if (d.type != "LWPOLYLINE") continue;
    // The field n is the vertex count, and the comparison adds 0 or 1.
    five += d.f.at("n") == "5";
    two += d.f.at("n") == "2";
  }
  // L = 16, 10.81: 11 bays.
  EXPECT_EQ(five, 12);
  EXPECT_EQ(two, 44);
}

}  // namespace
}  // namespace pontivo::component_drawing::test
