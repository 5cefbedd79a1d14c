#pragma once
// The main design window with the number helper and the hydraulic design installed, for the tests
// of the Calculate run, the section preparation and the OFL sheet, and (with the report installed
// over the counting stand-in below) for the report's. No project is loaded: without a
// per-user data folder the window finds no last-project file, says so, and keeps its defaults.
// The shipped design tables are open, as the start-up leaves them: the phases after the tally
// look up the clearance, the slab thickness and the component sizes there.

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/design_db.h"
#include "app/num_helper.h"
#include "design_input/design_globals.h"
#include "design_input/frm_data.h"
#include "design_input/placeholders.h"
#include "hydraulics/calculate_run.h"
#include "hydraulics/frm_ofl.h"
#include "platform/formkit/controls.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/testing/gtest_desktop.h"

namespace pontivo::hydraulics::test {

namespace fk = formkit;
using design_input::FrmData;

// A ground point as the engineer types it: chainage and level texts.
struct Typed {
  const char* chainage;
  const char* level;
};

// The river section of the worked Calculate projects, typed into the first sub-section: a
// trapezoid with its bed at 100 m, 10 m wide, and banks rising 3 m over 10 m.
inline constexpr Typed kTrapezoid[] = {{"0", "103"}, {"10", "100"}, {"20", "100"}, {"30", "103"}};

// The texts of one grid row from column 0 on.
using RowTexts = std::vector<std::string>;

class CalcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    design_input::SetUserDataDir({});
    app::gNumHelper = std::make_unique<app::NumHelper>();
    app::OpenDesignTables(PONTIVO_RUNTIME_DIR);
    InstallHydraulics();
    // The report is not part of these tests: only whether the run rebuilds it.
    design_input::SetReportBuilder([this](FrmData&) { ++report_builds_; });
  }

  void TearDown() override {
    design_input::SetReportBuilder({});
    design_input::SetCalculateHandler({});
    design_input::ProvideWindow("frmOFL", {});
    app::gNumHelper.reset();
    app::CloseDesignTables();
  }

  // How many times a run has rebuilt the report (FrmData::Shw).
  int report_builds_ = 0;

  // Shows the window as the project browser does (modeless), which loads it.
  FrmData& Open() {
    desk_.prompts().ExpectMsgBox("File not found: Vorlen.tmp");
    auto& f = fk::Forms::Get<FrmData>();
    f.Show(fk::ShowMode::kModeless);
    opened_at_ = desk_.prompts().Shown().size();
    return f;
  }

  // The project of the worked Calculate cases: the trapezoid with roughness n = 0.04, the
  // catchment area in square miles and the HFL.
  FrmData& OpenTrapezoid(const char* catchment, const char* hfl) {
    FrmData& f = Open();
    SetPoints(f.Grid("MSFG1", 0), {kTrapezoid[0], kTrapezoid[1], kTrapezoid[2], kTrapezoid[3]});
    f.Txt("txtCo", 0).SetText("0.04");
    f.Txt("txtCatchment").SetText(catchment);
    f.Txt("txtHFL").SetText(hfl);
    return f;
  }

  // Runs Calculate as the engineer does, by its button.
  static void Calculate(FrmData& f) { f.Cmd("cmdCal").Click(); }

  // The worked trapezoid (catchment 1, HFL 101.5) calculated by its button, which raises the
  // velocity to 3 and says so.
  FrmData& CalculatedTrapezoid() {
    FrmData& f = OpenTrapezoid("1", "101.5");
    desk_.prompts().ExpectMsgBox("Your velocity is less then 3, so it will take 3");
    Calculate(f);
    return f;
  }

  // The worked trapezoid as a submersible bridge whose road top level, 100.5, lies 1 m below
  // the HFL (101.5), calculated by its button: its deck hangs from that level, soffit 99.780
  // (NSlab "S" 7.50 m, span 8: 0.64 m; wearing course 0.080). The run raises the velocity to
  // 3, and finds no new-standard abutment for the height from that soffit, 1 m (the type plans
  // start at 2 m). `inputs` are typed before Calculate.
  FrmData& CalculatedSubmersible(const std::function<void(FrmData&)>& inputs = {}) {
    FrmData& f = OpenTrapezoid("1", "101.5");
    f.Opt("optSubmurge", 1).SetValue(true);
    f.Txt("txtRTL").SetText("100.5");
    if (inputs) inputs(f);
    desk_.prompts().ExpectMsgBox("Your velocity is less then 3, so it will take 3");
    desk_.prompts().ExpectMsgBox("Error-Chk Abutment Left Span=8, Height=1");
    desk_.prompts().ExpectMsgBox("Error-Chk Abutment Right Span=8, Height=1");
    Calculate(f);
    return f;
  }

  // The texts of the message boxes shown since the window opened.
  std::vector<std::string> Messages() {
    std::vector<std::string> out;
    const auto& all = desk_.prompts().Shown();
    for (std::size_t i = opened_at_; i < all.size(); ++i) {
      if (all[i].kind == fk::testing::PromptKind::kMessage) out.push_back(all[i].text);
    }
    return out;
  }

  // Types the points into a section grid (a blank grid for an empty list).
  static void SetPoints(fk::FlexGrid& g, std::initializer_list<Typed> points) {
    g.SetRows(static_cast<int>(points.size()) + (points.size() == 0 ? 2 : 1));
    int r = 1;
    for (const Typed& p : points) {
      g.SetTextMatrix(r, 0, std::to_string(r));
      g.SetTextMatrix(r, 1, p.chainage);
      g.SetTextMatrix(r, 2, p.level);
      ++r;
    }
  }

  // The data rows of a grid, `cols` columns from column 0.
  static std::vector<RowTexts> Rows(const fk::FlexGrid& g, int cols) {
    std::vector<RowTexts> out;
    for (int r = 1; r < g.Rows(); ++r) {
      RowTexts row;
      for (int c = 0; c < cols; ++c) row.push_back(g.TextMatrix(r, c));
      out.push_back(std::move(row));
    }
    return out;
  }

  // Every caption and text of the window's labels, text boxes and grids, by control. With
  // `everything`, what the engineer sees of every other control too: check and option values,
  // list items and selections, the tab, rich text, and each control's place, size, visibility and
  // whether it is enabled (a control's state under its name + "#state").
  static std::map<std::string, std::string> Snapshot(fk::Form& form, bool everything = false) {
    std::map<std::string, std::string> s;
    for (fk::Control* c : form.Controls()) {
      switch (c->Kind()) {
        case fk::ControlKind::kLabel:
          s[c->FullName()] = c->Caption();
          break;
        case fk::ControlKind::kTextBox:
          s[c->FullName()] = c->Text();
          break;
        case fk::ControlKind::kGrid: {
          const auto& g = static_cast<const fk::FlexGrid&>(*c);
          std::string cells = std::to_string(g.Rows()) + "x" + std::to_string(g.Cols());
          for (int r = 0; r < g.Rows(); ++r) {
            for (int col = 0; col < g.Cols(); ++col) cells += "|" + g.TextMatrix(r, col);
          }
          s[c->FullName()] = cells;
          break;
        }
        default:
          if (everything) s[c->FullName()] = ValueSeen(*c);
          break;
      }
      if (everything) {
        s[c->FullName() + "#state"] =
            std::string(c->Visible() ? "visible" : "hidden") +
            (c->Enabled() ? " enabled " : " disabled ") + std::to_string(c->Left()) + "," +
            std::to_string(c->Top()) + " " + std::to_string(c->Width()) + "x" +
            std::to_string(c->Height());
      }
    }
    return s;
  }

  // The value of a control other than a label, text box or grid as the engineer sees it.
  static std::string ValueSeen(const fk::Control& c) {
    auto list = [](const auto& l) {
      std::string out = "selected " + std::to_string(l.ListIndex()) + ":";
      for (const std::string& item : l.Items()) out += "|" + item;
      return out + "|text " + l.Text();
    };
    switch (c.Kind()) {
      case fk::ControlKind::kCheckBox:
        return c.Caption() + " " + std::to_string(static_cast<const fk::CheckBox&>(c).Value());
      case fk::ControlKind::kOptionButton:
        return c.Caption() +
               (static_cast<const fk::OptionButton&>(c).Value() ? " selected" : " not selected");
      case fk::ControlKind::kFrame:
      case fk::ControlKind::kCommandButton:
      case fk::ControlKind::kMenu:
        return c.Caption();
      case fk::ControlKind::kListBox:
        return list(static_cast<const fk::ListBox&>(c));
      case fk::ControlKind::kComboBox:
        return list(static_cast<const fk::ComboBox&>(c));
      case fk::ControlKind::kTabControl:
        return "tab " + std::to_string(static_cast<const fk::TabControl&>(c).Tab());
      case fk::ControlKind::kRichTextBox:
        return static_cast<const fk::RichTextBox&>(c).TextRTF();
      default:
        return "";
    }
  }

  // The controls whose caption, text or cells differ between two snapshots.
  static std::set<std::string> Changed(const std::map<std::string, std::string>& before,
                                       const std::map<std::string, std::string>& after) {
    std::set<std::string> changed;
    for (const auto& [name, value] : after) {
      auto it = before.find(name);
      if (it == before.end() || it->second != value) changed.insert(name);
    }
    for (const auto& [name, value] : before) {
      if (after.count(name) == 0) changed.insert(name);
    }
    return changed;
  }

  // Whether the OFL sheet has been loaded (any use of it loads it).
  static bool OflSheetLoaded() { return fk::Forms::Get<FrmOFL>().Loaded(); }

  fk::testing::TestDesktop desk_;
  std::size_t opened_at_ = 0;
};

}  // namespace pontivo::hydraulics::test
