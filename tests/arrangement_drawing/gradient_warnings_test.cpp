// The slope warnings of the gradient dialog through a session of the design window: every
// Calculate shows the warning its stored section gives, once, whatever the engineer did before
// it (a Save, the gradient dialog opened and closed, a Draw, another Calculate), and a project
// whose section gives none shows none. The dialog stays loaded, hidden, after a Save and after
// the design window has read its result; the report of the next Calculate still loads it
// afresh, and its load is where the warning comes from.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "seen_windows.h"

namespace pontivo::arrangement_drawing::test {
namespace {

namespace fk = formkit;

constexpr const char* kSteep = "Nalla Bed Slope is Steep, please recheck values.....";
constexpr const char* kFlat = "Nalla Bed Slope is Flat, please recheck values.....";
constexpr const char* kVelocityRaised = "Your velocity is less then 3, so it will take 3";

class GradientWarnings : public SessionTest {
 protected:
  void TearDown() override {
    design_input::SetDrawHandler({});
    SessionTest::TearDown();
  }

  // Runs one step of the engineer's and returns the messages it showed; `expected` are
  // scripted first, so that any other message fails the test.
  std::vector<std::string> Step(const std::vector<std::string>& expected,
                                const std::function<void()>& step) {
    for (const std::string& m : expected) desk_.prompts().ExpectMsgBox(m);
    const std::size_t from = desk_.prompts().Messages().size();
    step();
    EXPECT_EQ(desk_.prompts().Pending(), 0u);
    const std::vector<std::string> all = desk_.prompts().Messages();
    return {all.begin() + static_cast<std::ptrdiff_t>(from), all.end()};
  }
};

TEST_F(GradientWarnings, EveryCalculateShowsTheWarningOfItsSection) {
  struct Case {
    const char* what;
    std::vector<Bed> section;
    const char* warning;  // nullptr: the section gives none (1 : 103.09)
    // What Calculate says before the report with the gradient the dialog gives.
    std::vector<std::string> notes;
  };
  const Case cases[] = {
      {"flat",
       {{"100", "100.1", "0", "100"}, {"50", "100.05", "50", "100"}},
       kFlat,
       {"There is differance of  -71.04%  between Inglis & Mannings formula", kVelocityRaised,
        "Your Height is less then 4, so it will take 4"}},
      {"steep",
       {{"100", "104", "0", "100"}, {"50", "102", "50", "100"}},
       kSteep,
       {"There is differance of  89.58%  between Inglis & Mannings formula"}},
      {"neither",
       {{"200", "102.5", "0", "100"},
        {"150", "101.2", "50", "99.5"},
        {"100", "100.4", "100", "98.76"}},
       nullptr,
       {"There is differance of  7.80%  between Inglis & Mannings formula"}},
  };
  InstallDrawing();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fk::Forms::Reset();
    design_input::InstallInputDialogs();
    FrmData& f = OpenTrapezoid("1", "101.5");
    ProjectFolder(f);
    // The section as the gradient dialog's "&Cal" leaves it in the project folder.
    cad::test::PutBytes(folder_ / "Data.vd1", Vd1(c.section));
    f.Record().RecordOwnWrite(folder_ / "Data.vd1", Vd1(c.section));
    fs::remove(folder_ / "Pontivo.dxf");

    // What each step shows of the section's warning: every step that loads the dialog once, the
    // "..." button twice (the dialog itself, then the hidden load that the design window reads
    // its result from), Calculate after its own notes.
    std::vector<std::string> once;
    if (c.warning != nullptr) once = {c.warning};
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    std::vector<std::string> calculated = c.notes;
    calculated.insert(calculated.end(), once.begin(), once.end());

    // The dialog puts its gradient into the design window and stays loaded, hidden.
    desk_.host().WhenShown("frmHGrade2", [](fk::Form& dialog) { dialog.Cmd("cmdClose").Click(); });
    EXPECT_EQ(Step(twice, [&] { f.Cmd("cmdHGrade").Click(); }), twice) << "the gradient dialog";
    auto calculate = [&] { f.Cmd("cmdCal").Click(); };
    EXPECT_EQ(Step(calculated, calculate), calculated) << "Calculate after the gradient dialog";
    EXPECT_EQ(Step(calculated, calculate), calculated) << "second Calculate";
    EXPECT_EQ(Step(once, [&] { f.Cmd("cmdSave").Click(); }), once) << "Save";
    EXPECT_EQ(Step(calculated, calculate), calculated) << "Calculate after Save";
    EXPECT_EQ(Step(once, [&] { f.Cmd("cmdDraw").Click(); }), once) << "Draw";
    EXPECT_TRUE(fs::exists(folder_ / "Pontivo.dxf"));
    EXPECT_EQ(Step(calculated, calculate), calculated) << "Calculate after Draw";
    // A Save after that Calculate, and the Calculate after it, as at first.
    EXPECT_EQ(Step(once, [&] { f.Cmd("cmdSave").Click(); }), once) << "second Save";
    EXPECT_EQ(Step(calculated, calculate), calculated) << "Calculate after the second Save";
  }
}

}  // namespace
}  // namespace pontivo::arrangement_drawing::test
