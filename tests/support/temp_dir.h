#pragma once
// A throwaway folder for a test: a fresh folder under the system's temporary folder, removed
// with everything in it (read-only folders inside included) when the object goes.
//
//   pontivo::test::TempDir dir;
//   WriteLines(dir / "a.txt", {"x"});

#include <filesystem>
#include <string>

namespace pontivo::test {

class TempDir {
 public:
  // The folder's name starts with `prefix`, followed by a unique suffix.
  explicit TempDir(const std::string& prefix = "pontivo-test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  // The folder as a project-folder text (ProjDir): ending with a separator.
  std::string ProjDirText() const { return path_.string() + "/"; }

 private:
  std::filesystem::path path_;
};

}  // namespace pontivo::test
