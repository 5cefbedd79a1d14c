#pragma once
// The controls of a window model, all free of any desktop toolkit. Each class names its kind
// (kKind) so that Form's typed accessors can check it:
//
//   TextBox       Text, Locked, MultiLine, MaxLength, SelStart/SelLength/SelText, PasswordChar
//   Label         Caption, Alignment, BorderStyle, BackStyle (a "value box" is a label with a
//                 single border and centred text)
//   CheckBox      Value 0 unticked, 1 ticked, 2 greyed; Caption
//   OptionButton  Value; option buttons with the same container are exclusive
//   ListBox       List items, ListIndex, ListCount, Text, AddItem/RemoveItem/Clear
//   ComboBox      as ListBox, plus Style (drop-down combo: editable text; drop-down list)
//   Frame         Caption; holds other controls
//   CommandButton Caption, Default (Enter), Cancel (Esc)
//   TabControl    Tabs, Tab (current page), TabCaption; controls sit on one of its pages
//   RichTextBox   TextRTF and Text (the RTF is read by the installed RtfInterpreter)
//   Shape         rectangle/oval/circle with FillColor (a coloured lamp)
//   PictureBox    a drawing surface: a paint handler and a persistent DrawingList
//   Timer         Interval (ms), Enabled; Tick() fires it by hand in tests
//   MenuItem      Caption, Checked, Enabled, Visible; menus nest by container
//   FlexGrid      in grid.h
//
// Events (Form::OnClick and friends):
//   TextBox, RichTextBox, ComboBox (editable text), Label   Change when the text changes
//   CheckBox    Click when Value changes;  OptionButton  Click when it becomes selected
//   ListBox, ComboBox  Click when ListIndex changes;  TabControl  Click when Tab changes
//   CommandButton, MenuItem  Click;  Timer  Timer

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/formkit/canvas.h"
#include "platform/formkit/control.h"

namespace pontivo::formkit {

// ---------------------------------------------------------------------------------------------
class TextBox : public ControlOf<TextBox> {
 public:
  static constexpr ControlKind kKind = ControlKind::kTextBox;
  enum class ScrollBars { kNone = 0, kHorizontal = 1, kVertical = 2, kBoth = 3 };

  TextBox(Form& form, std::string name, int index);

  std::string Text() const override { return text_; }
  // Raises Change when the text differs; the caret goes to the start.
  TextBox& SetText(std::string text) override;

  bool Locked() const { return locked_; }
  TextBox& SetLocked(bool locked);
  bool MultiLine() const { return multi_line_; }
  TextBox& SetMultiLine(bool multi_line);
  // Longest text the user may type, in characters; 0 for no limit. Code is not limited.
  int MaxLength() const { return max_length_; }
  TextBox& SetMaxLength(int max_length);
  // "" for plain text, "*" to hide what is typed.
  const std::string& PasswordChar() const { return password_char_; }
  TextBox& SetPasswordChar(std::string mask);
  Alignment TextAlignment() const { return alignment_; }
  TextBox& SetAlignment(Alignment alignment);
  ScrollBars ScrollBarStyle() const { return scroll_bars_; }
  TextBox& SetScrollBars(ScrollBars scroll_bars);
  BorderStyle Border() const { return border_; }
  TextBox& SetBorderStyle(BorderStyle border);

  // Selection in characters.
  int SelStart() const { return sel_start_; }
  TextBox& SetSelStart(int start);
  int SelLength() const { return sel_length_; }
  TextBox& SetSelLength(int length);
  std::string SelText() const;
  // Replaces the selection (Change when that alters the text); the caret follows the insert.
  TextBox& SetSelText(std::string text);

  void KeyPressDefault(int key_ascii) override;

  // For the desktop binding: the user edited the text (raises Change, keeps the caret).
  void UserSetText(std::string text, int sel_start);
  void UserSetSelection(int start, int length);

