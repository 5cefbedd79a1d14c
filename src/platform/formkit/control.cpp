/*
 * Implements the state, simulated input and event plumbing that control kinds share. Setters store
 * a value and then report it through Changed, which the window hears only for a live control once
 * building is over. A simulated key runs as key down, its default action, key press, its default
 * action and key up, and a handler that returns 0 cancels the default that follows. Handlers may
 * unload the window, so input runs inside an EventScope, which keeps retired controls in memory
 * until the outermost scope ends, and alive_ is tested again between steps.
 */
#include "platform/formkit/control.h"

#include <iostream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/formkit/form.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/host.h"
#include "platform/formkit/keys.h"
#include "platform/formkit/prompts.h"
#include "platform/vb/error.h"

namespace pontivo::formkit {
namespace {

// Kinds not listed start on the button face, so a new kind that should look like an entry field
// needs a case here.
Color DefaultBack(ControlKind kind) {
  switch (kind) {
    case ControlKind::kTextBox:
    case ControlKind::kListBox:
    case ControlKind::kComboBox:
    case ControlKind::kGrid:
    case ControlKind::kRichTextBox:
      return kSysWindow;
    case ControlKind::kShape:
      return kWhite;
    default:
      return kSysButtonFace;
  }
}

Color DefaultFore(ControlKind kind) {
  switch (kind) {
    case ControlKind::kLabel:
    case ControlKind::kCheckBox:
    case ControlKind::kOptionButton:
    case ControlKind::kCommandButton:
    case ControlKind::kFrame:
    case ControlKind::kTabControl:
      return kSysButtonText;
    default:
      return kSysWindowText;
  }
}

// The key code and shift state of the key that types `ch`.
void KeyForChar(char32_t ch, int* code, int* shift) {
  *shift = 0;
  // The order of tests matters: Enter, Backspace, Tab and line feed must be matched before the 1
  // to 26 range, which reads control characters as Ctrl+letter. Character 3 gives kKeyA + 2 with
  // kCtrlMask, that is Ctrl+C. A result of 0 means that no key is known for the character.
  if (ch >= 'a' && ch <= 'z') {
    *code = kKeyA + static_cast<int>(ch - 'a');
  } else if (ch >= 'A' && ch <= 'Z') {
    *code = static_cast<int>(ch);
    *shift = kShiftMask;
  } else if (ch >= '0' && ch <= '9') {
    *code = static_cast<int>(ch);
  } else if (ch == ' ' || ch == kKeyReturn || ch == kKeyBack || ch == kKeyTab || ch == kKeyEscape) {
    *code = static_cast<int>(ch);
  } else if (ch == '\n') {
    *code = kKeyReturn;
  } else if (ch >= 1 && ch <= 26) {
    *code = kKeyA + static_cast<int>(ch) - 1;
    *shift = kCtrlMask;
  } else if (ch == '.') {
    *code = kKeyOemPeriod;
  } else if (ch == ',') {
    *code = kKeyOemComma;
  } else if (ch == '-') {
    *code = kKeyOemMinus;
  } else if (ch == '+') {
    *code = kKeyOemPlus;
    *shift = kShiftMask;
  } else if (ch == '=') {
    *code = kKeyOemPlus;
  } else {
    *code = 0;
  }
}

// The character a key press types, or 0.
int AsciiForKey(int code, int shift) {
  if (code == kKeyReturn || code == kKeyEscape || code == kKeyBack || code == kKeySpace)
    return code;
  // Ctrl is tested before Shift, so Ctrl+Shift+C still gives 3 (kKeyA + 2 - kKeyA + 1). Without
  // Shift a letter comes out in lower case.
  if (code >= kKeyA && code < kKeyA + 26) {
    if (shift & kCtrlMask) return code - kKeyA + 1;
    return (shift & kShiftMask) ? code : code - kKeyA + 'a';
  }
  // A digit with Shift or Ctrl matches nothing further down and ends as 0, so PressKey raises no
  // key press for it.
  if (code >= kKey0 && code <= kKey0 + 9 && !(shift & (kShiftMask | kCtrlMask))) return code;
  if (code >= kKeyNumpad0 && code <= kKeyNumpad0 + 9) return code - kKeyNumpad0 + '0';
  if (code == kKeyDecimal || code == kKeyOemPeriod) return '.';
  if (code == kKeySubtract || code == kKeyOemMinus) return '-';
  if (code == kKeyAdd) return '+';
  if (code == kKeyOemPlus) return (shift & kShiftMask) ? '+' : '=';
  return 0;
}

// Number of EventScopes now open. While it is above zero, Retire parks controls instead of freeing
// them. It is a plain counter without a lock, so events must stay on one thread.
int g_depth = 0;
std::vector<std::unique_ptr<Control>>& RetiredControls() {
  static std::vector<std::unique_ptr<Control>> retired;
  return retired;
}

}  // namespace

std::string_view KindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::kTextBox:
      return "text box";
    case ControlKind::kLabel:
      return "label";
    case ControlKind::kCheckBox:
      return "check box";
    case ControlKind::kOptionButton:
      return "option button";
    case ControlKind::kListBox:
      return "list box";
    case ControlKind::kComboBox:
      return "combo box";
    case ControlKind::kFrame:
      return "frame";
    case ControlKind::kCommandButton:
      return "command button";
    case ControlKind::kGrid:
      return "grid";
    case ControlKind::kTabControl:
      return "tab control";
    case ControlKind::kRichTextBox:
      return "rich-text box";
    case ControlKind::kShape:
      return "shape";
    case ControlKind::kPictureBox:
      return "picture box";
    case ControlKind::kTimer:
      return "timer";
    case ControlKind::kMenu:
      return "menu";
  }
  // Reached only by a value outside the enum. The switch has no default, so compilers that check
  // enum switches can report a kind left out.
  return "control";
}

