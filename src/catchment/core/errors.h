// Numbered errors of the catchment tool.
//
// Every failure inside the analysis is thrown as a CatchmentError carrying one of five numbers
// and a complete message for the user. Nothing in the analysis catches it (except where a reader
// has to close a file first and then rethrows); the window command that started the operation
// catches it once and reports it with a title chosen by the number.
//
// The numbers are the tool's own 1001..1005. On the original platform they were added to the
// object-error base, which gives the 32-bit codes 0x800403E9..0x800403ED; PlatformCode() returns
// that form for anyone who needs to show or compare it.
//
// Failures that are not the tool's own (out of memory, a file that cannot be written) travel as
// the standard exceptions (std::bad_alloc, std::system_error) and are reported as such.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace pontivo::catchment {

// The tool's error numbers. Plain ints on purpose: they are compared with, logged and shown as
// numbers.
inline constexpr int kErrCancelled = 1001;     // the user cancelled the running operation
inline constexpr int kErrInvalidInput = 1002;  // invalid run input (outlet, snapping, threshold)
inline constexpr int kErrDemProblem = 1003;    // elevation data or processing problem
inline constexpr int kErrNoStream = 1004;      // no stream cell within the snapping distance
inline constexpr int kErrDownload = 1005;      // a DEM download failed

// The base the numbers sit on as 32-bit object-error codes (1001 -> 0x800403E9).
inline constexpr std::uint32_t kObjectErrorBase = 0x80040000u;

// The one fixed message: the description of error 1001.
inline constexpr const char* kCancelledMessage = "Processing cancelled by user.";

class CatchmentError : public std::runtime_error {
 public:
  // number: one of kErrCancelled..kErrDownload; description: the complete user message.
  CatchmentError(int number, const std::string& description);

  // 1001..1005.
  int number() const noexcept { return number_; }
  // The same number as a 32-bit object-error code, 0x800403E9..0x800403ED.
  std::uint32_t PlatformCode() const noexcept {
    return kObjectErrorBase + static_cast<std::uint32_t>(number_);
  }
  // The user message (the same text as what()).
  std::string description() const { return what(); }

  bool IsCancel() const noexcept { return number_ == kErrCancelled; }

 private:
  int number_;
};

// Throws CatchmentError(number, description). For call sites that read best as one statement.
[[noreturn]] void RaiseError(int number, const std::string& description);

// Throws the cancellation error 1001 with its fixed message.
[[noreturn]] void RaiseCancelled();

}  // namespace pontivo::catchment
