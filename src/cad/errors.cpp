/*
 * Composes the number and text of drawing errors; the helpers throw vb::VbError themselves and
 * never return, while a FilerError is left for its creator to throw.
 */
#include "cad/errors.h"

#include <utility>

namespace pontivo::cad {

// The reason stays out of the description, which callers compare exactly; catching by value as
// vb::VbError would slice it off.
FilerError::FilerError(std::string reason)
    : vb::VbError(kErrFilerError, kFilerError), reason_(std::move(reason)) {}

void RaiseInvalidArgument(const std::string& member, const std::string& what) {
  throw vb::VbError(vb::kInvalidProcedureCall, vb::ErrorDescription(vb::kInvalidProcedureCall) +
                                                   " (" + member + ": " + what + ")");
}

void RaiseInvalidProperty(const std::string& property, const std::string& what) {
  throw vb::VbError(vb::kInvalidPropertyValue, vb::ErrorDescription(vb::kInvalidPropertyValue) +
                                                   " (" + property + ": " + what + ")");
}

void RaiseKeyNotFound(const std::string& kind, const std::string& name) {
  // The number is -2147221504 + 2003 = -2147219501.
  throw vb::VbError(kErrKeyNotFound, "Key not found: " + kind + " " + name);
}

void RaiseNotSupported(const std::string& member) {
  throw vb::VbError(kErrNotSupported,
                    "Object doesn't support this property or method (" + member + ")");
}

}  // namespace pontivo::cad
