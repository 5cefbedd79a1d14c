#pragma once
// A window model. Each window of the program is a class derived from Form: its Build step
// creates the controls from their stored defaults and attaches the event handlers, exactly
// like a stored window description is read at every load; its Form... methods are the
// window's own events. The one instance of each window class lives in the registry (forms.h).
//
//   class FrmSilt : public formkit::Form {
//    public:
//     FrmSilt() : Form("frmSilt") {}
//    private:
//     void Build() override {
//       SetCaption("Silt Factor");
//       SetClientSize(4800, 3000);
//       SetBorderStyle(formkit::BorderStyle::kFixedDialog);
//       Add<formkit::TextBox>("txtX").Move(240, 240, 1200, 285).SetText("2.75");
//       Add<formkit::CommandButton>("cmdOK").Move(240, 900, 1200, 400).SetCaption("&OK")
//           .SetDefault(true);
//       for (int i : {0, 1, 2, 3, 10, 11, 12, 13})
//         Add<formkit::Label>("lblOArea", i).Move(240 + 600 * (i % 10), 1500, 500, 285);
//       OnClick("cmdOK", [this] { Unload(); });
//       OnClick("lblOArea", [this](int index) { Lbl("lblOArea", index).SetCaption("x"); });
//     }
//     void FormLoad() override { ... }   // runs after Build at every load
//   };
//
// Controls are addressed by name and index (kNoIndex, the default, for a control outside an
// array): Ctl() for any control, or the typed accessors Txt, Lbl, Chk, Opt, Lst, Cbo, Cmd,
// Fra, Grid, Tab, Rtb, Shp, Pic, Tmr, Mnu. Asking for a control that does not exist raises
// vb::VbError 340 ("Control array element 'lblOArea(5)' doesn't exist"); asking a typed
// accessor for a control of another kind raises 13 (type mismatch).
//
// Life cycle, as the classic runtime: any use of a control, a property or Show loads the
// window (Build, then FormLoad); Unload runs FormQueryUnload and FormUnload (either may
// cancel), then discards every control and handler, so the next use loads it afresh. Member
// variables of the window class are not reset by Unload: initialise them in Build.
//
// Show(ShowMode::kModal) returns only when the window has been hidden or unloaded; the code
// after it then runs. Who waits is the host: the Qt binding runs a nested event loop, the
// test host runs the script registered for the window.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/formkit/control.h"
#include "platform/formkit/controls.h"
#include "platform/formkit/grid.h"
#include "platform/formkit/host.h"

namespace pontivo::formkit {

enum class StartUpPosition { kManual = 0, kCenterOwner = 1, kCenterScreen = 2, kDefault = 3 };

class Form {
 public:
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const std::string& Name() const { return name_; }

  // ---- Life cycle.
  bool Loaded() const { return loaded_; }
  // Loads the window if it is not loaded (Build, then FormLoad).
  void Load();
  // Returns false when QueryUnload or Unload cancelled it.
  bool Unload();
  void Show(ShowMode mode = ShowMode::kModeless);
  void Hide();
  // Loads the window, like the classic property.
  bool Visible();
  void SetVisible(bool visible);
  // Loaded and visible, without loading.
  bool Shown() const { return loaded_ && visible_; }
  // Whether the window is showing modally now.
  bool IsModal() const { return modal_; }

  // ---- Window properties (all load the window).
  const std::string& Caption();
  Form& SetCaption(std::string caption);
  // Outer place and size, twips.
  int Left();
  int Top();
  int Width();
  int Height();
  Form& Move(int left, int top);
  Form& Move(int left, int top, int width, int height);
  // Client area, twips (inside the borders, below the title and menu bars).
  int ScaleWidth();
  int ScaleHeight();
  Form& SetClientSize(int width, int height);
  BorderStyle Border();
  Form& SetBorderStyle(BorderStyle border);
  formkit::StartUpPosition StartUp();
  Form& SetStartUpPosition(formkit::StartUpPosition position);
  bool ShowInTaskbar();
  Form& SetShowInTaskbar(bool show);
  Color BackColor();
  Form& SetBackColor(Color color);
  bool ControlBox();
  Form& SetControlBox(bool has);
  bool MinButton();
  Form& SetMinButton(bool has);
  bool MaxButton();
  Form& SetMaxButton(bool has);
  // The window's key events run before the focused control's.
  bool KeyPreview();
  Form& SetKeyPreview(bool preview);
  // The control that has the focus (nullptr when none).
  Control* ActiveControl();

