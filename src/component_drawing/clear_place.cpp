/*
 * Runs the numbered search on MoveUntilClear with a step of one, and adds each failed search to
 * the give-up list in the drawing context.
 */
#include "component_drawing/clear_place.h"

namespace pontivo::component_drawing {

void RecordGivenUp(std::string_view what) { Ctx().gGivenUp.emplace_back(what); }

std::optional<std::size_t> FirstClearPlace(std::size_t count,
                                           const std::function<bool(std::size_t)>& clear,
                                           std::string_view what) {
  if (count == 0) {
    RecordGivenUp("no clear place for " + std::string(what));
    return std::nullopt;
  }
  return MoveUntilClear<std::size_t>(
      0, clear,
      [count](const std::size_t& k) -> std::optional<std::size_t> {
        // With count 3, place 2 has no successor, so clear is never asked about a number past 2.
        if (k + 1 >= count) return std::nullopt;
        return k + 1;
      },
      count, what);
}

}  // namespace pontivo::component_drawing
