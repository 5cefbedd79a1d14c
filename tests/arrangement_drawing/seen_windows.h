#pragma once
// What the engineer sees after a Calculate, gathered from every window of the session, the
// differences between two such views, and a fixture that types generated projects into fresh
// sessions. The tests that compare one way of reaching a design with another (a second press, a
// save and reopen, a round trip through other inputs or another project) compare these.
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cad/dxf.h"
#include "calc_fixture.h"
#include "design_input/frm_data.h"
#include "draw_fixture.h"
#include "generated_projects.h"
#include "report/report.h"
#include "hydraulics/frm_ofl.h"
#include "hydraulics/frm_score.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/testing/gtest_desktop.h"

namespace pontivo::arrangement_drawing::test {

using Seen = std::map<std::string, std::string>;

// Where two values first differ: the value itself when short, else the stretch around the
// first character that differs.
inline std::string WhereTheyDiffer(const std::string& a, const std::string& b) {
  constexpr std::size_t kShort = 100;
  if (a.size() <= kShort && b.size() <= kShort) return "\"" + a + "\" then \"" + b + "\"";
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  const std::size_t from = at > 40 ? at - 40 : 0;
  auto part = [&](const std::string& v) {
    return "\"" + std::string(from > 0 ? "..." : "") + v.substr(from, 100) +
           (from + 100 < v.size() ? "...\"" : "\"");
  };
  return "from character " + std::to_string(at) + ": " + part(a) + " then " + part(b);
}

// What a press of Calculate left, as the engineer sees it.
struct Press {
  Seen seen;                          // every control of the windows, by window and control
  std::vector<std::string> messages;  // the messages it showed
};

// Every control of the design window, the scour and OFL sheets (when loaded) and the quantity
// sheet, which is opened by its button and closed again, by window and control.
inline Seen SeenWindows(design_input::FrmData& f, formkit::testing::TestHost& host) {
  namespace fk = formkit;
  using hydraulics::test::CalcTest;
  struct Snap : CalcTest {
    using CalcTest::Snapshot;
  };
  Seen out;
  for (const auto& [name, value] : Snap::Snapshot(f, true)) out["frmData." + name] = value;
  for (fk::Form* sheet : {static_cast<fk::Form*>(&fk::Forms::Get<hydraulics::FrmScore>()),
                          static_cast<fk::Form*>(&fk::Forms::Get<hydraulics::FrmOFL>())}) {
    if (!sheet->Loaded()) continue;
    for (const auto& [name, value] : Snap::Snapshot(*sheet, true)) {
      out[sheet->Name() + "." + name] = value;
    }
  }
  host.WhenShown("frmQty", [&out](fk::Form& qty) {
    for (const auto& [name, value] : Snap::Snapshot(qty, true)) out["frmQty." + name] = value;
    qty.Unload();
  });
  f.Cmd("cmdQty").Click();
  return out;
}

// How two views compare their values.
enum class Compare {
  kText,     // character for character
  kNumbers,  // numbers as numbers ("109" and "109.00" alike), the rest as text
};

// Where a number begins at `at`: a digit, or a sign or point followed by one.
inline bool NumberAt(const std::string& v, std::size_t at) {
  auto digit = [&](std::size_t k) {
    return k < v.size() && v[k] >= '0' && v[k] <= '9';
  };
  if (digit(at)) return true;
  if (at < v.size() && v[at] == '.') return digit(at + 1);
  if (at < v.size() && v[at] == '-') return digit(at + 1) || (v.size() > at + 2 && v[at + 1] == '.' && digit(at + 2));
  return false;
}

// Whether two values read the same when every number in them is taken as a number: the text
// around the numbers equal, each number equal in value.
inline bool SameAsNumbers(const std::string& a, const std::string& b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (NumberAt(a, i) && NumberAt(b, j)) {
      char* end_a = nullptr;
      char* end_b = nullptr;
      const double x = std::strtod(a.c_str() + i, &end_a);
      const double y = std::strtod(b.c_str() + j, &end_b);
      if (x != y) return false;
      i = static_cast<std::size_t>(end_a - a.c_str());
      j = static_cast<std::size_t>(end_b - b.c_str());
      continue;
    }
    if (a[i] != b[j]) return false;
    ++i;
    ++j;
  }
  return i == a.size() && j == b.size();
}

// Everything that differs from `first` in `second`, one line each.
inline std::vector<std::string> Differences(const Press& first, const Press& second,
                                            Compare compare = Compare::kText) {
  auto same = [compare](const std::string& a, const std::string& b) {
    return a == b || (compare == Compare::kNumbers && SameAsNumbers(a, b));
  };
  std::vector<std::string> out;
  for (const auto& [name, value] : second.seen) {
    auto it = first.seen.find(name);
    if (it == first.seen.end()) {
      out.push_back(name + ": new, " + WhereTheyDiffer("", value));
    } else if (!same(it->second, value)) {
      out.push_back(name + ": " + WhereTheyDiffer(it->second, value));
    }
  }
  for (const auto& [name, value] : first.seen) {
    if (second.seen.count(name) == 0) out.push_back(name + ": gone");
  }
  if (first.messages != second.messages) {
    std::string said;
    for (const auto* m : {&first.messages, &second.messages}) {
      said += " [";
      for (const std::string& t : *m) said += " \"" + t + "\"";
      said += " ]";
    }
    out.push_back("messages:" + said);
  }
  return out;
}

// Differences as a failure lists them: each on a line of its own, indented; empty when there
// are none.
inline std::string Listed(const std::vector<std::string>& differences) {
  std::string out;
  for (const std::string& d : differences) out += "\n  " + d;
  return out;
}