  // ---- Controls (all load the window).
  Control& Ctl(std::string_view name, int index = kNoIndex);
  bool Has(std::string_view name, int index = kNoIndex);
  // The indexes of a control array, ascending (empty when there is no such name).
  std::vector<int> Indexes(std::string_view name);
  // Every control in creation order.
  const std::vector<Control*>& Controls();

  TextBox& Txt(std::string_view name, int index = kNoIndex) { return As<TextBox>(name, index); }
  Label& Lbl(std::string_view name, int index = kNoIndex) { return As<Label>(name, index); }
  CheckBox& Chk(std::string_view name, int index = kNoIndex) { return As<CheckBox>(name, index); }
  OptionButton& Opt(std::string_view name, int index = kNoIndex) {
    return As<OptionButton>(name, index);
  }
  ListBox& Lst(std::string_view name, int index = kNoIndex) { return As<ListBox>(name, index); }
  ComboBox& Cbo(std::string_view name, int index = kNoIndex) { return As<ComboBox>(name, index); }
  CommandButton& Cmd(std::string_view name, int index = kNoIndex) {
    return As<CommandButton>(name, index);
  }
  formkit::Frame& Fra(std::string_view name, int index = kNoIndex) {
    return As<formkit::Frame>(name, index);
  }
  FlexGrid& Grid(std::string_view name, int index = kNoIndex) { return As<FlexGrid>(name, index); }
  TabControl& Tab(std::string_view name, int index = kNoIndex) {
    return As<TabControl>(name, index);
  }
  RichTextBox& Rtb(std::string_view name, int index = kNoIndex) {
    return As<RichTextBox>(name, index);
  }
  formkit::Shape& Shp(std::string_view name, int index = kNoIndex) {
    return As<formkit::Shape>(name, index);
  }
  PictureBox& Pic(std::string_view name, int index = kNoIndex) {
    return As<PictureBox>(name, index);
  }
  formkit::Timer& Tmr(std::string_view name, int index = kNoIndex) {
    return As<formkit::Timer>(name, index);
  }
  MenuItem& Mnu(std::string_view name, int index = kNoIndex) { return As<MenuItem>(name, index); }

  template <class T>
  T& As(std::string_view name, int index = kNoIndex);

  // ---- Event handlers, attached in Build to every member of a control array by name. A
  // handler takes the member's index first, or leaves it out:
  //   OnClick("cmdCal", [this] { ... });
  //   OnClick("optRaft", [this](int index) { ... });
  //   OnKeyPress("txtHFL", [this](int& key_ascii) { ... });          // set 0 to discard
  //   OnKeyDown("MSFG1", [this](int index, int& key_code, int shift) { ... });
  //   OnMouseUp("MSFG1", [this](int index, const MouseArgs& m) { ... });
  template <class F>
  void OnClick(std::string_view name, F&& f) {
    SetSimple(name, Event::kClick, Simple(f));
  }
  template <class F>
  void OnDblClick(std::string_view name, F&& f) {
    SetSimple(name, Event::kDblClick, Simple(f));
  }
  template <class F>
  void OnChange(std::string_view name, F&& f) {
    SetSimple(name, Event::kChange, Simple(f));
  }
  template <class F>
  void OnGotFocus(std::string_view name, F&& f) {
    SetSimple(name, Event::kGotFocus, Simple(f));
  }
  template <class F>
  void OnLostFocus(std::string_view name, F&& f) {
    SetSimple(name, Event::kLostFocus, Simple(f));
  }
  template <class F>
  void OnTimer(std::string_view name, F&& f) {
    SetSimple(name, Event::kTimer, Simple(f));
  }
  template <class F>
  void OnEnterCell(std::string_view name, F&& f) {
    SetSimple(name, Event::kEnterCell, Simple(f));
  }
  template <class F>
  void OnLeaveCell(std::string_view name, F&& f) {
    SetSimple(name, Event::kLeaveCell, Simple(f));
  }
  template <class F>
  void OnRowColChange(std::string_view name, F&& f) {
    SetSimple(name, Event::kRowColChange, Simple(f));
  }
  template <class F>
  void OnSelChange(std::string_view name, F&& f) {
    SetSimple(name, Event::kSelChange, Simple(f));
  }
  template <class F>
  void OnScroll(std::string_view name, F&& f) {
    SetSimple(name, Event::kScroll, Simple(f));
  }
  template <class F>
  void OnMouseCancel(std::string_view name, F&& f) {
    SetSimple(name, Event::kMouseCancel, Simple(f));
  }
  template <class F>
  void OnKeyPress(std::string_view name, F&& f);
  template <class F>
  void OnKeyDown(std::string_view name, F&& f) {
    HandlersFor(name).key_down = KeyCode(f);
  }
  template <class F>
  void OnKeyUp(std::string_view name, F&& f) {
    HandlersFor(name).key_up = KeyCode(f);
  }
  template <class F>
  void OnMouseDown(std::string_view name, F&& f) {
    HandlersFor(name).mouse_down = MouseFn(f);
  }
  template <class F>
  void OnMouseMove(std::string_view name, F&& f) {
    HandlersFor(name).mouse_move = MouseFn(f);
  }
  template <class F>
  void OnMouseUp(std::string_view name, F&& f) {
    HandlersFor(name).mouse_up = MouseFn(f);
  }

