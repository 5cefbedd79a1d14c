/*
 * Both helpers leave only by throwing a CatchmentError, so no statement after a call runs.
 */
#include "catchment/core/errors.h"

namespace pontivo::catchment {

// The base keeps its own copy of description, so temporaries are fine.
CatchmentError::CatchmentError(int number, const std::string& description)
    : std::runtime_error(description), number_(number) {}

void RaiseError(int number, const std::string& description) {
  throw CatchmentError(number, description);
}

void RaiseCancelled() { throw CatchmentError(kErrCancelled, kCancelledMessage); }

}  // namespace pontivo::catchment