 private:
  std::string text_;
  bool locked_ = false;
  bool multi_line_ = false;
  int max_length_ = 0;
  std::string password_char_;
  Alignment alignment_ = Alignment::kLeft;
  ScrollBars scroll_bars_ = ScrollBars::kNone;
  BorderStyle border_ = BorderStyle::kFixedSingle;
  int sel_start_ = 0;
  int sel_length_ = 0;
};

// ---------------------------------------------------------------------------------------------
class Label : public ControlOf<Label> {
 public:
  static constexpr ControlKind kKind = ControlKind::kLabel;
  enum class BackStyle { kTransparent = 0, kOpaque = 1 };

  Label(Form& form, std::string name, int index);

  std::string Caption() const override { return caption_; }
  // Raises Change when the caption differs.
  Label& SetCaption(std::string caption) override;
  Alignment TextAlignment() const { return alignment_; }
  Label& SetAlignment(Alignment alignment);
  BorderStyle Border() const { return border_; }
  Label& SetBorderStyle(BorderStyle border);
  BackStyle Background() const { return back_style_; }
  Label& SetBackStyle(BackStyle style);
  bool CanTakeFocus() const override { return false; }

 private:
  std::string caption_;
  Alignment alignment_ = Alignment::kLeft;
  BorderStyle border_ = BorderStyle::kNone;
  BackStyle back_style_ = BackStyle::kOpaque;
};

// ---------------------------------------------------------------------------------------------
class CheckBox : public ControlOf<CheckBox> {
 public:
  static constexpr ControlKind kKind = ControlKind::kCheckBox;
  static constexpr int kUnchecked = 0;
  static constexpr int kChecked = 1;
  static constexpr int kGrayed = 2;

  CheckBox(Form& form, std::string name, int index);

  std::string Caption() const override { return caption_; }
  CheckBox& SetCaption(std::string caption) override;
  int Value() const { return value_; }
  // 0, 1 or 2 (else kErrInvalidPropertyValue); raises Click when the value changes.
  CheckBox& SetValue(int value);
  bool Checked() const { return value_ == kChecked; }
  // The user's click: ticks an unticked box, unticks a ticked or greyed one.
  void Click() override;

 private:
  std::string caption_;
  int value_ = kUnchecked;
};

// ---------------------------------------------------------------------------------------------
class OptionButton : public ControlOf<OptionButton> {
 public:
  static constexpr ControlKind kKind = ControlKind::kOptionButton;

  OptionButton(Form& form, std::string name, int index);

  std::string Caption() const override { return caption_; }
  OptionButton& SetCaption(std::string caption) override;
  bool Value() const { return value_; }
  // True clears the other option buttons of the same container and raises Click when this
  // one was not selected; False just clears it.
  OptionButton& SetValue(bool value);
  void Click() override;  // the user's click: selects it

 private:
  std::string caption_;
  bool value_ = false;
};

// ---------------------------------------------------------------------------------------------
// The list part shared by ListBox and ComboBox.
template <class Self>
class ListControlOf : public ControlOf<Self> {
 public:
  using ControlOf<Self>::ControlOf;

  int ListCount() const { return static_cast<int>(items_.size()); }
  const std::vector<std::string>& Items() const { return items_; }
  // kErrInvalidPropertyIndex outside 0 .. ListCount - 1.
  const std::string& List(int i) const;
  Self& SetList(int i, std::string text);
  int ListIndex() const { return list_index_; }
  // -1 selects nothing; raises Click when the selection changes; kErrInvalidPropertyValue
  // outside -1 .. ListCount - 1.
  Self& SetListIndex(int i);
  // Appends, or inserts before `index`.
  Self& AddItem(std::string text, int index = -1);
  Self& RemoveItem(int index);
  Self& Clear();

 protected:
  virtual void SelectionMoved() {}  // ComboBox: its text follows the selected item
  std::vector<std::string> items_;
  int list_index_ = -1;

 private:
  Self& self() { return static_cast<Self&>(*this); }
};

class ListBox : public ListControlOf<ListBox> {
 public:
  static constexpr ControlKind kKind = ControlKind::kListBox;

  ListBox(Form& form, std::string name, int index);

