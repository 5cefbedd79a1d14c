#pragma once
// The bytes of a file as a test reads back what the code under test wrote; empty when the file
// cannot be read. And every entry of a folder with its bytes, to tell that nothing in it changed.
//
//   EXPECT_EQ(test::FileBytes(dir / "Hyd.rtf").substr(0, 5), "{\\rtf");
//   const auto before = test::FolderBytes(project);
//   ...
//   EXPECT_EQ(test::FolderBytes(project), before);

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace pontivo::test {

inline std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every entry of a folder with its bytes ("<link to ...>" for a link, "<folder>" for a folder,
// "<other>" for a pipe or a device).
inline std::map<std::string, std::string> FolderBytes(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    std::string& entry = files[e.path().filename().string()];
    if (e.is_symlink()) {
      entry = "<link to " + std::filesystem::read_symlink(e.path()).string() + ">";
    } else if (e.is_regular_file()) {
      entry = FileBytes(e.path());
    } else {
      entry = e.is_directory() ? "<folder>" : "<other>";
    }
  }
  return files;
}

}  // namespace pontivo::test
