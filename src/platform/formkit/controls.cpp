/*
 * Keeps the state of each control of a window and reports what happens to it in two ways: Changed
 * names the property that was touched, and Raise fires the event for the program's handlers.
 * Setters check their argument, store it and call Changed; those with an event raise it once the
 * new state is in place. The User... methods take edits made by the user and raise events without
 * calling Changed, so a method here that goes through them adds that call itself. Text positions
 * count characters, while the strings hold UTF-8 bytes, so each use converts them first.
 */
#include "platform/formkit/controls.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <utility>

#include "platform/formkit/clipboard.h"
#include "platform/formkit/form.h"
#include "platform/formkit/host.h"
#include "platform/formkit/keys.h"
#include "platform/rtf/rtf.h"
#include "platform/vb/error.h"

namespace pontivo::formkit {
namespace {

// Replaces `length` characters at character `start` of `text`.
std::string Splice(const std::string& text, int start, int length, std::string_view insert) {
  // Both ends are turned into byte offsets before cutting, so a multi-byte character is never
  // split. In "añb", start 1 and length 1 give bytes 1 to 3; inserting "n" yields "anb".
  const std::size_t from = detail::Utf8Offset(text, start);
  const std::size_t to = detail::Utf8Offset(text, start + length);
  std::string out = text.substr(0, from);
  out.append(insert);
  out.append(text, to, std::string::npos);
  return out;
}

}  // namespace

// ---- TextBox ----------------------------------------------------------------------------------

TextBox::TextBox(Form& form, std::string name, int index)
    : ControlOf(form, kKind, std::move(name), index) {}

// The selection is reset even when the text stays the same. In that case just the caret is
// reported and no Change is raised, so a handler that writes the same text back does not loop.
TextBox& TextBox::SetText(std::string text) {
  sel_start_ = 0;
  sel_length_ = 0;
  if (text == text_) {
    Changed(Property::kSelection);
    return *this;
  }
  text_ = std::move(text);
  Changed(Property::kText);
  Raise(Event::kChange);
  return *this;
}

TextBox& TextBox::SetLocked(bool locked) {
  locked_ = locked;
  Changed(Property::kStyle);
  return *this;
}

TextBox& TextBox::SetMultiLine(bool multi_line) {
  multi_line_ = multi_line;
  Changed(Property::kAll);
  return *this;
}

// A text already longer than the new limit is kept whole; the limit is applied in KeyPressDefault,
// to the next insert.
TextBox& TextBox::SetMaxLength(int max_length) {
  if (max_length < 0) detail::ThrowInvalidValue(*this, "MaxLength");
  max_length_ = max_length;
  Changed(Property::kStyle);
  return *this;
}

// The mask does not alter text_, so Text() still returns what was typed. A mask that is not empty
// also turns off copy and cut in KeyPressDefault.
TextBox& TextBox::SetPasswordChar(std::string mask) {
  password_char_ = std::move(mask);
  Changed(Property::kStyle);
  return *this;
}

TextBox& TextBox::SetAlignment(Alignment alignment) {
  alignment_ = alignment;
  Changed(Property::kStyle);
  return *this;
}

TextBox& TextBox::SetScrollBars(ScrollBars scroll_bars) {
  scroll_bars_ = scroll_bars;
  Changed(Property::kStyle);
  return *this;
}

TextBox& TextBox::SetBorderStyle(BorderStyle border) {
  border_ = border;
  Changed(Property::kStyle);
  return *this;
}

TextBox& TextBox::SetSelStart(int start) {
  if (start < 0) detail::ThrowInvalidValue(*this, "SelStart");
  // A start past the end is pulled back: 9 in "hello" becomes 5. The selection collapses too, so
  // SelStart has to be set before SelLength.
  sel_start_ = std::min(start, detail::Utf8Length(text_));
  sel_length_ = 0;
  Changed(Property::kSelection);
  return *this;
}

TextBox& TextBox::SetSelLength(int length) {
  if (length < 0) detail::ThrowInvalidValue(*this, "SelLength");
  // The length is cut to what follows sel_start_: in "hello" with start 3, a length of 4 becomes
  // 2. This keeps start plus length within the text, which SelText and Splice build on.
  sel_length_ = std::min(length, detail::Utf8Length(text_) - sel_start_);
  Changed(Property::kSelection);
  return *this;
}

std::string TextBox::SelText() const {
  const std::size_t from = detail::Utf8Offset(text_, sel_start_);
  const std::size_t to = detail::Utf8Offset(text_, sel_start_ + sel_length_);
  return text_.substr(from, to - from);
}

// Neither Locked nor MaxLength is consulted here, as these bind the keyboard path. UserSetText
// raises Change before Changed is called, and Changed is sent even when the text is equal, because
// the caret may have moved.
TextBox& TextBox::SetSelText(std::string text) {
  std::string updated = Splice(text_, sel_start_, sel_length_, text);
  const int caret = sel_start_ + detail::Utf8Length(text);
  UserSetText(std::move(updated), caret);
  Changed(Property::kText);
  return *this;
}

// Backspace, copy and cut finish inside their own branch. Paste, Return and printable keys only
// fill `insert` and then share the length limit and the splice at the end.
void TextBox::KeyPressDefault(int key_ascii) {
  if (locked_) return;
  std::string insert;
  if (key_ascii == kKeyBack) {
    if (sel_length_ > 0) {
      // Backspace removes the selection if there is one, otherwise the character before the caret.
      // With the caret at 0 and nothing selected the text stays as it is.
      UserSetText(Splice(text_, sel_start_, sel_length_, ""), sel_start_);
    } else if (sel_start_ > 0) {
      UserSetText(Splice(text_, sel_start_ - 1, 1, ""), sel_start_ - 1);
    }
    Changed(Property::kText);
    return;
  }
  if (key_ascii == 3) {  // Ctrl+C
    // A masked box gives nothing to the clipboard, or the hidden text could be read by pasting it
    // elsewhere.
    if (sel_length_ > 0 && password_char_.empty()) CurrentClipboard().SetText(SelText());
    return;
  }
  if (key_ascii == 24) {  // Ctrl+X
    if (sel_length_ > 0 && password_char_.empty()) {
      // The copy must come before the splice: UserSetText clears the selection that SelText reads.
      CurrentClipboard().SetText(SelText());
      UserSetText(Splice(text_, sel_start_, sel_length_, ""), sel_start_);
      Changed(Property::kText);
    }
    return;
  }
  if (key_ascii == 22) {  // Ctrl+V
    insert = CurrentClipboard().GetText();
  } else if (key_ascii == kKeyReturn) {
    // In a single-line box Return inserts nothing; a multi-line box stores the two-character line
    // end.
    if (!multi_line_) return;
    insert = "\r\n";
  } else if (key_ascii < 32) {
    return;
  } else {
    insert = detail::Utf8Encode(static_cast<char32_t>(key_ascii));
  }
  if (max_length_ > 0) {
    // The selected characters are about to be replaced, so they do not count against the limit.
    // With a limit of 10, 8 characters and 3 of them selected, room is 10 - (8 - 3) = 5, and a
    // paste of 7 characters is cut to its first 5.
    const int room = max_length_ - (detail::Utf8Length(text_) - sel_length_);
    // Room can be negative when code has set a text longer than the limit. The insert is then
    // dropped and the selection stays untouched.
    if (room <= 0) return;
    if (detail::Utf8Length(insert) > room) insert.resize(detail::Utf8Offset(insert, room));
  }
  const int caret = sel_start_ + detail::Utf8Length(insert);
  UserSetText(Splice(text_, sel_start_, sel_length_, insert), caret);
  Changed(Property::kText);
}

void TextBox::UserSetText(std::string text, int sel_start) {
  // The clamp measures `text`, so it has to run before the move below empties it. Caret and
  // selection are updated even when the text is equal and no Change follows.
  sel_start_ = std::clamp(sel_start, 0, detail::Utf8Length(text));
  sel_length_ = 0;
  if (text == text_) return;
  text_ = std::move(text);
  Raise(Event::kChange);
}

// Values out of range are clamped here, where SetSelStart and SetSelLength throw on negative ones.
// The start is fixed first because the longest allowed length depends on it.
void TextBox::UserSetSelection(int start, int length) {
  const int n = detail::Utf8Length(text_);
  sel_start_ = std::clamp(start, 0, n);
  sel_length_ = std::clamp(length, 0, n - sel_start_);
}

// ---- Label ------------------------------------------------------------------------------------

Label::Label(Form& form, std::string name, int index)
    : ControlOf(form, kKind, std::move(name), index) {}

Label& Label::SetCaption(std::string caption) {
  // An equal caption returns before both the notification and the event, so refreshing a label
  // with the same value costs nothing and triggers no handler.
  if (caption == caption_) return *this;
  caption_ = std::move(caption);
  Changed(Property::kCaption);
  Raise(Event::kChange);
  return *this;
}

Label& Label::SetAlignment(Alignment alignment) {
  alignment_ = alignment;
  Changed(Property::kStyle);
  return *this;
}

Label& Label::SetBorderStyle(BorderStyle border) {
  border_ = border;
  Changed(Property::kStyle);
  return *this;
}

Label& Label::SetBackStyle(BackStyle style) {
  back_style_ = style;
  Changed(Property::kColors);
  return *this;
}

// ---- CheckBox ---------------------------------------------------------------------------------

CheckBox::CheckBox(Form& form, std::string name, int index)
    : ControlOf(form, kKind, std::move(name), index) {}

CheckBox& CheckBox::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  Changed(Property::kCaption);
  return *this;
}

