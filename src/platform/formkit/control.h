#pragma once
// The base of every control of a window model. A control has a name and an index (kNoIndex
// for a control that is not in a control array), a container (the window, a frame, a tab
// control page or a picture box), a place in twips inside its container, visibility, enabled
// state, font, colours, tooltip, tag and tab order. Kind-specific properties live in the
// classes of controls.h and grid.h.
//
// Setters return the control, so a window's Build step can chain them:
//   Add<TextBox>("txtHFL").SetContainer("fra3").Move(1200, 600, 1000, 285).SetText("0.00");
// and window code uses the same setters at run time:
//   Txt("txtHFL").SetText("101.5");     // raises Change when the text differs
//
// Setting a value from code raises the same event as the user's change (Change of a text box,
// Click of a check box, option button or list), only when the value really changes. Events
// run inside a guard: an exception that leaves a handler is shown as a message box with its
// description and goes no further.
//
// Simulated input (tests, and code that sends keys to a control):
//   Cmd("cmdOK").Click();                 // as a user's click
//   Grid("MSFG1", 0).Type("12.5\r");      // KeyDown, KeyPress (+ default action), KeyUp per key
//   Grid("MSFG1", 0).PressKey(kKeyDelete);
//   Grid("MSFG1", 0).SendKey(kKeyDown);   // queued: runs after the current handler returns
//   Pic("pic").Mouse(MouseAction::kUp, kRightButton, 0, 600, 900);
//
// Failures raise vb::VbError with the classic numbers (kErr... below).

#include <memory>
#include <string>
#include <string_view>

#include "platform/formkit/color.h"
#include "platform/formkit/events.h"
#include "platform/formkit/font.h"

namespace pontivo::formkit {

class Form;

enum class ControlKind {
  kTextBox,
  kLabel,
  kCheckBox,
  kOptionButton,
  kListBox,
  kComboBox,
  kFrame,
  kCommandButton,
  kGrid,
  kTabControl,
  kRichTextBox,
  kShape,
  kPictureBox,
  kTimer,
  kMenu,
};

// "text box", "label", ... for messages.
std::string_view KindName(ControlKind kind);

// Text alignment of labels, text boxes and check boxes (classic values).
enum class Alignment { kLeft = 0, kRight = 1, kCenter = 2 };

// Border of a window (all values) or of a control (kNone, kFixedSingle).
enum class BorderStyle {
  kNone = 0,
  kFixedSingle = 1,
  kSizable = 2,
  kFixedDialog = 3,
  kFixedToolWindow = 4,
  kSizableToolWindow = 5,
};

// Events with no argument but the index of the control-array member.
enum class Event {
  kClick,
  kDblClick,
  kChange,
  kGotFocus,
  kLostFocus,
  kTimer,
  kEnterCell,
  kLeaveCell,
  kRowColChange,
  kSelChange,
  kScroll,
  // A button pressed on the control is no longer the control's: a modal window opened before
  // its release, which therefore goes elsewhere. What the press began (a drag) ends unfinished.
  kMouseCancel,
};
inline constexpr int kEventCount = 12;

// Run-time error numbers raised by the window layer.
inline constexpr int kErrInvalidProcedureCall = 5;  // e.g. SetFocus on a hidden control
inline constexpr int kErrTypeMismatch = 13;         // Txt() on a control that is no text box
inline constexpr int kErrControlMissing = 340;      // no control of that name and index
inline constexpr int kErrInvalidPropertyValue = 380;
inline constexpr int kErrInvalidPropertyIndex = 381;  // List(i), TextMatrix(r, c) out of range
inline constexpr int kErrPropertyReadOnly = 383;      // Text of a drop-down list not in its list
inline constexpr int kErrFormAlreadyShown = 400;      // modal Show of a visible window
inline constexpr int kErrNotSupported = 438;          // Caption of a text box and the like

class Control {
 public:
  Control(Form& form, ControlKind kind, std::string name, int index);
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  Form& Parent() const { return form_; }
  ControlKind Kind() const { return kind_; }
  const std::string& Name() const { return name_; }
  int Index() const { return index_; }
  // "txtCo(2)", or "txtHFL" for a control outside an array.
  std::string FullName() const;
  // False once the window that owned it has been unloaded.
  bool Alive() const { return alive_; }

