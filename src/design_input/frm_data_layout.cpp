// Placing helpers of the main design window: each creates one control with the look that the
// window gives every control of its kind, in the container chosen last.
#include "design_input/frm_data.h"
#include "design_input/detail/frm_data_style.h"

namespace pontivo::design_input {

namespace fk = formkit;

// An empty container name with page -1 stands for the window itself. The choice holds for all
// controls placed afterwards until InWindow, In or OnPage is called again.
void FrmData::InWindow() {
  place_.clear();
  place_index_ = fk::kNoIndex;
  place_page_ = -1;
}

// The page is reset to -1 because a number left from an earlier OnPage would otherwise stay paired
// with this container.
void FrmData::In(std::string container, int index) {
  place_ = std::move(container);
  place_index_ = index;
  place_page_ = -1;
}

// The index is cleared, so the tab control must be one that is named without an index. BuildGrids
// calls this again after In("fra5") to get back from the frame to the page.
void FrmData::OnPage(std::string tab_control, int page) {
  place_ = std::move(tab_control);
  place_index_ = fk::kNoIndex;
  place_page_ = page;
}

fk::Label& FrmData::Cap(std::string caption, int left, int top, int width, int height) {
  // Captions share one name and take their index from a running counter, so a caption inserted
  // earlier shifts the index of each one created after it.
  return Put<fk::Label>("lblCap", next_caption_++, left, top, width, height)
      .SetCaption(std::move(caption))
      .SetBackStyle(fk::Label::BackStyle::kTransparent);
}

fk::Label& FrmData::ValueBox(std::string name, int index, int left, int top, int width,
                             int height) {
  return Put<fk::Label>(std::move(name), index, left, top, width, height)
      .SetBorderStyle(fk::BorderStyle::kFixedSingle)
      .SetAlignment(fk::Alignment::kCenter)
      .SetBackColor(fk::kSysWindow)
      .SetForeColor(fk::kSysWindowText);
}

fk::Label& FrmData::LabelledValue(std::string caption, std::string name, int index, int left,
                                  int top, int caption_width, int width, bool hidden) {
  // The caption sits 15 lower than the box, and the box starts 60 after the caption's end: left
  // 120 with caption_width 1000 puts the box at 1180. Only the box is returned, so showing a
  // hidden pair later through that reference leaves its caption hidden.
  Cap(std::move(caption), left, top + 15, caption_width).SetVisible(!hidden);
  return ValueBox(std::move(name), index, left + caption_width + 60, top, width)
      .SetVisible(!hidden);
}

fk::TextBox& FrmData::Field(std::string name, int index, int left, int top, int width,
                            std::string text, int height) {
  return Put<fk::TextBox>(std::move(name), index, left, top, width, height)
      .SetText(std::move(text))
      .SetBackColor(fk::kSysWindow)
      .SetForeColor(fk::kSysWindowText);
}

fk::CheckBox& FrmData::Check(std::string name, int index, int left, int top, int width,
                             std::string caption, int value, int height) {
  return Put<fk::CheckBox>(std::move(name), index, left, top, width, height)
      .SetCaption(std::move(caption))
      .SetValue(value)
      .SetBackColor(kFormBackColor);
}

// Members of a group need indexes running from 0 without a gap, since SelectedOption stops at the
// first missing one.
fk::OptionButton& FrmData::Option(std::string name, int index, int left, int top, int width,
                                  std::string caption, bool selected, int height) {
  return Put<fk::OptionButton>(std::move(name), index, left, top, width, height)
      .SetCaption(std::move(caption))
      .SetValue(selected)
      .SetBackColor(kFormBackColor);
}

fk::CommandButton& FrmData::Button(std::string name, int index, int left, int top, int width,
                                   std::string caption, int height) {
  return Put<fk::CommandButton>(std::move(name), index, left, top, width, height)
      .SetCaption(std::move(caption));
}

// Creating the frame does not select it: In must be called with its name and index before its
// contents are placed.
fk::Frame& FrmData::Group(std::string name, int index, int left, int top, int width, int height,
                          std::string caption) {
  return Put<fk::Frame>(std::move(name), index, left, top, width, height)
      .SetCaption(std::move(caption))
      .SetBackColor(kFormBackColor);
}

fk::ComboBox& FrmData::DropList(std::string name, int left, int top, int width,
                                std::initializer_list<const char*> items) {
  // The explicit span selects the other overload. It only views the list's array, which lasts
  // until the caller's full expression ends, long enough for the items to be added.
  return DropList(std::move(name), left, top, width,
                  std::span<const char* const>(items.begin(), items.size()));
}

fk::ComboBox& FrmData::DropList(std::string name, int left, int top, int width,
                                std::span<const char* const> items) {
  auto& c = Put<fk::ComboBox>(std::move(name), fk::kNoIndex, left, top, width, 315)
                .SetStyle(fk::ComboBox::Style::kDropdownList)
                .SetBackColor(fk::kSysWindow)
                .SetForeColor(fk::kSysWindowText);
  // The order matters: items saved as Stored::kIndex keep only the list position, so reordering
  // them changes what an existing project selects.
  for (const char* item : items) c.AddItem(item);
  return c;
}

}  // namespace pontivo::design_input