CheckBox& CheckBox::SetValue(int value) {
  // The check relies on the three states being the consecutive numbers 0 to 2.
  if (value < kUnchecked || value > kGrayed) detail::ThrowInvalidValue(*this, "Value");
  if (value == value_) return *this;
  value_ = value;
  Changed(Property::kValue);
  Raise(Event::kClick);
  return *this;
}

void CheckBox::Click() {
  if (!EffectivelyEnabled()) return;
  // SetValue raises the Click event, so it must not be raised here again. A greyed box goes to
  // unticked: 2 becomes 0.
  SetValue(value_ == kUnchecked ? kChecked : kUnchecked);
}

// ---- OptionButton -----------------------------------------------------------------------------

OptionButton::OptionButton(Form& form, std::string name, int index)
    : ControlOf(form, kKind, std::move(name), index) {}

OptionButton& OptionButton::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  Changed(Property::kCaption);
  return *this;
}

OptionButton& OptionButton::SetValue(bool value) {
  if (value == value_) return *this;
  // This button is set and the others are cleared before Click is raised, so a handler sees
  // exactly the new choice in the group.
  value_ = value;
  if (value) {
    // Option buttons that share a container form one group: one of them is selected.
    for (Control* c : Parent().Controls()) {
      // Comparing containers keeps groups apart: buttons in two different frames do not clear each
      // other. The kind is checked before the static_cast, which has no check of its own.
      if (c == this || c->Kind() != kKind || c->Container() != Container()) continue;
      auto* other = static_cast<OptionButton*>(c);
      if (other->value_) {
        // The field is written directly because the button that loses its selection gets a repaint
        // notice but no event.
        other->value_ = false;
        other->Changed(Property::kValue);
      }
    }
  }
  Changed(Property::kValue);
  if (value) Raise(Event::kClick);
  return *this;
}

