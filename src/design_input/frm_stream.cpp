/*
 * Shows six typed stream figures and four discharges, and moves them as text between the controls,
 * the design window and Data.vd5. The controls are the sole store: the dialog keeps no fields, so
 * what is calculated or saved is read back from the boxes and labels. FormLoad fills them,
 * Calculate checks the inputs, writes the results and then saves through Sv, and OK saves once
 * more before closing. The lblDis indexes are shared throughout: 0 rational method, 1 and 2 taken
 * from the design window, 3 the highest.
 */
#include "design_input/frm_stream.h"

#include <array>
#include <filesystem>
#include <string>

#include "design_input/detail/dialogs.h"
#include "design_input/frm_data.h"
#include "design_input/stream_data.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/trap.h"
#include "platform/textfile/textfile.h"
#include "platform/vb/number.h"

namespace pontivo::design_input {

namespace fk = formkit;

namespace {

// The input boxes in file order, with their captions.
struct Input {
  const char* name;
  const char* caption;
};
// The order also fixes the rows on screen and the lines of Data.vd5, where FormLoad and Sv both
// walk this table. Reordering it would load existing files into the wrong boxes.
constexpr std::array<Input, 6> kInputs = {{
    {"txtA", "Catchment area (A in Hectors):"},
    {"txtP", "Catchment area Nature (Coificient):"},
    {"txtF", "Factor f (Coificient):"},
    {"txtL", "Length of Stream from (L in Km):"},
    {"txtI", "Intensity of Rainfall (Io in Cm.):"},
    {"txtH", "Nala Fall (H):"},
}};

// The checks of the calculation, in the order they are made: only 0 is refused.
struct Check {
  const char* name;
  const char* message;
};
// A blank box counts as 0, since Val finds no number in it. txtL has no entry, so a length of 0 is
// accepted; txtH needs one because the formula divides by the fall.
constexpr std::array<Check, 5> kChecks = {{
    {"txtP", "Invalid Catchment area nature coi...,Check it"},
    {"txtF", "Invalid Factor (f)...,Check it"},
    {"txtA", "Invalid Catchment area in Hector...,Check it"},
    {"txtI", "Invalid Intensity of RainFall...,Check it"},
    {"txtH", "Invalid NALA Fall...,Check it"},
}};

constexpr double kHectaresPerSquareMile = 258.9988;

}  // namespace

void FrmStream::Build() {
  SetCaption("Stream Data");
  SetBorderStyle(fk::BorderStyle::kFixedDialog);
  SetMinButton(false);
  SetMaxButton(false);
  SetShowInTaskbar(false);
  SetClientSize(5805, 6495);
  SetStartUpPosition(fk::StartUpPosition::kCenterScreen);

  const fk::Font caption_font{"MS Sans Serif", 9.75};
  const fk::Font result_font{"MS Sans Serif", 12};
  for (int i = 0; i < static_cast<int>(kInputs.size()); ++i) {
    const Input& in = kInputs[static_cast<std::size_t>(i)];
    // Rows are 480 apart: the sixth (i = 5) starts at 2640 and ends at 2985, just above the
    // Calculate button at 3180.
    const int top = 240 + 480 * i;
    Add<fk::Label>("lblIn", i)
        .SetCaption(in.caption)
        .SetFont(caption_font)
        .Move(120, top + 30, 3300, 285);
    Add<fk::TextBox>(in.name).SetAlignment(fk::Alignment::kCenter).Move(3480, top, 2160, 345);
  }
  Add<fk::CommandButton>("cmdCal")
      .SetCaption("&Calculate")
      .SetDefault(true)
      .SetFont(caption_font)
      .Move(2040, 3180, 1695, 420);

  // Caption on the left, boxed figure on the right, both under the same index. The fourth pair is
  // placed by hand further down because its caption stands to the right of its box.
  auto result = [&](int index, const char* caption, int y) {
    Add<fk::Label>("lblRes", index)
        .SetCaption(caption)
        .SetFont(result_font)
        .Move(120, y + 30, 3840, 330);
    Add<fk::Label>("lblDis", index)
        .SetBorderStyle(fk::BorderStyle::kFixedSingle)
        .SetAlignment(fk::Alignment::kCenter)
        .SetFont(result_font)
        .Move(3960, y, 1680, 390);
  };
  result(0, "Discharge by Rational Method=", 3840);
  Add<fk::Label>("lblFormula")
      .SetCaption("0.028 x P x f x A x I x (2/((0.87 x L^3/H)^0.385+1))")
      .Move(120, 4275, 5520, 255);
  result(1, "Discharge by Inglis Formula =", 4620);
  result(2, "Discharge by Mannings Formula =", 5100);
  Add<fk::Label>("lblDis", 3)
      .SetBorderStyle(fk::BorderStyle::kFixedSingle)
      .SetAlignment(fk::Alignment::kCenter)
      .SetFont(result_font)
      .Move(1320, 5640, 1920, 390);
  Add<fk::Label>("lblRes", 3)
      .SetCaption("Highest Discharge")
      .SetFont(result_font)
      .Move(3360, 5670, 2400, 330);
  Add<fk::CommandButton>("cmdOK")
      .SetCaption("OK")
      .SetFont(caption_font)
      .Move(4560, 6000, 1080, 405);

  OnClick("cmdCal", [this] { Calculate(); });
  // Saves the controls as they stand, without checking or recalculating. Sv traps its own failure,
  // so the window closes even when the write did not succeed.
  OnClick("cmdOK", [this] {
    Sv();
    Unload();
  });
}

// The stored figures when the project has Data.vd5, else the design window's catchment area in
// hectares; then the design window's two discharges as it shows them now.
void FrmStream::FormLoad() {
  fk::Trapped([this] {
    auto& data = fk::Forms::Get<FrmData>();
    // An empty path means there is no project folder; it takes the same branch as a missing file.
    const std::filesystem::path file = detail::ProjectFileIfFolderExists(kVd5File);
    std::error_code ec;
    if (!file.empty() && std::filesystem::exists(file, ec)) {
      // A file cut short fails at its end: what was read so far stays.
      textfile::TextReader reader(file);
      reader.LineInput();
      for (const Input& in : kInputs) Txt(in.name).SetText(reader.LineInput());
      // Figures 1 and 2 are replaced below, but their lines must still be read to reach the one
      // for figure 3.
      for (int i = 0; i < 4; ++i) Lbl("lblDis", i).SetCaption(reader.LineInput());
    } else {
      const double square_miles = vb::Val(data.Lbl("lblCASM").Caption());
      // A catchment of 2 square miles is shown as 517.998 hectares (2 x 258.9988 = 517.9976).
      Txt("txtA").SetText(vb::Format(square_miles * kHectaresPerSquareMile, "#0.000"));
    }
    const bool additional = data.Chk("chkAddDis").Value() != fk::CheckBox::kUnchecked;
    Lbl("lblDis", 1).SetCaption(data.Lbl("lblForDischarge", additional ? 3 : 1).Caption());
    Lbl("lblDis", 2).SetCaption(data.Lbl("lblMDis", 1).Caption());
  });
}

void FrmStream::FormActivate() {
  if (Shown() && Txt("txtP").CanTakeFocus()) Txt("txtP").SetFocus();
}

void FrmStream::Calculate() {
  fk::Trapped([this] {
    auto value = [this](const char* name) { return vb::Val(Txt(name).Text()); };
    // Stops at the first zero, with the cursor put in that box; the earlier results stay on show
    // and nothing is saved.
    for (const Check& check : kChecks) {
      if (value(check.name) == 0) {
        fk::MsgBox(check.message);
        if (Shown()) Txt(check.name).SetFocus();
        return;
      }
    }
    // The argument order differs from that of kInputs, and as the values are plain doubles the
    // compiler would not notice a swap.
    const double q = RationalDischarge(value("txtP"), value("txtF"), value("txtA"), value("txtL"),
                                       value("txtI"), value("txtH"));
    const std::string q_text = vb::Format(q, "#0.00");
    // The comparison takes q unrounded but the other two as their labels show them. Without a
    // highest value the label is left empty.
    const std::optional<double> highest = HighestDischarge(q, vb::Val(Lbl("lblDis", 1).Caption()),
                                                           vb::Val(Lbl("lblDis", 2).Caption()));
    const std::string highest_text = highest ? vb::Format(*highest, "#0.00") : std::string();
    // Both texts are ready before the first label changes, so an error in the calculation leaves
    // the old results whole. Sv must come last because it reads these captions.
    Lbl("lblDis", 0).SetCaption(q_text);
    Lbl("lblDis", 3).SetCaption(highest_text);
    Sv();
  });
}

// Stores the texts exactly as typed or shown, not parsed numbers, so FormLoad can put them back
// unchanged.
void FrmStream::Sv() {
  fk::Trapped([this] {
    std::array<std::string, 6> inputs;
    for (std::size_t i = 0; i < kInputs.size(); ++i) inputs[i] = Txt(kInputs[i].name).Text();
    std::array<std::string, 4> discharges;
    for (int i = 0; i < 4; ++i)
      discharges[static_cast<std::size_t>(i)] = Lbl("lblDis", i).Caption();
    textfile::WriteLines(detail::ProjectFileForWriting(kVd5File),
                         StreamFileLines(inputs, discharges));
  });
}

}  // namespace pontivo::design_input
