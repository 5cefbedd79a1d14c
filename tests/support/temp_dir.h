#pragma once
// A fresh folder under the system's temporary folder for one test, removed with everything in
// it when the object goes.

#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace pontivo::test {

class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "pontivo-test") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The folder as a project-folder text (ProjDir): ending with a separator.
  std::string ProjDirText() const { return path_.string() + "/"; }

 private:
  std::filesystem::path path_;
};

}  // namespace pontivo::test