  // The selected item, or "".
  std::string Text() const override;
  // Selects the item with exactly this text (kErrPropertyReadOnly when there is none).
  ListBox& SetText(std::string text) override;
};

class ComboBox : public ListControlOf<ComboBox> {
 public:
  static constexpr ControlKind kKind = ControlKind::kComboBox;
  enum class Style { kDropdownCombo = 0, kSimpleCombo = 1, kDropdownList = 2 };

  ComboBox(Form& form, std::string name, int index);

  Style ComboStyle() const { return style_; }
  ComboBox& SetStyle(Style style);
  std::string Text() const override;
  // Drop-down list: selects the item with exactly this text (kErrPropertyReadOnly when there
  // is none). Drop-down combo: sets the text (Change when it differs), selecting the item
  // that matches it exactly, without a Click.
  ComboBox& SetText(std::string text) override;
  void KeyPressDefault(int key_ascii) override;

  // For the desktop binding: the user typed into the editable text.
  void UserSetText(std::string text);

 protected:
  void SelectionMoved() override;

 private:
  Style style_ = Style::kDropdownCombo;
  std::string text_;
};

// ---------------------------------------------------------------------------------------------
class Frame : public ControlOf<Frame> {
 public:
  static constexpr ControlKind kKind = ControlKind::kFrame;

  Frame(Form& form, std::string name, int index);

  std::string Caption() const override { return caption_; }
  Frame& SetCaption(std::string caption) override;
  BorderStyle Border() const { return border_; }
  Frame& SetBorderStyle(BorderStyle border);
  bool IsContainer() const override { return true; }
  bool CanTakeFocus() const override { return false; }

 private:
  std::string caption_;
  BorderStyle border_ = BorderStyle::kFixedSingle;
};

// ---------------------------------------------------------------------------------------------
class CommandButton : public ControlOf<CommandButton> {
 public:
  static constexpr ControlKind kKind = ControlKind::kCommandButton;

  CommandButton(Form& form, std::string name, int index);

  std::string Caption() const override { return caption_; }
  CommandButton& SetCaption(std::string caption) override;
  // Enter anywhere in the window (but on another button) clicks the default button; Esc
  // clicks the cancel button. Only one button of a window is default, one is cancel.
  bool IsDefault() const { return default_; }
  CommandButton& SetDefault(bool is_default);
  bool IsCancel() const { return cancel_; }
  CommandButton& SetCancel(bool is_cancel);

 private:
  std::string caption_;
  bool default_ = false;
  bool cancel_ = false;
};

// ---------------------------------------------------------------------------------------------
class TabControl : public ControlOf<TabControl> {
 public:
  static constexpr ControlKind kKind = ControlKind::kTabControl;

  TabControl(Form& form, std::string name, int index);

  int Tabs() const { return static_cast<int>(captions_.size()); }
  TabControl& SetTabs(int count);
  int Tab() const { return tab_; }
  // Raises Click when the page changes; PreviousTab() then gives the page left.
  TabControl& SetTab(int tab);
  int PreviousTab() const { return previous_tab_; }
  const std::string& TabCaption(int tab) const;
  TabControl& SetTabCaption(int tab, std::string caption);
  // Height of the row of tab buttons, twips (controls of a page sit below it).
  int TabHeight() const { return tab_height_; }
  TabControl& SetTabHeight(int twips);
  bool IsContainer() const override { return true; }

 private:
  std::vector<std::string> captions_;
  int tab_ = 0;
  int previous_tab_ = 0;
  int tab_height_ = 300;
};

// ---------------------------------------------------------------------------------------------
// Turns stored rich text into plain text and into HTML for display. The platform's RTF reader
// (platform/rtf) serves unless another interpreter is installed (a test's double, for instance);
// installing nullptr brings the reader back.
class RtfInterpreter {
 public:
  virtual ~RtfInterpreter() = default;
  virtual std::string PlainText(std::string_view rtf) const = 0;
  virtual std::string Html(std::string_view rtf) const = 0;
};
const RtfInterpreter& CurrentRtfInterpreter();
const RtfInterpreter* InstallRtfInterpreter(const RtfInterpreter* interpreter);
// The rich text of a plain text (for text set by code or typed by the user).
std::string PlainTextToRtf(std::string_view text);

class RichTextBox : public ControlOf<RichTextBox> {
 public:
  static constexpr ControlKind kKind = ControlKind::kRichTextBox;

