#pragma once
// The Draw run's error mode: a statement (or a small group of statements) that fails is skipped
// without a message and the run goes on with the next one. A skipped assignment leaves its
// target as it was.
//
//   Skip([&] { ctx.gDimColor = vb::CSng(vb::Val(f.Txt("txtDmC").Text())); });

#include <exception>

#include "platform/vb/error.h"

namespace pontivo::arrangement_drawing {

// Runs the statement; a run-time error or any other failure it raises is dropped. Returns
// whether it ran to its end.
template <class F>
bool Skip(F&& statement) noexcept {
  try {
    statement();
    return true;
  } catch (const vb::VbError&) {
  } catch (const std::exception&) {
  }
  return false;
}

}  // namespace pontivo::arrangement_drawing
