#pragma once
// Small shared vocabulary of the window layer: the index of a control that is not in an array,
// mouse-event arguments, the ways a window is shown and unloaded, and the aspects of a control
// or window whose change a view (the desktop binding) has to redraw.

namespace pontivo::formkit {

// Index of a control that is not a member of a control array.
inline constexpr int kNoIndex = -1;

// Arguments of MouseDown, MouseMove and MouseUp: button (kLeftButton...), shift mask and the
// position in twips from the control's top-left corner.
struct MouseArgs {
  int button = 0;
  int shift = 0;
  double x = 0;
  double y = 0;
};

enum class MouseAction { kDown, kMove, kUp };

enum class ShowMode { kModeless = 0, kModal = 1 };

// Why a window is being unloaded (the QueryUnload argument).
enum class UnloadMode {
  kFormControlMenu = 0,  // the user closed it from its title bar
  kFormCode = 1,         // code called Unload
  kAppWindows = 2,       // the desktop session ends
  kTaskManager = 3,
};

// What changed; a view redraws that aspect of the control or window.
enum class Property {
  kAll,       // everything (after a structural change)
  kGeometry,  // position or size
  kVisible,
  kEnabled,
  kFont,
  kColors,
  kCaption,
  kText,
  kSelection,  // text selection (SelStart, SelLength)
  kValue,      // check box, option button, menu check mark
  kList,       // list items
  kListIndex,
  kStyle,  // any other look-and-feel property (border, alignment, locked...)
  kToolTip,
  kFocus,        // the control became the window's active control
  kCell,         // one grid cell (row and column given)
  kGridLayout,   // grid size, fixed rows/cols, widths, heights, merging
  kGridCurrent,  // grid current cell, selection or top row
  kTab,          // tab control: current page, captions, count
  kTimer,        // timer interval or enabled state
  kPicture,      // picture file of a picture box
  kRepaint,      // a picture box's drawing changed
};

}  // namespace pontivo::formkit