  RichTextBox(Form& form, std::string name, int index);

  std::string Text() const override { return text_; }
  RichTextBox& SetText(std::string text) override;  // Change when the text differs
  // The rich text. For a text set as plain text it is made when first asked for, so that a long
  // plain text is not held twice.
  const std::string& TextRTF() const;
  RichTextBox& SetTextRTF(std::string rtf);  // Change when the plain text differs
  // Whether the rich text is the plain text alone (set by SetText or typed, not by SetTextRTF):
  // a desktop may then show Text() as it is, without reading rich text.
  bool PlainOnly() const { return plain_only_; }
  // The plain text without a copy (a report may be long).
  const std::string& TextRef() const { return text_; }
  bool Locked() const { return locked_; }
  RichTextBox& SetLocked(bool locked);
  int SelStart() const { return sel_start_; }
  RichTextBox& SetSelStart(int start);
  int SelLength() const { return sel_length_; }
  RichTextBox& SetSelLength(int length);

  // For the desktop binding.
  void UserSetText(std::string text);
  void UserSetSelection(int start, int length);

 private:
  // Takes a plain text; its rich text is made when asked for.
  void TakePlainText(std::string text);

  std::string text_;
  mutable std::string rtf_;          // empty while plain_only_ and not yet asked for
  mutable bool rtf_made_ = false;    // rtf_ holds the rich text
  bool plain_only_ = true;
  bool locked_ = false;
  int sel_start_ = 0;
  int sel_length_ = 0;
};

// ---------------------------------------------------------------------------------------------
class Shape : public ControlOf<Shape> {
 public:
  static constexpr ControlKind kKind = ControlKind::kShape;
  enum class Type {
    kRectangle = 0,
    kSquare = 1,
    kOval = 2,
    kCircle = 3,
    kRoundedRectangle = 4,
    kRoundedSquare = 5
  };
  enum class FillStyle { kSolid = 0, kTransparent = 1 };

  Shape(Form& form, std::string name, int index);

  Type ShapeType() const { return type_; }
  Shape& SetShape(Type type);
  Color FillColor() const { return fill_color_; }
  Shape& SetFillColor(Color color);
  FillStyle Fill() const { return fill_style_; }
  Shape& SetFillStyle(FillStyle style);
  Color BorderColor() const { return border_color_; }
  Shape& SetBorderColor(Color color);
  bool CanTakeFocus() const override { return false; }

 private:
  Type type_ = Type::kRectangle;
  Color fill_color_ = kBlack;
  FillStyle fill_style_ = FillStyle::kTransparent;
  Color border_color_ = kSysWindowText;
};

// ---------------------------------------------------------------------------------------------
// A drawing surface. What is drawn on Drawing() stays until Cls() (persistent drawing); the
// paint handler, when set, draws on top of it at every repaint. Both work in twips.
class PictureBox : public ControlOf<PictureBox> {
 public:
  static constexpr ControlKind kKind = ControlKind::kPictureBox;
  using PaintHandler = std::function<void(Canvas&)>;

  PictureBox(Form& form, std::string name, int index);

  BorderStyle Border() const { return border_; }
  PictureBox& SetBorderStyle(BorderStyle border);
  // Client size in twips (inside the border).
  int ScaleWidth() const;
  int ScaleHeight() const;

  // An image file shown under the drawing; stretched to the client size when Stretch is on.
  const std::string& Picture() const { return picture_; }
  PictureBox& SetPicture(std::string path);
  bool Stretch() const { return stretch_; }
  PictureBox& SetStretch(bool stretch);

