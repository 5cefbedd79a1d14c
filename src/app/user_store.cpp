/*
 * Creates the store file for the one password, and hashes and checks passwords.
 * CreateUserStoreIfMissing works on the file; ProtectPassword and PasswordMatches work on text
 * alone, and reading or writing the row is left to their callers. Both start libsodium through
 * InitSodium before they use it.
 */
#include "app/user_store.h"

#include <sodium.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "app/paths.h"
#include "platform/vb/error.h"
#include "platform/vb/text.h"

namespace pontivo::app {

namespace {

void InitSodium() {
  // The static runs sodium_init once and keeps its result, so after a failure each later call
  // raises too. A result of 1 means already started and is no error.
  static const int rc = sodium_init();
  if (rc < 0) throw vb::VbError(vb::kDeviceIoError, "The password library cannot start.");
}

// The store's schema and its one row. The field is declared TEXT so the engine layer reads
// it as a text field (a Null would read as empty text at login).
constexpr const char* kCreateSql =
    "CREATE TABLE Pwd (pwd TEXT);"
    "INSERT INTO Pwd (pwd) VALUES ('');";

[[noreturn]] void ThrowStoreError(const std::filesystem::path& store, const std::string& what) {
  throw vb::VbError(vb::kDbEngineError,
                    "The user store " + store.string() + " cannot be created: " + what);
}

}  // namespace

std::filesystem::path UserStorePath() { return UserDataDir() / kUserStoreFile; }

void CreateUserStoreIfMissing(const std::filesystem::path& store) {
  std::error_code ec;
  // symlink_status does not follow links, so even a link to a missing file counts as an existing
  // store and is left alone.
  if (std::filesystem::exists(std::filesystem::symlink_status(store, ec))) return;
  CreateFolder(store.parent_path().empty() ? std::filesystem::path(".") : store.parent_path());

  // Built under a temporary name and renamed, so a failure never leaves a store without its
  // row behind (which would refuse every password).
  std::string temp = store.string() + ".new-XXXXXX";
  // mkstemp writes the final name into temp itself. The file lies in the store's own folder, so
  // the rename stays within one file system.
  const int fd = ::mkstemp(temp.data());  // mode 0600
  if (fd < 0) {
    detail::ThrowFileError(std::error_code(errno, std::generic_category()), store, false);
  }
  ::close(fd);
  auto drop_temp = [&] {
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
  };

  sqlite3* db = nullptr;
  // No create flag is needed: the empty file made by mkstemp opens as an empty database.
  int rc = sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  std::string message;
  if (rc == SQLITE_OK) {
    char* err = nullptr;
    rc = sqlite3_exec(db, kCreateSql, nullptr, nullptr, &err);
    if (err != nullptr) {
      message = err;
      sqlite3_free(err);
    }
  } else {
    message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  }
  // Also runs after a failed open, which can still leave a handle; closing a null one does
  // nothing. An earlier error keeps its own message.
  if (sqlite3_close(db) != SQLITE_OK && rc == SQLITE_OK) {
    rc = SQLITE_ERROR;
    message = "the file could not be closed";
  }
  if (rc != SQLITE_OK) {
    drop_temp();
    ThrowStoreError(store, message);
  }
  std::filesystem::rename(temp, store, ec);
  if (ec) {
    drop_temp();
    detail::ThrowFileError(ec, store, false);
  }
}

bool IsProtectedPassword(std::string_view stored) {
  // With start position 0, rfind can match only at the front, which makes this a prefix test.
  return stored.rfind("$argon2id$", 0) == 0 || stored.rfind("$argon2i$", 0) == 0;
}

std::string ProtectPassword(std::string_view password) {
  InitSodium();
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
    throw vb::VbError(7, "Out of memory (the password could not be protected)");
  }
  return out;
}

bool PasswordMatches(std::string_view typed, std::string_view stored) {
  if (IsProtectedPassword(stored)) {
    InitSodium();
    // The verify call needs text ending in a null character, which a string_view does not promise.
    const std::string hash(stored);
    return crypto_pwhash_str_verify(hash.c_str(), typed.data(), typed.size()) == 0;
  }
  return typed == vb::Trim(stored);
}

}  // namespace pontivo::app