void OptionButton::Click() {
  if (!EffectivelyEnabled()) return;
  SetValue(true);
}

// ---- ListBox, ComboBox ------------------------------------------------------------------------

ListBox::ListBox(Form& form, std::string name, int index)
    : ListControlOf(form, kKind, std::move(name), index) {}

std::string ListBox::Text() const {
  // -1 means that nothing is selected and must not reach the vector as an index.
  return list_index_ >= 0 ? items_[static_cast<std::size_t>(list_index_)] : std::string();
}

ListBox& ListBox::SetText(std::string text) {
  // With duplicate items the first match is selected. An empty text does not clear the selection;
  // it throws unless the list has an empty item. Use SetListIndex(-1) to select nothing.
  auto it = std::find(items_.begin(), items_.end(), text);
  if (it == items_.end()) {
    throw vb::VbError(kErrPropertyReadOnly, "'Text' property is read-only (" + FullName() +
                                                " has no item \"" + text + "\")");
  }
  return SetListIndex(static_cast<int>(it - items_.begin()));
}

ComboBox::ComboBox(Form& form, std::string name, int index)
    : ListControlOf(form, kKind, std::move(name), index) {}

ComboBox& ComboBox::SetStyle(Style style) {
  style_ = style;
  Changed(Property::kAll);
  return *this;
}