  DrawingList& Drawing();
  void Cls();  // forgets the persistent drawing
  PictureBox& SetPaintHandler(PaintHandler handler);
  void Refresh();  // asks the desktop to repaint
  // Paints the persistent drawing and then the paint handler onto `canvas` (the binding's
  // painter, or a DrawingList in tests). A failing handler is reported after the paint.
  void Render(Canvas& canvas);

  bool IsContainer() const override { return true; }

 private:
  void Resized();

  BorderStyle border_ = BorderStyle::kFixedSingle;
  std::string picture_;
  bool stretch_ = false;
  DrawingList drawing_;
  PaintHandler paint_;
};

// ---------------------------------------------------------------------------------------------
class Timer : public ControlOf<Timer> {
 public:
  static constexpr ControlKind kKind = ControlKind::kTimer;

  Timer(Form& form, std::string name, int index);

  int Interval() const { return interval_; }
  Timer& SetInterval(int milliseconds);
  // Whether the timer would fire: enabled with an interval above 0.
  bool Running() const { return Enabled() && interval_ > 0; }
  // Fires the Timer event when the timer is running; returns whether it fired.
  bool Tick();
  bool CanTakeFocus() const override { return false; }

 private:
  int interval_ = 0;
};

// ---------------------------------------------------------------------------------------------
// A menu or menu item. Top-level menus have no container; items name their menu as container.
// The caption "-" makes a separator.
class MenuItem : public ControlOf<MenuItem> {
 public:
  static constexpr ControlKind kKind = ControlKind::kMenu;

  MenuItem(Form& form, std::string name, int index);

  std::string Caption() const override { return caption_; }
  MenuItem& SetCaption(std::string caption) override;
  bool Checked() const { return checked_; }
  MenuItem& SetChecked(bool checked);
  bool IsSeparator() const { return caption_ == "-"; }
  bool IsContainer() const override { return true; }
  bool CanTakeFocus() const override { return false; }

 private:
  std::string caption_;
  bool checked_ = false;
};

// ---------------------------------------------------------------------------------------------
// ListControlOf implementation.

template <class Self>
const std::string& ListControlOf<Self>::List(int i) const {
  if (i < 0 || i >= ListCount()) detail::ThrowListIndex(*this, i);
  return items_[static_cast<std::size_t>(i)];
}

template <class Self>
Self& ListControlOf<Self>::SetList(int i, std::string text) {
  if (i < 0 || i >= ListCount()) detail::ThrowListIndex(*this, i);
  items_[static_cast<std::size_t>(i)] = std::move(text);
  this->Changed(Property::kList);
  if (i == list_index_) SelectionMoved();
  return self();
}

template <class Self>
Self& ListControlOf<Self>::SetListIndex(int i) {
  if (i < -1 || i >= ListCount()) detail::ThrowInvalidValue(*this, "ListIndex");
  if (i == list_index_) return self();
  list_index_ = i;
  SelectionMoved();
  this->Changed(Property::kListIndex);
  this->Raise(Event::kClick);
  return self();
}

template <class Self>
Self& ListControlOf<Self>::AddItem(std::string text, int index) {
  if (index < -1 || index > ListCount()) detail::ThrowInvalidCall(*this, "AddItem");
  if (index == -1) index = ListCount();
  items_.insert(items_.begin() + index, std::move(text));
  if (list_index_ >= index) ++list_index_;
  this->Changed(Property::kList);
  return self();
}

template <class Self>
Self& ListControlOf<Self>::RemoveItem(int index) {
  if (index < 0 || index >= ListCount()) detail::ThrowInvalidCall(*this, "RemoveItem");
  items_.erase(items_.begin() + index);
  if (list_index_ == index) {
    list_index_ = -1;
    SelectionMoved();
  } else if (list_index_ > index) {
    --list_index_;
  }
  this->Changed(Property::kList);
  return self();
}

template <class Self>
Self& ListControlOf<Self>::Clear() {
  items_.clear();
  list_index_ = -1;
  SelectionMoved();
  this->Changed(Property::kList);
  return self();
}

}  // namespace pontivo::formkit
