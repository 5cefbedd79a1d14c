#pragma once
// Moving an item until it is clear: the one loop by which every layout step of the drawing puts
// something where nothing else is (a dimension's figure, a batter note, a level label, the side
// view, the title column, the blocks placed in free space). The caller says where the item
// would stand first, whether it is clear at a place, and where to try next; the loop tries the
// places in that order and gives the first clear one. When none is, it records the give-up in
// the drawing context (Ctx().gGivenUp, which the Draw run empties at its start and hands on as
// LastSheet().gave_up), and the caller is told so: it must then not draw the item where it is
// not clear (it takes a place of its own that is sure to be clear, or leaves the item out).

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "component_drawing/drawing_context.h"

namespace pontivo::component_drawing {

// Records a layout step that found no clear place for `what`.
void RecordGivenUp(std::string_view what);

// From `first`, as long as the item is not clear at a place, the place `next` gives after it
// (none: there is no other), at most `tries` places in all. The first clear place; none (after
// recording "no clear place for " + what) when no place tried is clear.
template <class Place>
std::optional<Place> MoveUntilClear(Place first, const std::function<bool(const Place&)>& clear,
                                    const std::function<std::optional<Place>(const Place&)>& next,
                                    std::size_t tries, std::string_view what) {
  std::optional<Place> at = std::move(first);
  for (std::size_t k = 0; k < tries && at; ++k) {
    if (clear(*at)) return at;
    at = next(*at);
  }
  RecordGivenUp("no clear place for " + std::string(what));
  return std::nullopt;
}

// The same over places numbered 0 to count - 1, tried in that order: the number of the first
// clear one, none (recorded) when none is.
std::optional<std::size_t> FirstClearPlace(std::size_t count,
                                           const std::function<bool(std::size_t)>& clear,
                                           std::string_view what);

}  // namespace pontivo::component_drawing
