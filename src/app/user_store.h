#pragma once
// The user store: the one password that locks the program, kept in the SQLite database
// "suprt.db" of the per-user data folder, table "Pwd", field "pwd" (text) of its first row.
// There are no user names.
//
// The password is stored in protected form: an Argon2id hash made by libsodium's
// crypto_pwhash_str (salted, with its parameters inside the text, at most 128 characters) and
// checked by crypto_pwhash_str_verify, which compares in constant time. A stored value that is
// not in that form is the password itself, kept from an older store; it matches the typed text
// after blanks are removed from both of its ends, and the next password change replaces it by
// the protected form. Letter case always counts.
//
// The store is created on first start, with one row whose value is empty: an empty password
// opens the program until a password is set with Tools > Password. No password is built in.

#include <filesystem>
#include <string>
#include <string_view>

namespace pontivo::app {

inline constexpr const char* kUserStoreFile = "suprt.db";

// UserDataDir() / "suprt.db".
std::filesystem::path UserStorePath();

// When the store does not exist, creates its folder and the store with the table "Pwd" and one
// row whose "pwd" is empty text. The file is readable by its owner only and appears complete
// or not at all. Raises VbError naming the file when it cannot be made.
void CreateUserStoreIfMissing(const std::filesystem::path& store);

// Whether a stored value is in protected form (an Argon2 hash text).
bool IsProtectedPassword(std::string_view stored);

// The protected form of a password (a fresh random salt each time). Raises VbError 7 (out of
// memory) when the hash cannot be computed.
std::string ProtectPassword(std::string_view password);

// Whether the typed text is the password the stored value stands for: verified against a
// protected value, or equal (with letter case) to a plain value without its outer blanks.
bool PasswordMatches(std::string_view typed, std::string_view stored);

}  // namespace pontivo::app
