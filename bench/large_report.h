#pragma once
// A project's Data.vd3 of a given size for the benchmarks that open large projects.

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>

namespace pontivo::bench {

// Report lines as Save writes them, in Windows-1252, up to `bytes`.
inline void WriteReport(const std::filesystem::path& file, std::size_t bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  std::size_t written = 0;
  for (long n = 1; written < bytes; ++n) {
    const std::string line = "Section " + std::to_string(n) +
                             ": discharge Q = 112.5 m\xB3/s, afflux 0.25 m, velocity 2.1 m/s\r\n";
    out << line;
    written += line.size();
  }
}

}  // namespace pontivo::bench