std::string ComboBox::Text() const {
  // A drop-down list answers from the selected item, so its text cannot differ from the list. The
  // other styles answer from text_, which SelectionMoved keeps in step with the selection in every
  // style.
  if (style_ == Style::kDropdownList) {
    return list_index_ >= 0 ? items_[static_cast<std::size_t>(list_index_)] : std::string();
  }
  return text_;
}

ComboBox& ComboBox::SetText(std::string text) {
  auto it = std::find(items_.begin(), items_.end(), text);
  if (style_ == Style::kDropdownList) {
    if (it == items_.end()) {
      throw vb::VbError(kErrPropertyReadOnly, "'Text' property is read-only (" + FullName() +
                                                  " has no item \"" + text + "\")");
    }
    // In this style the change goes through SetListIndex, so the program gets a Click and no
    // Change.
    return SetListIndex(static_cast<int>(it - items_.begin()));
  }
  if (text == text_) return *this;
  text_ = std::move(text);
  // The index is set directly, as SetListIndex would raise Click. With items "A" and "B", the text
  // "B" gives index 1, and "Bx" gives -1 while the text is kept.
  list_index_ = it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
  Changed(Property::kListIndex);
  Changed(Property::kText);
  Raise(Event::kChange);
  return *this;
}

// The list code calls this after list_index_ is updated, and SetListIndex does so before Click, so
// a handler already reads the new text. Change is not raised. Clear and the removal of the
// selected item leave an empty text, which also discards anything typed.
void ComboBox::SelectionMoved() {
  text_ = list_index_ >= 0 ? items_[static_cast<std::size_t>(list_index_)] : std::string();
  Changed(Property::kText);
}

void ComboBox::KeyPressDefault(int key_ascii) {
  if (style_ == Style::kDropdownList) return;
  if (key_ascii == kKeyBack) {
    if (!text_.empty()) {
      // There is no caret in this model, so Backspace takes the last character and typed
      // characters go to the end. Cutting at a character offset removes all bytes of that last
      // character.
      UserSetText(text_.substr(0, detail::Utf8Offset(text_, detail::Utf8Length(text_) - 1)));
    }
  } else if (key_ascii >= 32) {
    UserSetText(text_ + detail::Utf8Encode(static_cast<char32_t>(key_ascii)));
  }
  Changed(Property::kText);
}

void ComboBox::UserSetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  // The search uses text_, since `text` has just been moved from. Typing can select an item or
  // drop the selection, and it does so before Change is raised and without a Click.
  auto it = std::find(items_.begin(), items_.end(), text_);
  list_index_ = it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
  Raise(Event::kChange);
}

// ---- Frame, CommandButton ---------------------------------------------------------------------

Frame::Frame(Form& form, std::string name, int index)
    : ControlOf(form, kKind, std::move(name), index) {}

Frame& Frame::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  Changed(Property::kCaption);
  return *this;
}

Frame& Frame::SetBorderStyle(BorderStyle border) {
  border_ = border;
  Changed(Property::kStyle);
  return *this;
}

CommandButton::CommandButton(Form& form, std::string name, int index)
    : ControlOf(form, kKind, std::move(name), index) {}

CommandButton& CommandButton::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  Changed(Property::kCaption);
  return *this;
}

CommandButton& CommandButton::SetDefault(bool is_default) {
  // Making a button the default takes the role from the previous one and reports both. Clearing
  // the flag leaves the window without a default button.
  if (is_default) {
    for (Control* c : Parent().Controls()) {
      if (c == this || c->Kind() != kKind) continue;
      auto* other = static_cast<CommandButton*>(c);
      if (other->default_) {
        other->default_ = false;
        other->Changed(Property::kStyle);
      }
    }
  }
  default_ = is_default;
  Changed(Property::kStyle);
  return *this;
}

CommandButton& CommandButton::SetCancel(bool is_cancel) {
  // The search covers the whole window, whatever container a button sits in, because Esc can reach
  // just one cancel button.
  if (is_cancel) {
    for (Control* c : Parent().Controls()) {
      if (c != this && c->Kind() == kKind) static_cast<CommandButton*>(c)->cancel_ = false;
    }
  }
  cancel_ = is_cancel;
  return *this;
}

