#pragma once
// Throwaway folders and SQLite files for the tests.

#include <filesystem>
#include <string>

namespace pontivo::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Creates the SQLite database file and runs the SQL script in it; fails the test on an error.
void MakeDb(const std::filesystem::path& file, const std::string& sql);

// The file's bytes.
std::string ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const std::string& bytes);

}  // namespace pontivo::test
