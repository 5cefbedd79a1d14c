#pragma once
// The error trap of an event handler: the body runs; a run-time error (vb::VbError) is shown as
// its description, any other failure as its text, in a plain message box, and the body ends
// there, keeping what it had done. Both return whether the body ran to its end.
//
//   OnClick("cmdOK", [this] { formkit::Trapped([&] { Save(); }); });
//   // A clipboard held by another program ("Permission denied") ends the key silently:
//   formkit::TrappedPassing(vb::kPermissionDenied, [&] { Paste(); });

#include <exception>

#include "platform/formkit/prompts.h"
#include "platform/vb/error.h"

namespace pontivo::formkit {

// As Trapped, but the run-time error number `passing` ends the body without a message.
template <class F>
bool TrappedPassing(int passing, F&& body) {
  try {
    body();
    return true;
  } catch (const vb::VbError& e) {
    if (e.number() != passing) MsgBox(e.description());
  } catch (const std::exception& e) {
    MsgBox(e.what());
  }
  return false;
}

template <class F>
bool Trapped(F&& body) {
  try {
    body();
    return true;
  } catch (const vb::VbError& e) {
    MsgBox(e.description());
  } catch (const std::exception& e) {
    MsgBox(e.what());
  }
  return false;
}

}  // namespace pontivo::formkit