// ---- TabControl -------------------------------------------------------------------------------

TabControl::TabControl(Form& form, std::string name, int index)
    : ControlOf(form, kKind, std::move(name), index), captions_{"Tab 0", "Tab 1", "Tab 2"} {}

// New pages are captioned by their zero-based number: going from 3 to 5 tabs adds "Tab 3" and "Tab
// 4". When shrinking, the last captions are lost and a current page beyond the end moves to the
// last one, without a Click. At least one page must remain, so that tab_ stays a valid index.
TabControl& TabControl::SetTabs(int count) {
  if (count < 1) detail::ThrowInvalidValue(*this, "Tabs");
  while (Tabs() < count) captions_.push_back("Tab " + std::to_string(Tabs()));
  captions_.resize(static_cast<std::size_t>(count));
  if (tab_ >= count) tab_ = count - 1;
  Changed(Property::kTab);
  return *this;
}

TabControl& TabControl::SetTab(int tab) {
  if (tab < 0 || tab >= Tabs()) detail::ThrowInvalidValue(*this, "Tab");
  if (tab == tab_) return *this;
  // Stored before tab_ is overwritten and before Click, so the handler can ask which page was
  // left.
  previous_tab_ = tab_;
  tab_ = tab;
  Changed(Property::kTab);
  Raise(Event::kClick);
  return *this;
}

const std::string& TabControl::TabCaption(int tab) const {
  if (tab < 0 || tab >= Tabs()) detail::ThrowListIndex(*this, tab);
  return captions_[static_cast<std::size_t>(tab)];
}

TabControl& TabControl::SetTabCaption(int tab, std::string caption) {
  if (tab < 0 || tab >= Tabs()) detail::ThrowListIndex(*this, tab);
  captions_[static_cast<std::size_t>(tab)] = std::move(caption);
  Changed(Property::kTab);
  return *this;
}

TabControl& TabControl::SetTabHeight(int twips) {
  if (twips < 0) detail::ThrowInvalidValue(*this, "TabHeight");
  tab_height_ = twips;
  Changed(Property::kTab);
  return *this;
}

// ---- Rich text --------------------------------------------------------------------------------

namespace {

// The rich text of the boxes is read by the one RTF reader of the platform.
class RtfReader : public RtfInterpreter {
 public:
  std::string PlainText(std::string_view rtf) const override {
    return rtf::PlainText(rtf::Parse(rtf));
  }
  std::string Html(std::string_view rtf) const override { return rtf::Html(rtf::Parse(rtf)); }
};

// Null stands for the built-in reader. The pointer is borrowed: whoever installs an interpreter
// must keep it alive until another one, or null, is installed.
const RtfInterpreter* g_rtf = nullptr;

}  // namespace

const RtfInterpreter& CurrentRtfInterpreter() {
  static const RtfReader reader;
  return g_rtf != nullptr ? *g_rtf : reader;
}

const RtfInterpreter* InstallRtfInterpreter(const RtfInterpreter* interpreter) {
  // Returns the interpreter that was installed before, null for the built-in reader, so a caller
  // can pass it back later to restore it. Boxes keep the plain text they already read; the new
  // interpreter serves later calls.
  return std::exchange(g_rtf, interpreter);
}

