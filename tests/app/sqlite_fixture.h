#pragma once
// Throwaway folders and SQLite files for the tests of the design side.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace pontivo::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class AppTempDir {
 public:
  AppTempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "pontivo-app-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~AppTempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  AppTempDir(const AppTempDir&) = delete;
  AppTempDir& operator=(const AppTempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Creates the SQLite database file and runs the SQL script in it.
inline void MakeSqliteDb(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
            SQLITE_OK);
  char* err = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  const std::string message = err != nullptr ? err : "";
  sqlite3_free(err);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

}  // namespace pontivo::test
