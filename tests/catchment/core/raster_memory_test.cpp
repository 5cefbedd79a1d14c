#include "catchment/core/detail/raster_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace pontivo::catchment {
namespace {

// Room is made without changing what a vector with enough room holds; a vector without it
// gets new, empty storage of at least the size asked for, which a resize then fills.
TEST(ReserveRaster, MakesRoomAndKeepsAVectorThatHasIt) {
  struct Case {
    const char* name;
    std::size_t size_before;
    std::size_t capacity_before;
    std::size_t asked;
    bool kept;
  } cases[] = {
      {"empty, small", 0, 0, 100, false},
      {"empty, large", 0, 0, std::size_t{3} << 20, false},
      {"too small, large", 10, 10, std::size_t{5} << 20, false},
      {"room enough", 1000, 4000, 3000, true},
      {"exactly enough", 50, 50, 50, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> v;
    v.reserve(c.capacity_before);
    for (std::size_t i = 0; i < c.size_before; ++i) v.push_back(static_cast<float>(i));
    const float* const before = v.data();
    detail::ReserveRaster(v, c.asked);
    EXPECT_GE(v.capacity(), c.asked);
    if (c.kept) {
      EXPECT_EQ(v.data(), before);
      ASSERT_EQ(v.size(), c.size_before);
      for (std::size_t i = 0; i < v.size(); ++i) EXPECT_EQ(v[i], static_cast<float>(i));
    } else {
      EXPECT_TRUE(v.empty());
    }
    v.assign(c.asked, -99999.0f);
    EXPECT_TRUE(std::all_of(v.begin(), v.end(), [](float z) { return z == -99999.0f; }));
  }
}

// Storage of every size starts on a large-page boundary and can be written to its end.
TEST(NewRaster, IsAlignedToALargePageAndWritable) {
  for (const std::size_t n :
       {std::size_t{0}, std::size_t{1}, std::size_t{4096}, (std::size_t{16} << 20) + 3}) {
    SCOPED_TRACE(n);
    const detail::RasterPtr<std::uint8_t> bytes = detail::NewRaster<std::uint8_t>(n);
    ASSERT_NE(bytes.get(), nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(bytes.get()) % detail::kLargePageBytes, 0u);
    std::fill_n(bytes.get(), n, std::uint8_t{7});
    if (n > 0) {
      EXPECT_EQ(bytes[n - 1], 7);
    }
  }
}

}  // namespace
}  // namespace pontivo::catchment