std::string PlainTextToRtf(std::string_view text) {
  std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 MS Sans Serif;}}\\f0\\fs17 ";
  // Room for the closing brace and some escapes is set aside up front. This is an estimate, and
  // the string still grows when a text needs more.
  rtf.reserve(rtf.size() + text.size() + text.size() / 8 + 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\r') {
      // A CR LF pair is one line break: the LF is skipped so that it does not give a second
      // paragraph. A lone CR or a lone LF also gives one.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      rtf += "\\par\n";
    } else if (c == '\n') {
      rtf += "\\par\n";
    } else if (c == '\t') {
      rtf += "\\tab ";
    } else if (c == '\\' || c == '{' || c == '}') {
      // Backslash and braces are RTF syntax and would otherwise start a control word or open or
      // close a group.
      rtf.push_back('\\');
      rtf.push_back(static_cast<char>(c));
    } else if (c < 0x80) {
      rtf.push_back(static_cast<char>(c));
    } else {
      // One UTF-8 sequence becomes one \u escape.
      const std::size_t len = detail::Utf8Offset(text.substr(i), 1);
      // The lead byte carries fewer payload bits the longer the sequence is, and each following
      // byte adds six. The euro sign, bytes E2 82 AC, starts with 2, becomes 0x82 and then 0x20AC,
      // which is written as 8364.
      char32_t cp = len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
      for (std::size_t k = 1; k < len; ++k) {
        cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
      }
      // The loop adds one more, which moves on to the next character.
      i += len - 1;
      int value = static_cast<int>(cp);
      if (value > 32767) value -= 65536;
      rtf += "\\u" + std::to_string(value) + "?";
    }
  }
  return rtf + "}";
}

RichTextBox::RichTextBox(Form& form, std::string name, int index)
    : ControlOf(form, kKind, std::move(name), index) {}

const std::string& RichTextBox::TextRTF() const {
  // The result is cached until the text is next replaced, and the returned reference is to that
  // cache. plain_only_ stays true, since making the RTF adds no formatting.
  if (!rtf_made_) {
    rtf_ = PlainTextToRtf(text_);
    rtf_made_ = true;
  }
  return rtf_;
}

void RichTextBox::TakePlainText(std::string text) {
  text_ = std::move(text);
  // Swapping with an empty string gives the memory back, where clear() may keep the capacity of a
  // long document.
  std::string().swap(rtf_);
  rtf_made_ = false;
  plain_only_ = true;
}

RichTextBox& RichTextBox::SetText(std::string text) {
  if (text == text_) return *this;
  TakePlainText(std::move(text));
  sel_start_ = 0;
  sel_length_ = 0;
  Changed(Property::kText);
  Raise(Event::kChange);
  return *this;
}

RichTextBox& RichTextBox::SetTextRTF(std::string rtf) {
  // The plain text is read before `rtf` is moved from and before any field changes, so an
  // interpreter that throws leaves the box as it was.
  std::string plain = CurrentRtfInterpreter().PlainText(rtf);
  const bool changed = plain != text_;
  rtf_ = std::move(rtf);
  rtf_made_ = true;
  plain_only_ = false;
  text_ = std::move(plain);
  sel_start_ = 0;
  sel_length_ = 0;
  // Sent even when the plain text is equal, because the formatting may differ. The Change event
  // follows the plain text alone.
  Changed(Property::kText);
  if (changed) Raise(Event::kChange);
  return *this;
}

RichTextBox& RichTextBox::SetLocked(bool locked) {
  locked_ = locked;
  Changed(Property::kStyle);
  return *this;
}

RichTextBox& RichTextBox::SetSelStart(int start) {
  if (start < 0) detail::ThrowInvalidValue(*this, "SelStart");
  sel_start_ = std::min(start, detail::Utf8Length(text_));
  sel_length_ = 0;
  Changed(Property::kSelection);
  return *this;
}

RichTextBox& RichTextBox::SetSelLength(int length) {
  if (length < 0) detail::ThrowInvalidValue(*this, "SelLength");
  sel_length_ = std::min(length, detail::Utf8Length(text_) - sel_start_);
  Changed(Property::kSelection);
  return *this;
}

void RichTextBox::UserSetText(std::string text) {
  // An edit that leaves the text equal must stop here: TakePlainText would discard the formatting
  // set through SetTextRTF.
  if (text == text_) return;
  TakePlainText(std::move(text));
  Raise(Event::kChange);
}

void RichTextBox::UserSetSelection(int start, int length) {
  const int n = detail::Utf8Length(text_);
  sel_start_ = std::clamp(start, 0, n);
  sel_length_ = std::clamp(length, 0, n - sel_start_);
}

// ---- Shape ------------------------------------------------------------------------------------

Shape::Shape(Form& form, std::string name, int index)
    : ControlOf(form, kKind, std::move(name), index) {}

Shape& Shape::SetShape(Type type) {
  type_ = type;
  Changed(Property::kStyle);
  return *this;
}