  // ---- Container: the window (nullptr), a frame, a tab control or a picture box.
  Control* Container() const { return container_; }
  Control& SetContainer(std::string_view name, int index = kNoIndex);
  // Page of the tab control that holds the control (directly or through its containers).
  int TabPage() const { return tab_page_; }
  Control& SetTabPage(int page);

  // ---- Place in twips, relative to the container's top-left corner.
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  Control& Move(int left, int top, int width, int height);
  Control& Move(int left, int top);
  Control& SetLeft(int left);
  Control& SetTop(int top);
  Control& SetWidth(int width);
  Control& SetHeight(int height);

  // ---- Look and state.
  bool Visible() const { return visible_; }
  Control& SetVisible(bool visible);
  bool Enabled() const { return enabled_; }
  Control& SetEnabled(bool enabled);
  const formkit::Font& Font() const { return font_; }
  Control& SetFont(const formkit::Font& font);
  Control& SetFontBold(bool bold);
  Control& SetFontSize(double points);
  Control& SetFontName(std::string name);
  Color ForeColor() const { return fore_; }
  Control& SetForeColor(Color color);
  Color BackColor() const { return back_; }
  Control& SetBackColor(Color color);
  const std::string& ToolTipText() const { return tooltip_; }
  Control& SetToolTipText(std::string text);
  const std::string& Tag() const { return tag_; }
  Control& SetTag(std::string tag);
  int TabIndex() const { return tab_index_; }
  Control& SetTabIndex(int tab_index);
  bool TabStop() const { return tab_stop_; }
  Control& SetTabStop(bool tab_stop);

  // Visible itself, inside visible containers, and on the current page of its tab control.
  bool EffectivelyVisible() const;
  // Enabled itself and inside enabled containers.
  bool EffectivelyEnabled() const;

  // ---- Texts. Controls without the property raise kErrNotSupported.
  virtual std::string Caption() const;
  virtual Control& SetCaption(std::string caption);
  virtual std::string Text() const;
  virtual Control& SetText(std::string text);

  // ---- Focus. SetFocus raises kErrInvalidProcedureCall when the window is not shown or the
  // control cannot take the focus (hidden, disabled, or of a kind that never takes it).
  virtual bool CanTakeFocus() const;
  void SetFocus();
  bool HasFocus() const;

  // ---- Simulated input (see the header comment). Click() is the user's click: nothing
  // happens on a disabled control; a check box toggles, an option button gets selected.
  // Raise(Event::kClick) runs the Click handler itself, whatever the state.
  virtual void Click();
  void DblClick();
  void PressKey(int key_code, int shift = 0);
  void Type(std::string_view text);
  void SendKey(int key_code, int shift = 0);
  void Mouse(MouseAction action, int button, int shift, double x, double y);

  // ---- Event raising, for the desktop binding. The key functions run the window's key
  // preview first and return the code as the handlers left it (0: discarded).
  void Raise(Event event);
  int RaiseKeyDown(int key_code, int shift);
  int RaiseKeyPress(int key_ascii);
  int RaiseKeyUp(int key_code, int shift);
  void RaiseMouse(MouseAction action, const MouseArgs& args);
  // What the control itself does with a key that its handlers left alone: a text box edits
  // its text, a grid moves its current cell. The binding calls them only for controls whose
  // widget does not do it natively.
  virtual void KeyDownDefault(int key_code, int shift);
  virtual void KeyPressDefault(int key_ascii);

  // Whether other controls can sit inside this one.
  virtual bool IsContainer() const { return false; }

 protected:
  // Tells the window's view what changed (nothing while the window is being built).
  void Changed(Property what, int row = -1, int col = -1);
  // Hook for kinds that react to the mouse before the handlers run (grid: current cell).
  virtual void MouseDefault(MouseAction action, const MouseArgs& args);
  bool Building() const;

 private:
  friend class Form;

