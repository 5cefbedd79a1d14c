#pragma once
// Errors of the drawing. Every failure travels as a vb::VbError (number and description), as the
// design side expects of any run-time error. Callers compare two descriptions exactly:
// "Filer error" (a drawing file that cannot be read) and "Duplicate record name" (loading a
// linetype the drawing already has); the other descriptions are for the engineer to read.
//
// The drawing's own numbers sit above the object-error base (0x80040000), as errors raised by
// a component do; the plain run-time numbers (5 invalid argument, 380 invalid property value,
// 438 unsupported member, 70 permission denied ...) are used where they say what happened.

#include <string>

#include "platform/vb/error.h"

namespace pontivo::cad {

// 0x80040000 read as a signed 32-bit number, the form run-time error numbers take.
inline constexpr int kObjectErrorBase = -2147221504;

inline constexpr int kErrFilerError = kObjectErrorBase + 2001;
inline constexpr int kErrDuplicateRecordName = kObjectErrorBase + 2002;
inline constexpr int kErrKeyNotFound = kObjectErrorBase + 2003;
inline constexpr int kErrKeptEntity = kObjectErrorBase + 2004;
inline constexpr int kErrNoFileName = kObjectErrorBase + 2005;
inline constexpr int kErrNotSupported = 438;

inline constexpr const char* kFilerError = "Filer error";
inline constexpr const char* kDuplicateRecordName = "Duplicate record name";

// A drawing file that cannot be read: description exactly "Filer error"; reason() says why
// (for logs and tests).
class FilerError : public vb::VbError {
 public:
  explicit FilerError(std::string reason);
  const std::string& reason() const noexcept { return reason_; }

 private:
  std::string reason_;
};

// 5 "Invalid procedure call or argument (member: what)".
[[noreturn]] void RaiseInvalidArgument(const std::string& member, const std::string& what);
// 380 "Invalid property value (property: what)".
[[noreturn]] void RaiseInvalidProperty(const std::string& property, const std::string& what);
// "Key not found: <kind> <name>" (no layer, linetype, style or block of that name).
[[noreturn]] void RaiseKeyNotFound(const std::string& kind, const std::string& name);
// 438 "Object doesn't support this property or method (member)".
[[noreturn]] void RaiseNotSupported(const std::string& member);

}  // namespace pontivo::cad
