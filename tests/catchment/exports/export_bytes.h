// Reading back the bytes the binary exports wrote.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace pontivo::catchment::test {

// Binary mode keeps line ends as written. A file that cannot be opened marks the test as failed
// but does not stop it; the result is then empty.
inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << "cannot open " << path;
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Going through unsigned char keeps 0xFF at 255 instead of sign-extending it. An offset past the
// end throws.
inline std::uint32_t Byte(const std::string& b, std::size_t at) {
  return static_cast<unsigned char>(b.at(at));
}
inline std::int32_t BE32(const std::string& b, std::size_t at) {
  return static_cast<std::int32_t>(Byte(b, at) << 24 | Byte(b, at + 1) << 16 |
                                   Byte(b, at + 2) << 8 | Byte(b, at + 3));
}
inline std::int32_t LE32(const std::string& b, std::size_t at) {
  return static_cast<std::int32_t>(Byte(b, at + 3) << 24 | Byte(b, at + 2) << 16 |
                                   Byte(b, at + 1) << 8 | Byte(b, at));
}
// There is no sign extension: the bytes FF FF give 65535, not -1.
inline std::int32_t LE16(const std::string& b, std::size_t at) {
  return static_cast<std::int32_t>(Byte(b, at + 1) << 8 | Byte(b, at));
}
// Collects the bytes from the highest down, so the result does not depend on the host's byte
// order, then copies the bit pattern into the double.
inline double LEDouble(const std::string& b, std::size_t at) {
  std::uint64_t bits = 0;
  for (int k = 7; k >= 0; --k) bits = bits << 8 | Byte(b, at + static_cast<std::size_t>(k));
  double v = 0;
  std::memcpy(&v, &bits, 8);
  return v;
}

}  // namespace pontivo::catchment::test