  // ---- For the desktop binding.
  void SetObserver(FormObserver* observer) { observer_ = observer; }
  FormObserver* Observer() const { return observer_; }
  // The user closed the window from its title bar: QueryUnload (mode kFormControlMenu), then
  // unload. Returns false when cancelled.
  bool UserClose();
  // The user resized or moved the window (client size / outer position, twips).
  void UserResized(int client_width, int client_height);
  void UserMoved(int left, int top);
  void RaiseActivate();
  void RaiseDeactivate();
  // The user put the focus on a control: LostFocus of the previous one, GotFocus of this one.
  void UserFocus(Control& control);
  // Gives the focus to the first control in tab order that can take it (when none has it).
  void FocusFirstControl();
  // Enter and Esc: clicks the default / cancel button when the key should go to it; returns
  // whether it did.
  bool HandleDialogKey(Control& focus, int key_ascii);
  CommandButton* DefaultButton();
  CommandButton* CancelButton();
  // Twips added around the client area by the border, title and menu bars.
  int DecorationWidth() const;
  int DecorationHeight() const;
  bool HasMenuBar() const;

 protected:
  explicit Form(std::string name);

  // Creates the controls from their stored defaults and attaches the handlers; runs at each
  // load, before FormLoad. No event is raised while it runs.
  virtual void Build() = 0;

  // The window's own events.
  virtual void FormLoad() {}
  virtual void FormActivate() {}
  virtual void FormDeactivate() {}
  virtual void FormResize() {}
  // Set cancel to a non-zero value to keep the window loaded.
  virtual void FormQueryUnload(int& cancel, UnloadMode mode) {
    (void)cancel;
    (void)mode;
  }
  virtual void FormUnload(int& cancel) { (void)cancel; }
  // With KeyPreview on, these run before the focused control's key events.
  virtual void FormKeyDown(int& key_code, int shift) {
    (void)key_code;
    (void)shift;
  }
  virtual void FormKeyPress(int& key_ascii) { (void)key_ascii; }
  virtual void FormKeyUp(int& key_code, int shift) {
    (void)key_code;
    (void)shift;
  }

  // Creates a control (in Build). Containers must be created before what they hold.
  template <class T>
  T& Add(std::string name, int index = kNoIndex) {
    auto owned = std::make_unique<T>(*this, std::move(name), index);
    T& ref = *owned;
    Adopt(std::move(owned));
    return ref;
  }

 private:
  friend class Control;
  friend class Forms;

  struct Handlers {
    std::array<std::function<void(int)>, kEventCount> simple;
    std::function<void(int, int&)> key_press;
    std::function<void(int, int&, int)> key_down;
    std::function<void(int, int&, int)> key_up;
    std::function<void(int, const MouseArgs&)> mouse_down;
    std::function<void(int, const MouseArgs&)> mouse_move;
    std::function<void(int, const MouseArgs&)> mouse_up;
  };