Control::Control(Form& form, ControlKind kind, std::string name, int index)
    : form_(form),
      kind_(kind),
      name_(std::move(name)),
      index_(index),
      fore_(DefaultFore(kind)),
      back_(DefaultBack(kind)) {}

Control::~Control() = default;

std::string Control::FullName() const {
  if (index_ == kNoIndex) return name_;
  return name_ + "(" + std::to_string(index_) + ")";
}

bool Control::Building() const { return form_.building_; }

// Setters call this after storing the value, so the window sees the new state. A control whose
// window has been unloaded still takes the value but reports nothing.
void Control::Changed(Property what, int row, int col) {
  if (!alive_ || form_.building_) return;
  form_.ControlChanged(*this, what, row, col);
}

// All checks run before container_ is assigned, so a refused container leaves the old one in
// place.
Control& Control::SetContainer(std::string_view name, int index) {
  Control& c = form_.Ctl(name, index);
  if (!c.IsContainer() || &c == this) {
    throw std::logic_error(FullName() + ": " + c.FullName() + " (" +
                           std::string(KindName(c.Kind())) + ") cannot hold controls");
  }
  // The two sides differ when exactly one of the pair is a menu; menu in menu and non-menu in
  // non-menu both pass.
  if ((c.Kind() == ControlKind::kMenu) != (kind_ == ControlKind::kMenu)) {
    throw std::logic_error(FullName() +
                           ": menu items sit only in menus, and menus hold nothing else");
  }
  // Walks up from the new container. If frame A sits in frame B, putting B into A visits A, then
  // B, and throws; such a loop would make EffectivelyVisible and EffectivelyEnabled recurse
  // without end.
  for (Control* p = &c; p != nullptr; p = p->container_) {
    if (p == this) throw std::logic_error(FullName() + ": a control cannot sit inside itself");
  }
  container_ = &c;
  Changed(Property::kAll);
  return *this;
}

// Reported as a visibility change because the page decides whether the control shows.
Control& Control::SetTabPage(int page) {
  tab_page_ = page;
  Changed(Property::kVisible);
  return *this;
}

Control& Control::Move(int left, int top, int width, int height) {
  if (width < 0 || height < 0) detail::ThrowInvalidValue(*this, "Width/Height");
  // An unchanged place is not reported, so repeated calls cost the view nothing.
  if (left == left_ && top == top_ && width == width_ && height == height_) return *this;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  Changed(Property::kGeometry);
  return *this;
}

// The short forms fill in the current values and go through the full Move, so the size check and
// the single change report hold for them too.
Control& Control::Move(int left, int top) { return Move(left, top, width_, height_); }
Control& Control::SetLeft(int left) { return Move(left, top_, width_, height_); }
Control& Control::SetTop(int top) { return Move(left_, top, width_, height_); }
Control& Control::SetWidth(int width) { return Move(left_, top_, width, height_); }
Control& Control::SetHeight(int height) { return Move(left_, top_, width_, height); }

