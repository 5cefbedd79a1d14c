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
  kBadFileNameOrNumber = 52,
  kFileNotFound = 53,
  kFileAlreadyOpen = 55,
  kDeviceIoError = 57,
  kFileAlreadyExists = 58,
  kDiskFull = 61,
  kInputPastEndOfFile = 62,
  kPermissionDenied = 70,
  kPathFileAccessError = 75,
  kPathNotFound = 76,
  kObjectVariableNotSet = 91,
  kInvalidUseOfNull = 94,
  kInvalidPropertyValue = 380,
  // Numbers of the database engine (the design tables and the user store).
  kDbEngineError = 3000,
  kDbInvalidArgument = 3001,
  kDbNotAnIndex = 3015,
  kDbNoCurrentIndex = 3019,
  kDbUpdateWithoutEdit = 3020,
  kNoCurrentRecord = 3021,
  kDbDuplicateKey = 3022,
  kDbFileNotFound = 3024,
  kDbDiskFull = 3026,
  kDbReadOnly = 3027,
  kDbCannotOpen = 3049,
  kDbFileInUse = 3051,
  kDbTooFewParameters = 3061,
  kDbTableNotFound = 3078,
  kDbSyntaxAfterEnd = 3142,
  kDbLocked = 3218,
  kDbNotSupported = 3251,
  kDbItemNotFound = 3265,
  kDbValueRequired = 3314,
  kDbUnrecognizedFormat = 3343,
  kDbConversionError = 3421,
  kDbCriteriaMismatch = 3464,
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
