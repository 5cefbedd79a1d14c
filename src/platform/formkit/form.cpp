/*
 * Keeps a window's state and controls, loads it on first use and routes events between the desktop
 * and the window's handlers. Most accessors begin with Load, which runs Build to create the
 * controls and then FormLoad; Discard undoes this, so the next access starts afresh. Controls are
 * owned in one list and found by name and index, while handlers are stored once per name. Changes
 * go out to the observer and the host, but are held back while Build runs. A handler may hide or
 * unload the window, so code that continues after one tests loaded_, visible_ or alive_ again.
 */
#include "platform/formkit/form.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "platform/formkit/host.h"
#include "platform/formkit/keys.h"
#include "platform/vb/error.h"

namespace pontivo::formkit {
namespace {

// Twips taken by the border on each side and by the title bar, per border style.
struct Decoration {
  int frame;
  int title;
};

Decoration DecorationOf(BorderStyle border) {
  switch (border) {
    case BorderStyle::kNone:
      return {0, 0};
    case BorderStyle::kFixedSingle:
    case BorderStyle::kFixedDialog:
      return {45, 345};
    case BorderStyle::kSizable:
      return {60, 345};
    case BorderStyle::kFixedToolWindow:
      return {45, 270};
    case BorderStyle::kSizableToolWindow:
      return {60, 270};
  }
  // Reached only by a value outside the enumerators; it is measured like kSizable.
  return {60, 345};
}

// In twips, added once to the outer height while a visible top-level menu exists.
constexpr int kMenuBarHeight = 300;

}  // namespace

Form::Form(std::string name) : name_(std::move(name)) {}

Form::~Form() = default;

// ---- Life cycle -------------------------------------------------------------------------------

void Form::Load() {
  if (loaded_) return;
  detail::EventScope scope;
  // Set before Build because the setters and Adopt run inside it: a setter would otherwise call
  // Load again without end, and Adopt refuses a window that is not loaded.
  loaded_ = true;
  // While this is set, control events, change notices and FormResize are suppressed, so handlers
  // never meet a half-built window.
  building_ = true;
  shown_once_ = false;
  try {
    Build();
  } catch (...) {
    building_ = false;
    // Discard works only while loaded_ is still true; it drops the controls made so far, and the
    // next access runs Build from the start.
    Discard();
    throw;
  }
  building_ = false;
  // Timer settings made in Build were not passed on, so the host learns of each timer here, before
  // FormLoad runs.
  for (Control* c : order_) {
    if (c->Kind() == ControlKind::kTimer) CurrentHost().TimerChanged(static_cast<Timer&>(*c));
  }
  detail::RunGuarded([this] { FormLoad(); });
}

bool Form::Unload() { return UnloadWith(UnloadMode::kFormCode); }

// Returns true when the window is unloaded or already on its way out, false when a handler kept it
// open. If FormQueryUnload sets cancel to 1, FormUnload is not run and the window stays as it was.
bool Form::UnloadWith(UnloadMode mode) {
  if (!loaded_ || unloading_) return true;
  detail::EventScope scope;
  int cancel = 0;
  detail::RunGuarded([&] { FormQueryUnload(cancel, mode); });
  // The handler may itself have unloaded the window; that counts as success whatever cancel holds.
  if (cancel != 0 || !loaded_) return !loaded_;
  detail::RunGuarded([&] { FormUnload(cancel); });
  if (cancel != 0 || !loaded_) return !loaded_;
  Discard();
  return true;
}

// Tears the window down without asking the cancel handlers. The host is told first, while the
// controls still exist, and the observer is detached before they go.
void Form::Discard() {
  if (!loaded_) return;
  detail::EventScope scope;
  // Makes an unload request that arrives during the teardown return at once instead of starting a
  // second one.
  unloading_ = true;
  visible_ = false;
  CurrentHost().UnloadForm(*this);
  observer_ = nullptr;
  for (Control* c : order_) {
    if (c->Kind() == ControlKind::kTimer) CurrentHost().TimerRemoved(static_cast<Timer&>(*c));
  }
  for (auto& c : owned_) {
    // Callers further up the stack, such as FireKeyDown, still read alive_ after a handler has
    // unloaded the window. The control is therefore marked dead and handed to Retire rather than
    // deleted on the spot.
    c->alive_ = false;
    detail::Retire(std::move(c));
  }
  owned_.clear();
  order_.clear();
  by_name_.clear();
  handlers_.clear();
  active_ = nullptr;
  // The window's own properties come back from Build at the next load.
  caption_.clear();
  // Changes made since the last load are lost. With these defaults the outer size is 4920 by 4065
  // twips: 4800 + 2 * 60 wide, 3600 + 2 * 60 + 345 high.
  left_ = top_ = 0;
  client_width_ = 4800;
  client_height_ = 3600;
  border_ = BorderStyle::kSizable;
  start_up_ = formkit::StartUpPosition::kDefault;
  show_in_taskbar_ = true;
  back_color_ = kSysButtonFace;
  control_box_ = min_button_ = max_button_ = true;
  key_preview_ = false;
  modal_ = false;
  // Cleared near the end, since a getter called during the teardown would otherwise load the
  // window again.
  loaded_ = false;
  unloading_ = false;
}

void Form::Show(ShowMode mode) {
  Load();
  // FormLoad may have unloaded the window, in which case there is nothing to show.
  if (!loaded_) return;
  detail::EventScope scope;
  // Only a modal request is refused for a visible window; a modeless one goes on to the host
  // again.
  if (mode == ShowMode::kModal && visible_) {
    throw vb::VbError(kErrFormAlreadyShown,
                      "Form already displayed; can't show modally (" + name_ + ")");
  }
  // Set before FormResize so that the handler sees the window as visible and can call Hide to stop
  // the showing.
  visible_ = true;
  if (!shown_once_) {
    // The first showing after a load lays the window out, as a resize does.
    shown_once_ = true;
    detail::RunGuarded([this] { FormResize(); });
    if (!loaded_ || !visible_) return;
  }
  if (mode == ShowMode::kModal) modal_ = true;
  try {
    CurrentHost().ShowForm(*this, mode == ShowMode::kModal);
  } catch (...) {
    // The host failed to show the window, so the flags are rolled back; left visible, a later
    // modal Show would be refused. If the window was unloaded meanwhile, Discard has reset them
    // already.
    if (loaded_) {
      visible_ = false;
      modal_ = false;
    }
    throw;
  }
  if (mode == ShowMode::kModal && loaded_) modal_ = false;
}

void Form::Hide() {
  // Hiding a window that is not loaded loads it, with Build and FormLoad. A hidden window stays
  // loaded and keeps its controls and their contents.
  Load();
  if (!visible_) return;
  visible_ = false;
  CurrentHost().HideForm(*this);
}

bool Form::Visible() {
  Load();
  return visible_;
}

void Form::SetVisible(bool visible) {
  if (visible) {
    Show(ShowMode::kModeless);
  } else {
    Hide();
  }
}

// ---- Window properties ------------------------------------------------------------------------

const std::string& Form::Caption() {
  Load();
  return caption_;
}

Form& Form::SetCaption(std::string caption) {
  // The property setters load first because a later Build could overwrite a value stored in an
  // unloaded window.
  Load();
  caption_ = std::move(caption);
  FormChanged(Property::kCaption);
  return *this;
}

int Form::DecorationWidth() const { return 2 * DecorationOf(border_).frame; }

// A sizable window adds 2 * 60 + 345 = 465 twips, or 765 with a menu bar.
int Form::DecorationHeight() const {
  return 2 * DecorationOf(border_).frame + DecorationOf(border_).title +
         (HasMenuBar() ? kMenuBarHeight : 0);
}

bool Form::HasMenuBar() const {
  // Submenus and hidden menus do not count. Showing or hiding the last top-level menu thus changes
  // Height() while the client height stays the same.
  return std::any_of(order_.begin(), order_.end(), [](const Control* c) {
    return c->Kind() == ControlKind::kMenu && c->Container() == nullptr && c->Visible();
  });
}

int Form::Left() {
  Load();
  return left_;
}
int Form::Top() {
  Load();
  return top_;
}
int Form::Width() {
  Load();
  return client_width_ + DecorationWidth();
}
int Form::Height() {
  Load();
  return client_height_ + DecorationHeight();
}
int Form::ScaleWidth() {
  Load();
  return client_width_;
}
int Form::ScaleHeight() {
  Load();
  return client_height_;
}

Form& Form::Move(int left, int top) {
  Load();
  left_ = left;
  top_ = top;
  FormChanged(Property::kGeometry);
  return *this;
}

Form& Form::Move(int left, int top, int width, int height) {
  Load();
  left_ = left;
  top_ = top;
  // The arguments are outer sizes: 5000 by 4000 on a sizable window without menus gives a client
  // area of 4880 by 3535. A size smaller than the decoration becomes 0 instead of raising an
  // error. SetClientSize also sends the geometry notice, which covers the new position.
  return SetClientSize(std::max(0, width - DecorationWidth()),
                       std::max(0, height - DecorationHeight()));
}

Form& Form::SetClientSize(int width, int height) {
  Load();
  // Checked before anything is stored, so a refused size leaves the old one in place.
  if (width < 0 || height < 0) {
    throw vb::VbError(kErrInvalidPropertyValue, "Invalid property value (" + name_ + " size)");
  }
  const bool resized = width != client_width_ || height != client_height_;
  client_width_ = width;
  client_height_ = height;
  FormChanged(Property::kGeometry);
  // FormResize runs only when the size really differs. A size set in Build is covered by the first
  // Show instead.
  if (resized && !building_) detail::RunGuarded([this] { FormResize(); });
  return *this;
}

BorderStyle Form::Border() {
  Load();
  return border_;
}
Form& Form::SetBorderStyle(BorderStyle border) {
  Load();
  // The client size is what is stored, so a new border changes Width() and Height() and leaves the
  // client area alone.
  border_ = border;
  FormChanged(Property::kStyle);
  return *this;
}
formkit::StartUpPosition Form::StartUp() {
  Load();
  return start_up_;
}
Form& Form::SetStartUpPosition(formkit::StartUpPosition position) {
  Load();
  start_up_ = position;
  return *this;
}
bool Form::ShowInTaskbar() {
  Load();
  return show_in_taskbar_;
}
Form& Form::SetShowInTaskbar(bool show) {
  Load();
  show_in_taskbar_ = show;
  FormChanged(Property::kStyle);
  return *this;
}
Color Form::BackColor() {
  Load();
  return back_color_;
}
Form& Form::SetBackColor(Color color) {
  Load();
  back_color_ = color;
  FormChanged(Property::kColors);
  return *this;
}
bool Form::ControlBox() {
  Load();
  return control_box_;
}
Form& Form::SetControlBox(bool has) {
  Load();
  control_box_ = has;
  FormChanged(Property::kStyle);
  return *this;
}
bool Form::MinButton() {
  Load();
  return min_button_;
}
Form& Form::SetMinButton(bool has) {
  Load();
  min_button_ = has;
  FormChanged(Property::kStyle);
  return *this;
}
bool Form::MaxButton() {
  Load();
  return max_button_;
}
Form& Form::SetMaxButton(bool has) {
  Load();
  max_button_ = has;
  FormChanged(Property::kStyle);
  return *this;
}
bool Form::KeyPreview() {
  Load();
  return key_preview_;
}
Form& Form::SetKeyPreview(bool preview) {
  Load();
  // The key routines read this at each key, so no change notice is needed.
  key_preview_ = preview;
  return *this;
}

Control* Form::ActiveControl() {
  Load();
  return active_;
}

// ---- Controls ---------------------------------------------------------------------------------

Control* Form::Lookup(std::string_view name, int index) const {
  // Names map to indexes, and a single control sits under kNoIndex. Does not load the window;
  // callers do that first.
  auto it = by_name_.find(name);
  if (it == by_name_.end()) return nullptr;
  auto jt = it->second.find(index);
  return jt == it->second.end() ? nullptr : jt->second;
}

Control& Form::Ctl(std::string_view name, int index) {
  Load();
  // The reference holds only until the window is unloaded; the next load creates new controls.
  if (Control* c = Lookup(name, index)) return *c;
  std::string what = std::string(name);
  std::string description;
  auto it = by_name_.find(name);
  if (index != kNoIndex) {
    description =
        "Control array element '" + what + "(" + std::to_string(index) + ")' doesn't exist";
  } else if (it != by_name_.end()) {
    // The name exists but not under kNoIndex: asking for a control without an index when only
    // elements 0 and 1 exist ends here.
    description = "Control array element '" + what + "' doesn't exist (" + what +
                  " is a control array: give an index)";
  } else {
    description = "Control array element '" + what + "' doesn't exist";
  }
  throw vb::VbError(kErrControlMissing, description + " on " + name_);
}

bool Form::Has(std::string_view name, int index) {
  Load();
  return Lookup(name, index) != nullptr;
}

std::vector<int> Form::Indexes(std::string_view name) {
  Load();
  std::vector<int> out;
  auto it = by_name_.find(name);
  if (it == by_name_.end()) return out;
  // A single control yields one entry, -1; an unknown name yields an empty list rather than an
  // error.
  for (const auto& [index, control] : it->second) out.push_back(index);
  return out;
}

const std::vector<Control*>& Form::Controls() {
  Load();
  return order_;
}

void Form::Adopt(std::unique_ptr<Control> control) {
  if (!loaded_) throw std::logic_error(name_ + ": controls are created in Build");
  auto& members = by_name_[control->Name()];
  if (members.count(control->Index()) != 0) {
    throw std::logic_error(name_ + ": the control " + control->FullName() + " exists already");
  }
  // Looking at one member is enough, because this check keeps a name either fully indexed or
  // limited to one entry at -1. After elements 0 and 1, an unindexed control is refused; after an
  // unindexed one, element 2 is.
  if (!members.empty() && (control->Index() == kNoIndex || members.begin()->first == kNoIndex)) {
    throw std::logic_error(name_ + ": " + control->Name() +
                           " is used both as a control array and as a single control");
  }
  // Tab order starts as creation order, the first control getting 0.
  control->tab_index_ = static_cast<int>(order_.size());
  members[control->Index()] = control.get();
  order_.push_back(control.get());
  Control* raw = control.get();
  // owned_ holds the control; the other containers and raw only point to it, and control is empty
  // after this move.
  owned_.push_back(std::move(control));
  // A control added after Build is announced at once, which for a timer also informs the host.
  if (!building_) ControlChanged(*raw, Property::kAll, -1, -1);
}

void Form::ThrowWrongKind(const Control& control, ControlKind wanted) const {
  throw vb::VbError(kErrTypeMismatch, "Type mismatch (" + control.FullName() + " on " + name_ +
                                          " is a " + std::string(KindName(control.Kind())) +
                                          ", not a " + std::string(KindName(wanted)) + ")");
}

// ---- Handlers ---------------------------------------------------------------------------------

Form::Handlers& Form::HandlersFor(std::string_view name) {
  Load();
  // A misspelt name fails when the handler is attached instead of leaving an event that never
  // fires.
  if (by_name_.find(name) == by_name_.end()) {
    throw std::logic_error(name_ + ": an event handler names the control '" + std::string(name) +
                           "', which does not exist (handlers are attached after the controls)");
  }
  auto it = handlers_.find(name);
  // The elements of a control array share this entry; handlers tell them apart by the index they
  // receive.
  if (it == handlers_.end()) it = handlers_.emplace(std::string(name), Handlers{}).first;
  return it->second;
}

const Form::Handlers* Form::FindHandlers(std::string_view name) const {
  auto it = handlers_.find(name);
  return it == handlers_.end() ? nullptr : &it->second;
}

void Form::SetSimple(std::string_view name, Event event, std::function<void(int)> fn) {
  // Replaces an earlier handler for the same event; an empty function switches the event off, as
  // Fire skips it.
  HandlersFor(name).simple[static_cast<std::size_t>(event)] = std::move(fn);
}

// ---- Raising ----------------------------------------------------------------------------------
// Each handler is copied before it runs: the handler may unload the window, which drops the
// stored handlers.

void Form::Fire(Control& control, Event event) {
  if (building_ || !control.alive_) return;
  const Handlers* h = FindHandlers(control.Name());
  if (h == nullptr) return;
  auto fn = h->simple[static_cast<std::size_t>(event)];
  if (!fn) return;
  const int index = control.Index();
  detail::RunGuarded([&] { fn(index); });
}

// Returns the key code as the handlers leave it, with 0 meaning the key was swallowed. With key
// preview on, the window's handler runs before the control's.
int Form::FireKeyDown(Control& control, int key_code, int shift) {
  if (building_ || !control.alive_) return key_code;
  detail::EventScope scope;
  if (key_preview_) detail::RunGuarded([&] { FormKeyDown(key_code, shift); });
  // Stops when the window swallowed the key, or when its handler unloaded the window and the
  // control with it.
  if (key_code == 0 || !control.alive_) return key_code;
  if (const Handlers* h = FindHandlers(control.Name()); h != nullptr && h->key_down) {
    auto fn = h->key_down;
    const int index = control.Index();
    detail::RunGuarded([&] { fn(index, key_code, shift); });
  }
  return key_code;
}

int Form::FireKeyUp(Control& control, int key_code, int shift) {
  if (building_ || !control.alive_) return key_code;
  detail::EventScope scope;
  if (key_preview_) detail::RunGuarded([&] { FormKeyUp(key_code, shift); });
  if (key_code == 0 || !control.alive_) return key_code;
  if (const Handlers* h = FindHandlers(control.Name()); h != nullptr && h->key_up) {
    auto fn = h->key_up;
    const int index = control.Index();
    detail::RunGuarded([&] { fn(index, key_code, shift); });
  }
  return key_code;
}

int Form::FireKeyPress(Control& control, int key_ascii) {
  if (building_ || !control.alive_) return key_ascii;
  detail::EventScope scope;
  // The control's handler receives what this one leaves: if 97 is changed to 65 here, it is called
  // with 65.
  if (key_preview_) detail::RunGuarded([&] { FormKeyPress(key_ascii); });
  if (key_ascii == 0 || !control.alive_) return key_ascii;
  if (const Handlers* h = FindHandlers(control.Name()); h != nullptr && h->key_press) {
    auto fn = h->key_press;
    const int index = control.Index();
    detail::RunGuarded([&] { fn(index, key_ascii); });
  }
  return key_ascii;
}

void Form::FireMouse(Control& control, MouseAction action, const MouseArgs& args) {
  if (building_ || !control.alive_) return;
  const Handlers* h = FindHandlers(control.Name());
  if (h == nullptr) return;
  // Mouse events go to the control's handler alone; key preview has no part in them.
  auto fn = action == MouseAction::kDown   ? h->mouse_down
            : action == MouseAction::kMove ? h->mouse_move
                                           : h->mouse_up;
  if (!fn) return;
  const int index = control.Index();
  detail::RunGuarded([&] { fn(index, args); });
}

void Form::ControlChanged(Control& control, Property what, int row, int col) {
  if (building_ || !loaded_) return;
  // Timers are reported to the host even with no observer attached, so they do not depend on a
  // view.
  if (control.Kind() == ControlKind::kTimer &&
      (what == Property::kEnabled || what == Property::kTimer || what == Property::kAll)) {
    CurrentHost().TimerChanged(static_cast<Timer&>(control));
  }
  if (observer_ != nullptr) observer_->ControlChanged(control, what, row, col);
}

void Form::FormChanged(Property what) {
  if (building_ || !loaded_) return;
  if (observer_ != nullptr) observer_->FormChanged(what);
}

// ---- Focus and keys ---------------------------------------------------------------------------

void Form::SetActive(Control* control) {
  if (control == active_) return;
  detail::EventScope scope;
  Control* previous = active_;
  // Changed before either event is raised, so a LostFocus handler that reads ActiveControl already
  // sees the new control.
  active_ = control;
  if (control != nullptr) ControlChanged(*control, Property::kFocus, -1, -1);
  if (previous != nullptr && previous->alive_) previous->Raise(Event::kLostFocus);
  // The LostFocus handler may have moved the focus on or unloaded the window. If focus goes from A
  // to B and A's handler sends it to C, B gets no GotFocus here.
  if (control != nullptr && control->alive_ && active_ == control) control->Raise(Event::kGotFocus);
}

void Form::UserFocus(Control& control) {
  if (!loaded_ || !control.alive_ || &control.Parent() != this) return;
  SetActive(&control);
}

void Form::FocusFirstControl() {
  // Leaves an existing focus alone and does not load the window.
  if (!loaded_ || (active_ != nullptr && active_->alive_)) return;
  Control* first = nullptr;
  for (Control* c : order_) {
    if (!c->CanTakeFocus() || !c->TabStop() || !c->EffectivelyVisible() ||
        !c->EffectivelyEnabled()) {
      continue;
    }
    // The strict comparison gives equal tab indexes to the control created first.
    if (first == nullptr || c->TabIndex() < first->TabIndex()) first = c;
  }
  if (first != nullptr) SetActive(first);
}

CommandButton* Form::DefaultButton() {
  // If several buttons are marked, the first one created wins; visibility and enabled state are
  // left to HandleDialogKey.
  for (Control* c : order_) {
    if (c->Kind() == ControlKind::kCommandButton && static_cast<CommandButton*>(c)->IsDefault()) {
      return static_cast<CommandButton*>(c);
    }
  }
  return nullptr;
}

CommandButton* Form::CancelButton() {
  for (Control* c : order_) {
    if (c->Kind() == ControlKind::kCommandButton && static_cast<CommandButton*>(c)->IsCancel()) {
      return static_cast<CommandButton*>(c);
    }
  }
  return nullptr;
}

bool Form::HandleDialogKey(Control& focus, int key_ascii) {
  CommandButton* target = nullptr;
  if (key_ascii == kKeyReturn) {
    // Enter on a focused button presses that button, even when another one is the default.
    if (focus.Kind() == ControlKind::kCommandButton) {
      target = static_cast<CommandButton*>(&focus);
    } else {
      target = DefaultButton();
    }
  } else if (key_ascii == kKeyEscape) {
    target = CancelButton();
  }
  // With no usable button the key is reported as unhandled, so a disabled default button does not
  // swallow Enter.
  if (target == nullptr || !target->EffectivelyVisible() || !target->EffectivelyEnabled()) {
    return false;
  }
  // The click may unload the window, so no member is touched afterwards.
  target->Click();
  return true;
}

// ---- For the desktop binding ------------------------------------------------------------------

bool Form::UserClose() { return UnloadWith(UnloadMode::kFormControlMenu); }

void Form::UserResized(int client_width, int client_height) {
  // The size comes from the desktop, so no change notice goes back to the view. An unchanged size
  // is ignored, which keeps FormResize from running twice for one resize.
  if (!loaded_ || (client_width == client_width_ && client_height == client_height_)) return;
  client_width_ = client_width;
  client_height_ = client_height;
  detail::RunGuarded([this] { FormResize(); });
}

void Form::UserMoved(int left, int top) {
  left_ = left;
  top_ = top;
}

void Form::RaiseActivate() {
  // Activation does not load a window, unlike the property accessors; a late notice for an
  // unloaded one is dropped.
  if (loaded_) detail::RunGuarded([this] { FormActivate(); });
}

void Form::RaiseDeactivate() {
  if (loaded_) detail::RunGuarded([this] { FormDeactivate(); });
}

}  // namespace pontivo::formkit