Control& Control::SetVisible(bool visible) {
  if (visible_ == visible) return *this;
  visible_ = visible;
  Changed(Property::kVisible);
  return *this;
}

Control& Control::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return *this;
  enabled_ = enabled;
  Changed(Property::kEnabled);
  return *this;
}

Control& Control::SetFont(const formkit::Font& font) {
  if (font.size <= 0) detail::ThrowInvalidValue(*this, "Font.Size");
  if (font_ == font) return *this;
  font_ = font;
  Changed(Property::kFont);
  return *this;
}

// The three font shortcuts edit a copy and pass it to SetFont, which validates it and compares it
// with the old font.
Control& Control::SetFontBold(bool bold) {
  formkit::Font f = font_;
  f.bold = bold;
  return SetFont(f);
}

Control& Control::SetFontSize(double points) {
  formkit::Font f = font_;
  f.size = points;
  return SetFont(f);
}

Control& Control::SetFontName(std::string name) {
  formkit::Font f = font_;
  f.name = std::move(name);
  return SetFont(f);
}

Control& Control::SetForeColor(Color color) {
  if (fore_ == color) return *this;
  fore_ = color;
  Changed(Property::kColors);
  return *this;
}

Control& Control::SetBackColor(Color color) {
  if (back_ == color) return *this;
  back_ = color;
  Changed(Property::kColors);
  return *this;
}

Control& Control::SetToolTipText(std::string text) {
  if (tooltip_ == text) return *this;
  tooltip_ = std::move(text);
  Changed(Property::kToolTip);
  return *this;
}

// The tag has no effect on the display, so the view is not told.
Control& Control::SetTag(std::string tag) {
  tag_ = std::move(tag);
  return *this;
}

Control& Control::SetTabIndex(int tab_index) {
  tab_index_ = tab_index;
  Changed(Property::kStyle);
  return *this;
}

Control& Control::SetTabStop(bool tab_stop) {
  tab_stop_ = tab_stop;
  Changed(Property::kStyle);
  return *this;
}

bool Control::EffectivelyVisible() const {
  if (!visible_) return false;
  if (container_ == nullptr) return true;
  // Only a control placed directly in a tab control is tested against the current page: with
  // tab_page_ 1 and page 0 in front it is hidden. Controls nested deeper get the answer through
  // the recursion, and a page of -1 shows on every page. The cast relies on every control of this
  // kind being a TabControl.
  if (container_->kind_ == ControlKind::kTabControl && tab_page_ >= 0 &&
      static_cast<const TabControl*>(container_)->Tab() != tab_page_) {
    return false;
  }
  return container_->EffectivelyVisible();
}

bool Control::EffectivelyEnabled() const {
  return enabled_ && (container_ == nullptr || container_->EffectivelyEnabled());
}

// The base versions of Caption and Text throw, and kinds that have the property override them.
// Asking the wrong kind therefore compiles but fails at run time.
std::string Control::Caption() const {
  throw vb::VbError(kErrNotSupported, "Object doesn't support this property or method (" +
                                          FullName() + " has no Caption)");
}
Control& Control::SetCaption(std::string) {
  throw vb::VbError(kErrNotSupported, "Object doesn't support this property or method (" +
                                          FullName() + " has no Caption)");
}
std::string Control::Text() const {
  throw vb::VbError(kErrNotSupported, "Object doesn't support this property or method (" +
                                          FullName() + " has no Text)");
}
Control& Control::SetText(std::string) {
  throw vb::VbError(kErrNotSupported, "Object doesn't support this property or method (" +
                                          FullName() + " has no Text)");
}

bool Control::CanTakeFocus() const { return true; }

void Control::SetFocus() {
  // Since the window must already be shown, a Build step cannot set the focus this way.
  if (!alive_ || !form_.Shown() || !CanTakeFocus() || !EffectivelyVisible() ||
      !EffectivelyEnabled()) {
    throw vb::VbError(kErrInvalidProcedureCall, "Invalid procedure call or argument (" +
                                                    FullName() + " cannot take the focus)");
  }
  form_.SetActive(this);
}

bool Control::HasFocus() const { return alive_ && form_.active_ == this; }