Shape& Shape::SetFillColor(Color color) {
  fill_color_ = color;
  Changed(Property::kColors);
  return *this;
}

Shape& Shape::SetFillStyle(FillStyle style) {
  fill_style_ = style;
  Changed(Property::kColors);
  return *this;
}

Shape& Shape::SetBorderColor(Color color) {
  border_color_ = color;
  Changed(Property::kColors);
  return *this;
}

// ---- PictureBox -------------------------------------------------------------------------------

PictureBox::PictureBox(Form& form, std::string name, int index)
    : ControlOf(form, kKind, std::move(name), index) {
  // The callback holds `this`, so the box must stay at the same address for as long as its drawing
  // list can call it. Through it, drawing from code asks for a repaint by itself.
  drawing_.SetOnChange([this] { Changed(Property::kRepaint); });
}

PictureBox& PictureBox::SetBorderStyle(BorderStyle border) {
  border_ = border;
  Changed(Property::kStyle);
  return *this;
}

// The three-dimensional border takes two pixels on each side.
int PictureBox::ScaleWidth() const {
  // The border takes 30 twips on each side, 60 in all: a width of 1500 leaves 1440. A box narrower
  // than its border gives 0 and not a negative size.
  return std::max(0, Width() - (border_ == BorderStyle::kNone ? 0 : 60));
}
int PictureBox::ScaleHeight() const {
  return std::max(0, Height() - (border_ == BorderStyle::kNone ? 0 : 60));
}

PictureBox& PictureBox::SetPicture(std::string path) {
  picture_ = std::move(path);
  Changed(Property::kPicture);
  return *this;
}

PictureBox& PictureBox::SetStretch(bool stretch) {
  stretch_ = stretch;
  Changed(Property::kPicture);
  return *this;
}

DrawingList& PictureBox::Drawing() {
  // The size is brought up to date on each call, because the box or its border may have changed
  // since the last one. A caller that keeps the reference does not get this update.
  drawing_.SetSize(ScaleWidth(), ScaleHeight());
  return drawing_;
}

void PictureBox::Cls() {
  drawing_.Reset();
  Changed(Property::kRepaint);
}

PictureBox& PictureBox::SetPaintHandler(PaintHandler handler) {
  paint_ = std::move(handler);
  Changed(Property::kRepaint);
  return *this;
}

void PictureBox::Refresh() { Changed(Property::kRepaint); }

void PictureBox::Render(Canvas& canvas) {
  drawing_.Replay(canvas);
  if (!paint_) return;
  try {
    // The handler is called through a copy, because it may call SetPaintHandler itself and would
    // then destroy the function that is still running.
    PaintHandler paint = paint_;
    paint(canvas);
  } catch (...) {
    // A message box in the middle of a paint would re-enter the painter: report it after.
    CurrentHost().Post([error = std::current_exception()] { detail::ShowUntrappedError(error); });
  }
}

// ---- Timer, MenuItem --------------------------------------------------------------------------

Timer::Timer(Form& form, std::string name, int index)
    : ControlOf(form, kKind, std::move(name), index) {}

Timer& Timer::SetInterval(int milliseconds) {
  if (milliseconds < 0) detail::ThrowInvalidValue(*this, "Interval");
  // Setting the interval already in use sends no kTimer notice. An interval of 0 is valid and
  // stops the timer, as Running() needs a value above 0.
  if (milliseconds == interval_) return *this;
  interval_ = milliseconds;
  Changed(Property::kTimer);
  return *this;
}

bool Timer::Tick() {
  // Checked at the moment of firing, so a tick that arrives after the timer was disabled or its
  // control is gone raises nothing.
  if (!Alive() || !Running()) return false;
  Raise(Event::kTimer);
  return true;
}

MenuItem::MenuItem(Form& form, std::string name, int index)
    : ControlOf(form, kKind, std::move(name), index) {}

MenuItem& MenuItem::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  Changed(Property::kCaption);
  return *this;
}

// Sets the mark alone. No Click is raised, unlike with CheckBox::SetValue, so a menu's own handler
// can toggle its mark without being called again.
MenuItem& MenuItem::SetChecked(bool checked) {
  checked_ = checked;
  Changed(Property::kValue);
  return *this;
}

}  // namespace pontivo::formkit