  template <class F>
  static std::function<void(int)> Simple(F& f) {
    if constexpr (std::is_invocable_v<F&, int>) {
      return std::function<void(int)>(f);
    } else {
      static_assert(std::is_invocable_v<F&>, "a handler takes (int index) or nothing");
      return [f](int) mutable { f(); };
    }
  }
  template <class F>
  static std::function<void(int, int&, int)> KeyCode(F& f) {
    if constexpr (std::is_invocable_v<F&, int, int&, int>) {
      return std::function<void(int, int&, int)>(f);
    } else {
      static_assert(std::is_invocable_v<F&, int&, int>,
                    "a key handler takes (int index, int& key_code, int shift) or (int&, int)");
      return [f](int, int& key, int shift) mutable { f(key, shift); };
    }
  }
  template <class F>
  static std::function<void(int, const MouseArgs&)> MouseFn(F& f) {
    if constexpr (std::is_invocable_v<F&, int, const MouseArgs&>) {
      return std::function<void(int, const MouseArgs&)>(f);
    } else {
      static_assert(std::is_invocable_v<F&, const MouseArgs&>,
                    "a mouse handler takes (int index, const MouseArgs&) or (const MouseArgs&)");
      return [f](int, const MouseArgs& m) mutable { f(m); };
    }
  }

  bool UnloadWith(UnloadMode mode);
  Control* Lookup(std::string_view name, int index) const;
  void SetSimple(std::string_view name, Event event, std::function<void(int)> fn);
  Handlers& HandlersFor(std::string_view name);
  const Handlers* FindHandlers(std::string_view name) const;
  void Adopt(std::unique_ptr<Control> control);
  [[noreturn]] void ThrowWrongKind(const Control& control, ControlKind wanted) const;

  // Raising (called by Control).
  void Fire(Control& control, Event event);
  int FireKeyDown(Control& control, int key_code, int shift);
  int FireKeyPress(Control& control, int key_ascii);
  int FireKeyUp(Control& control, int key_code, int shift);
  void FireMouse(Control& control, MouseAction action, const MouseArgs& args);
  void ControlChanged(Control& control, Property what, int row, int col);
  void FormChanged(Property what);
  void SetActive(Control* control);
  void Discard();  // drops every control and handler without events

  std::string name_;
  bool loaded_ = false;
  bool building_ = false;
  bool unloading_ = false;
  bool visible_ = false;
  bool modal_ = false;
  bool shown_once_ = false;
  FormObserver* observer_ = nullptr;

  std::vector<std::unique_ptr<Control>> owned_;
  std::vector<Control*> order_;
  std::map<std::string, std::map<int, Control*>, std::less<>> by_name_;
  std::map<std::string, Handlers, std::less<>> handlers_;
  Control* active_ = nullptr;

  std::string caption_;
  int left_ = 0;
  int top_ = 0;
  int client_width_ = 4800;
  int client_height_ = 3600;
  BorderStyle border_ = BorderStyle::kSizable;
  formkit::StartUpPosition start_up_ = formkit::StartUpPosition::kDefault;
  bool show_in_taskbar_ = true;
  Color back_color_ = kSysButtonFace;
  bool control_box_ = true;
  bool min_button_ = true;
  bool max_button_ = true;
  bool key_preview_ = false;
};

template <class T>
T& Form::As(std::string_view name, int index) {
  Control& c = Ctl(name, index);
  if (c.Kind() != T::kKind) ThrowWrongKind(c, T::kKind);
  return static_cast<T&>(c);
}

template <class F>
void Form::OnKeyPress(std::string_view name, F&& f) {
  if constexpr (std::is_invocable_v<F&, int, int&>) {
    HandlersFor(name).key_press = std::function<void(int, int&)>(f);
  } else {
    static_assert(std::is_invocable_v<F&, int&>,
                  "a KeyPress handler takes (int index, int& key_ascii) or (int& key_ascii)");
    HandlersFor(name).key_press = [f](int, int& key) mutable { f(key); };
  }
}

}  // namespace pontivo::formkit