void Control::Click() {
  if (EffectivelyEnabled()) Raise(Event::kClick);
}
void Control::DblClick() { Raise(Event::kDblClick); }

void Control::PressKey(int key_code, int shift) {
  // Keeps this control in memory even if one of its handlers unloads the window; the alive_ tests
  // below then stop the remaining steps.
  detail::EventScope scope;
  const int ascii = AsciiForKey(key_code, shift);
  // The window gets Enter and Escape first. If it uses the key, the control sees no key events at
  // all.
  if ((ascii == kKeyReturn || ascii == kKeyEscape) && form_.HandleDialogKey(*this, ascii)) return;
  const int code = RaiseKeyDown(key_code, shift);
  if (!alive_) return;
  // The default acts on the code the handlers returned, while the key press below uses the
  // character of the original key. Returning 0 from key down thus cancels the default action but
  // not the key press.
  if (code != 0) KeyDownDefault(code, shift);
  if (ascii != 0 && alive_) {
    const int typed = RaiseKeyPress(ascii);
    if (typed != 0 && alive_) KeyPressDefault(typed);
  }
  if (alive_) RaiseKeyUp(key_code, shift);
}

void Control::Type(std::string_view text) {
  detail::EventScope scope;
  std::size_t i = 0;
  while (i < text.size() && alive_) {
    // The offset of the second code point in the rest of the text is the byte length of the first,
    // so "é" advances by 2.
    const std::size_t next = detail::Utf8Offset(text.substr(i), 1) + i;
    char32_t ch = 0;
    std::string_view piece = text.substr(i, next - i);
    // Decode the one code point of `piece`.
    const auto b0 = static_cast<unsigned char>(piece[0]);
    if (piece.size() == 1) {
      ch = b0;
    } else {
      // Drops the length bits of the lead byte, then adds six bits per following byte. For "é" (C3
      // A9) that is 3, then 3 * 64 + 0x29 = 0xE9.
      ch = piece.size() == 2 ? (b0 & 0x1F) : piece.size() == 3 ? (b0 & 0x0F) : (b0 & 0x07);
      for (std::size_t k = 1; k < piece.size(); ++k) {
        ch = (ch << 6) | (static_cast<unsigned char>(piece[k]) & 0x3F);
      }
    }
    i = next;
    if (ch == '\n' && i >= 2 && text[i - 2] == '\r') continue;  // CR LF types one Enter
    int code = 0;
    int shift = 0;
    KeyForChar(ch, &code, &shift);
    // A lone line feed counts as Enter, matching the key code that KeyForChar gives it.
    const int ascii = ch == '\n' ? kKeyReturn : static_cast<int>(ch);
    if ((ascii == kKeyReturn || ascii == kKeyEscape) && form_.HandleDialogKey(*this, ascii)) {
      continue;
    }
    if (code != 0) {
      const int c = RaiseKeyDown(code, shift);
      if (!alive_) break;
      if (c != 0) KeyDownDefault(c, shift);
    }
    // A character without a key code, such as "é" (233), still arrives as a key press, only
    // without key down and key up.
    const int typed = RaiseKeyPress(ascii);
    if (typed != 0 && alive_) KeyPressDefault(typed);
    if (code != 0 && alive_) RaiseKeyUp(code, shift);
  }
}

void Control::SendKey(int key_code, int shift) {
  // The posted work keeps names instead of pointers, because the window may be unloaded before it
  // runs. The control is looked up again at that time, and the key is dropped quietly if the
  // window or the control is gone.
  std::string form_name = form_.Name();
  std::string name = name_;
  int index = index_;
  CurrentHost().Post([form_name, name, index, key_code, shift] {
    Form* f = Forms::Find(form_name);
    if (f == nullptr || !f->Loaded() || !f->Has(name, index)) return;
    f->Ctl(name, index).PressKey(key_code, shift);
  });
}

void Control::Mouse(MouseAction action, int button, int shift, double x, double y) {
  detail::EventScope scope;
  MouseArgs args{button, shift, x, y};
  // The default action runs first so that handlers see its result; if it leads to the window being
  // unloaded, the handlers are skipped.
  MouseDefault(action, args);
  if (alive_) RaiseMouse(action, args);
}

