#pragma once
// Throwaway folders and SQLite files for the tests.

#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace pontivo::test {

// Creates the SQLite database file and runs the SQL script in it; fails the test on an error.
void MakeDb(const std::filesystem::path& file, const std::string& sql);

// The file's bytes.
std::string ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const std::string& bytes);

}  // namespace pontivo::test
