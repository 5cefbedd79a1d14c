#pragma once
// For tests of the Qt binding's grids: the view that shows a point of a grid widget. A grid
// shows its scrolling cells in the table's own viewport and its fixed rows and columns in
// panes beside it; the view found is the one whose viewport lies under the point, with the
// point in that viewport's coordinates. Header-only.

#include <QPoint>
#include <QTableView>
#include <QWidget>

namespace pontivo::test {

struct GridViewPoint {
  QTableView* view = nullptr;  // nullptr: no cells there (the frame, a scroll bar)
  QPoint at;                   // the point in the view's viewport
  // The cell there as (row, column); (-1, -1) where no view is.
  int Row() const { return view != nullptr ? view->rowAt(at.y()) : -1; }
  int Col() const { return view != nullptr ? view->columnAt(at.x()) : -1; }
};

inline GridViewPoint GridViewAt(QTableView* grid, QPoint in_grid) {
  for (QWidget* w = grid->childAt(in_grid); w != nullptr && w != grid; w = w->parentWidget()) {
    auto* view = qobject_cast<QTableView*>(w->parentWidget());
    if (view != nullptr && view->viewport() == w) return {view, w->mapFrom(grid, in_grid)};
  }
  return {};
}

}  // namespace pontivo::test