void Control::Raise(Event event) { form_.Fire(*this, event); }
int Control::RaiseKeyDown(int key_code, int shift) {
  return form_.FireKeyDown(*this, key_code, shift);
}
int Control::RaiseKeyPress(int key_ascii) { return form_.FireKeyPress(*this, key_ascii); }
int Control::RaiseKeyUp(int key_code, int shift) { return form_.FireKeyUp(*this, key_code, shift); }
void Control::RaiseMouse(MouseAction action, const MouseArgs& args) {
  form_.FireMouse(*this, action, args);
}

// Kinds without key or mouse behaviour of their own inherit these empty defaults.
void Control::KeyDownDefault(int, int) {}
void Control::KeyPressDefault(int) {}
void Control::MouseDefault(MouseAction, const MouseArgs&) {}

namespace detail {

// Counts the bytes that are not continuation bytes (10xxxxxx), so "aé" has 3 bytes and gives 2.
// The text is not validated.
int Utf8Length(std::string_view text) {
  int n = 0;
  for (char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  }
  return n;
}

// The position counts from zero: for "aéb" and 2 the result is 3, the start of "b". Zero or a
// negative count gives 0, and a count past the end gives the text's size, so the result always
// suits substr.
std::size_t Utf8Offset(std::string_view text, int chars) {
  if (chars <= 0) return 0;
  int seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (seen == chars) return i;
      ++seen;
    }
  }
  return text.size();
}

// Picks one to four bytes by the size of cp, which must be a valid code point; 0xE9 becomes C3 A9.
std::string Utf8Encode(char32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
  return out;
}

EventScope::EventScope() { ++g_depth; }

EventScope::~EventScope() {
  if (--g_depth > 0) return;
  // The outermost handler has returned: now it is safe to free the controls of windows
  // unloaded meanwhile, and to run the work posted for "after the handler".
  ++g_depth;
  // The depth was raised again so that events fired by the posted work open inner scopes and do
  // not start this clean-up a second time; controls they retire are parked and freed below. The
  // catch is needed because an exception leaving a destructor would end the program.
  try {
    CurrentHost().EventsDone();
  } catch (...) {
    ShowUntrappedError(std::current_exception());
  }
  --g_depth;
  // The list is moved out before its controls are destroyed, so a destructor that touches the list
  // never alters the one being destroyed. The loop repeats until nothing is left.
  while (!RetiredControls().empty()) {
    auto doomed = std::move(RetiredControls());
    RetiredControls().clear();
  }
}

bool InsideEvent() { return g_depth > 0; }

// Takes ownership in both cases. During an event the control's own code may still be on the call
// stack, so freeing it at once would pull the object from under it.
void Retire(std::unique_ptr<Control> control) {
  if (g_depth > 0) {
    RetiredControls().push_back(std::move(control));
  }
  // Outside any event nothing can still be using it: it is freed here.
}

// The pointer must hold an exception, as rethrowing a null one is undefined. VbError is caught
// first so that its description is shown rather than what().
void ShowUntrappedError(std::exception_ptr error) {
  std::string text;
  try {
    std::rethrow_exception(error);
  } catch (const vb::VbError& e) {
    text = e.description();
  } catch (const std::exception& e) {
    text = e.what();
  } catch (...) {
    text = "Unknown error";
  }
  // The message box can fail as well, and EventScope's destructor calls this function, so the last
  // resort is the error stream and nothing is thrown on.
  try {
    MsgBox(text);
  } catch (...) {
    std::cerr << "Untrapped error (its message box failed too): " << text << '\n';
  }
}

// For item 7 of a control named lst(2) the message ends in "(lst(2), 7)".
[[noreturn]] void ThrowListIndex(const Control& control, int i) {
  throw vb::VbError(
      kErrInvalidPropertyIndex,
      "Invalid property array index (" + control.FullName() + ", " + std::to_string(i) + ")");
}

// The property name is only message text and may be dotted: SetFontSize(0) on txtHFL ends in
// "(txtHFL.Font.Size)".
[[noreturn]] void ThrowInvalidValue(const Control& control, std::string_view property) {
  throw vb::VbError(kErrInvalidPropertyValue, "Invalid property value (" + control.FullName() +
                                                  "." + std::string(property) + ")");
}

[[noreturn]] void ThrowInvalidCall(const Control& control, std::string_view what) {
  throw vb::VbError(
      kErrInvalidProcedureCall,
      "Invalid procedure call or argument (" + control.FullName() + "." + std::string(what) + ")");
}

}  // namespace detail
}  // namespace pontivo::formkit