namespace fk = formkit;

// The kinds a project belongs to, as its calculated window shows them.
inline std::set<std::string> KindsOf(FrmData& f) {
  std::set<std::string> k;
  k.insert(f.Opt("optSubmurge", 0).Value() ? "high-level" : "submersible");
  k.insert(f.Chk("chkNew").Value() != 0 ? "New" : "standard");
  k.insert(f.Opt("optRaft", 1).Value() ? "raft" : "open");
  if (f.Chk("chkBoxCell").Value() != 0) {
    k.insert("box culvert");
  } else if (f.Grid("MSFG3").Rows() > 3) {
    k.insert("piers");
  }
  k.insert(f.Chk("chkFix", 0).Value() != 0 ? "fixed spans" : "computed spans");
  return k;
}

inline const std::set<std::string> kEveryKind = {
    "high-level", "submersible", "New",         "standard",    "raft",          "open",
    "piers",      "box culvert", "fixed spans", "computed spans"};

// The long run of a test that compares two ways of reaching a design: `count_variable` projects
// from seed `seed_variable` on (LongRunFrom), each made from its seed by `make` and compared by
// `differences_of` (the differences, and the kinds its window showed into the set it is given).
// Prints every difference with its project and seed, then a summary by kind and by control
// ("`what`" names the differences there). Returns how many projects differed.
template <class Make, class DifferencesOf>
int LongRun(const char* count_variable, const char* seed_variable, const char* what, Make make,
            DifferencesOf differences_of) {
  const auto [count, first] = LongRunFrom(count_variable, seed_variable);
  std::map<std::string, int> projects_by_kind;
  std::map<std::string, int> changed_by_control;
  int changed = 0;
  for (int k = 0; k < count; ++k) {
    const GeneratedProject p = make(first + static_cast<std::uint64_t>(k));
    std::set<std::string> kinds;
    const std::vector<std::string> differences = differences_of(p, &kinds);
    for (const std::string& kind : kinds) ++projects_by_kind[kind];
    if (differences.empty()) continue;
    ++changed;
    std::cout << "PROJECT " << p.Describe() << "\n";
    for (const std::string& d : differences) {
      ++changed_by_control[d.substr(0, d.find(':'))];
      std::cout << "CHANGED " << p.seed << " " << d << "\n";
    }
    std::cout << std::flush;
  }
  std::cout << "SUMMARY " << count << " projects from seed " << first << ", " << changed << " "
            << what << "\n";
  for (const auto& [kind, n] : projects_by_kind) {
    std::cout << "SUMMARY kind " << kind << ": " << n << " projects\n";
  }
  for (const auto& [control, n] : changed_by_control) {
    std::cout << "SUMMARY changed " << control << ": in " << n << " projects\n";
  }
  return changed;
}

// Design windows of generated projects, each typed into a fresh session as the engineer types
// it, with the report installed.
class SessionTest : public DialogsDrawTest {
 protected:
  void SetUp() override {
    DialogsDrawTest::SetUp();
    report::InstallReport();
  }
  void TearDown() override {
    design_input::SetExportHandler({});
    design_input::ProvideWindow("frmQty", {});
    design_input::ProvideWindow("frmReports", {});
    DialogsDrawTest::TearDown();
  }

  // Types the project into a fresh design window and presses Calculate until its inputs are
  // complete (a deep foundation gets its piers' levels typed after the first press, as
  // DrawGenerated types them). With `further`, the project's further choices are typed too
  // (TypeFurtherChoices). Returns the window.
  FrmData& Typed(const GeneratedProject& p, AnyAnswerPrompts& prompts, bool further = false) {
    component_drawing::ResetCadLink();
    component_drawing::ResetContext();
    fk::Forms::Reset();
    design_input::InstallInputDialogs();
    folder_now_ = folder_ / ("seed" + std::to_string(p.seed));
    fs::create_directories(folder_now_);
    fs::remove(folder_now_ / "Pontivo.dxf");  // each drawing starts from the template
    auto& f = fk::Forms::Get<FrmData>();
    f.Show(fk::ShowMode::kModeless);
    WriteGeneratedGradient(p, folder_now_);
    TypeProject(f, p, folder_now_);
    if (further) TypeFurtherChoices(f, p, prompts);
    if (p.deep > 0) {
      f.Cmd("cmdCal").Click();
      auto& g = f.Grid("MSFG3");
      for (int r = 3; r < g.Rows(); ++r) {
        g.SetTextMatrix(r, 3, generated_detail::Text(p.bed - p.deep));
      }
    }
    prompts.messages.clear();
    return f;
  }

  // Presses Calculate and records what the engineer sees.
  Press PressCalculate(FrmData& f, AnyAnswerPrompts& prompts) {
    Press out;
    prompts.messages.clear();
    f.Cmd("cmdCal").Click();
    out.messages = prompts.messages;
    out.seen = SeenWindows(f, desk_.host());
    return out;
  }

  // The drawing Draw makes of the window as it stands (DXF text; empty when Draw is not
  // offered or draws nothing).
  std::string Drawn(FrmData& f) {
    std::string out;
    if (!f.Cmd("cmdDraw").Enabled()) return out;
    RunDraw(f);
    if (component_drawing::gCadDoc != nullptr) {
      out = cad::WriteDxf(component_drawing::gCadDoc->Content());
    }
    return out;
  }

  fs::path folder_now_;  // the folder of the project typed last
};

}  // namespace pontivo::arrangement_drawing::test
