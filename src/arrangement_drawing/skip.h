#pragma once
// The Draw run's error mode: a statement (or a small group of statements) that fails is skipped
// without a message and the run goes on with the next one. A skipped assignment leaves its
// target as it was.
//
//   Skip([&] { ctx.gDimColor = vb::CSng(vb::Val(f.Txt("txtDmC").Text())); });

#include <utility>

#include "component_drawing/resume_next.h"

namespace pontivo::arrangement_drawing {

// Runs the statement; a run-time error or any other failure it raises is dropped. Returns
// whether it ran to its end.
template <class F>
bool Skip(F&& statement) {
  component_drawing::ResumeNext dropped;
  return dropped(std::forward<F>(statement));
}

}  // namespace pontivo::arrangement_drawing