  Form& form_;
  ControlKind kind_;
  std::string name_;
  int index_;
  bool alive_ = true;
  Control* container_ = nullptr;
  int tab_page_ = -1;
  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  formkit::Font font_;
  Color fore_ = kSysWindowText;
  Color back_ = kSysButtonFace;
  std::string tooltip_;
  std::string tag_;
  int tab_index_ = 0;
  bool tab_stop_ = true;
};

// The chainable face of the base setters for a concrete control class.
template <class Self>
class ControlOf : public Control {
 public:
  using Control::Control;

  Self& SetContainer(std::string_view name, int index = kNoIndex) {
    Control::SetContainer(name, index);
    return self();
  }
  Self& SetTabPage(int page) {
    Control::SetTabPage(page);
    return self();
  }
  Self& Move(int left, int top, int width, int height) {
    Control::Move(left, top, width, height);
    return self();
  }
  Self& Move(int left, int top) {
    Control::Move(left, top);
    return self();
  }
  Self& SetLeft(int v) {
    Control::SetLeft(v);
    return self();
  }
  Self& SetTop(int v) {
    Control::SetTop(v);
    return self();
  }
  Self& SetWidth(int v) {
    Control::SetWidth(v);
    return self();
  }
  Self& SetHeight(int v) {
    Control::SetHeight(v);
    return self();
  }
  Self& SetVisible(bool v) {
    Control::SetVisible(v);
    return self();
  }
  Self& SetEnabled(bool v) {
    Control::SetEnabled(v);
    return self();
  }
  Self& SetFont(const formkit::Font& font) {
    Control::SetFont(font);
    return self();
  }
  Self& SetFontBold(bool v) {
    Control::SetFontBold(v);
    return self();
  }
  Self& SetFontSize(double v) {
    Control::SetFontSize(v);
    return self();
  }
  Self& SetFontName(std::string v) {
    Control::SetFontName(std::move(v));
    return self();
  }
  Self& SetForeColor(Color c) {
    Control::SetForeColor(c);
    return self();
  }
  Self& SetBackColor(Color c) {
    Control::SetBackColor(c);
    return self();
  }
  Self& SetToolTipText(std::string v) {
    Control::SetToolTipText(std::move(v));
    return self();
  }
  Self& SetTag(std::string v) {
    Control::SetTag(std::move(v));
    return self();
  }
  Self& SetTabIndex(int v) {
    Control::SetTabIndex(v);
    return self();
  }
  Self& SetTabStop(bool v) {
    Control::SetTabStop(v);
    return self();
  }

 private:
  Self& self() { return static_cast<Self&>(*this); }
};

namespace detail {

// Counts the code points of a UTF-8 text, and finds the byte offset of the n-th one.
int Utf8Length(std::string_view text);
std::size_t Utf8Offset(std::string_view text, int chars);
std::string Utf8Encode(char32_t cp);

// Keeps the window layer "inside an event" for its lifetime: controls of windows unloaded
// meanwhile stay alive, and posted work waits, until the outermost scope ends.
class EventScope {
 public:
  EventScope();
  ~EventScope();
  EventScope(const EventScope&) = delete;
  EventScope& operator=(const EventScope&) = delete;
};

// Runs one event handler: no exception leaves it; an untrapped one is shown as a message box
// with its description (vb::VbError::description(), else what()).
template <class F>
void RunGuarded(F&& handler);
void ShowUntrappedError(std::exception_ptr error);
bool InsideEvent();
// Keeps the controls of an unloaded window until no event runs any more.
void Retire(std::unique_ptr<Control> control);

// Raise vb::VbError 381, 380 and 5 naming the control.
[[noreturn]] void ThrowListIndex(const Control& control, int i);
[[noreturn]] void ThrowInvalidValue(const Control& control, std::string_view property);
[[noreturn]] void ThrowInvalidCall(const Control& control, std::string_view what);

template <class F>
void RunGuarded(F&& handler) {
  EventScope scope;
  try {
    handler();
  } catch (...) {
    ShowUntrappedError(std::current_exception());
  }
}

}  // namespace detail

}  // namespace pontivo::formkit
