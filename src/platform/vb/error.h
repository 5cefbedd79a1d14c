#pragma once
// Run-time errors in the classic BASIC sense: a number and a description. Every failure the
// design side reports to the engineer travels as a VbError, so a handler can show
// "description" or "number <-> description" exactly as the windows expect.

#include <stdexcept>
#include <string>

namespace pontivo::vb {

// Numbers of the run-time error catalogue that the program raises or tests for.
enum ErrorNumber : int {
  kReturnWithoutGosub = 3,
  kInvalidProcedureCall = 5,
  kOverflow = 6,
  kSubscriptOutOfRange = 9,
  kDivisionByZero = 11,
  kTypeMismatch = 13,
  kFileNotFound = 53,
  kFileAlreadyOpen = 55,
  kDeviceIoError = 57,
  kPermissionDenied = 70,
  kPathFileAccessError = 75,
  kPathNotFound = 76,
  kObjectVariableNotSet = 91,
  kInvalidPropertyValue = 380,
  kNoCurrentRecord = 3021,
};

class VbError : public std::runtime_error {
 public:
  // Uses the catalogue's description for the number.
  explicit VbError(int number);
  VbError(int number, std::string description);

  int number() const noexcept { return number_; }
  const std::string& description() const noexcept { return description_; }

 private:
  int number_;
  std::string description_;
};

// The catalogue's description of a number ("Type mismatch" for 13), or
// "Application-defined or object-defined error" for numbers it does not know.
std::string ErrorDescription(int number);

}  // namespace pontivo::vb
