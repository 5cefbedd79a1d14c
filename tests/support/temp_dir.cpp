/*
 * Creates a uniquely named folder on construction and, on destruction, restores the owner's access
 * before deleting the tree.
 */
#include "temp_dir.h"

#include <stdlib.h>

#include <stdexcept>
#include <system_error>

namespace pontivo::test {

TempDir::TempDir(const std::string& prefix) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  // mkdtemp replaces the six X's in place, so pattern holds the real path afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // A test may have taken the write permission away; the folder still goes.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_directory(ec)) {
      // Must precede the increment, which needs read access to list this folder.
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
    }
  }
  ec.clear();
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  // Filesystem errors go into ec, since throwing from a destructor would terminate the program.
  std::filesystem::remove_all(path_, ec);
}

}  // namespace pontivo::test
