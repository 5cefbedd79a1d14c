#pragma once
// The bytes of a file as a test reads back what the code under test wrote; empty when the file
// cannot be read.
//
//   EXPECT_EQ(test::FileBytes(dir / "Hyd.rtf").substr(0, 5), "{\\rtf");

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace pontivo::test {

inline std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace pontivo::test
