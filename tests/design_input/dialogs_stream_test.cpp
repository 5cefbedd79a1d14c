// The stream-data dialog: the rational-method discharge, the highest of the three discharges,
// its checks, and Data.vd5.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "design_input/frm_stream.h"
#include "design_input/stream_data.h"
#include "dialogs_fixture.h"
#include "platform/formkit/forms.h"
#include "platform/vb/error.h"
#include "platform/vb/number.h"
#include "support/vb_error.h"

namespace pontivo::design_input::test {
namespace {

// Arguments run in the order P, f, A, L, I, H, which is not the order of the dialog's boxes. Time
// of concentration grows with L and shrinks with H: L = 1 and H = 10 give the 0.087 that is raised
// to 0.385.
TEST(StreamData, RationalDischarge) {
  // The worked example: t = 0.087^0.385 = 0.3906, Q = 0.5 x 0.028 x 100 x 5 x 2 / 1.3906.
  EXPECT_EQ(vb::Format(RationalDischarge(0.5, 1, 100, 1, 5, 10), "#0.00"), "10.07");
  // Checks the unrounded value, which the two-decimal text above cannot. The 7.0 is 0.028 x 0.5 x
  // 1 x 100 x 5, the part of Q that does not depend on L and H.
  EXPECT_NEAR(RationalDischarge(0.5, 1, 100, 1, 5, 10), 7.0 * 2 / (std::pow(0.087, 0.385) + 1),
              1e-12);
  // L = 0: no time of concentration, Q = 0.056 x P x f x A x I.
  EXPECT_DOUBLE_EQ(RationalDischarge(0.5, 2, 100, 0, 5, 10), 0.056 * 0.5 * 2 * 100 * 5);
  // A negative fall has no time of concentration.
  EXPECT_TRUE(pontivo::test::RaisesVbError([&] { RationalDischarge(0.5, 1, 100, 1, 5, -10); },
                                           vb::kInvalidProcedureCall));
}

// The largest discharge, capped at 1.5 times the second largest, among those above 0.
TEST(StreamData, HighestDischargeSortAndCap) {
  struct Case {
    const char* name;
    double q1, q2, q3;
    // Empty when none of the three discharges is above 0, so that "no result" stays distinct from
    // a discharge of 0.
    std::optional<double> highest;
  };
  // The cap is 1.5 times the second largest positive value: 10.07 with 6 gives 9.0, while 10.07
  // with 8 allows 12 and stays. With a single positive value there is no second and so no cap;
  // counting the zeros would cap 10.07 at 0. Equal largest values serve as each other's second, so
  // 8, 5, 8 stays 8.
  const Case cases[] = {
      {"rational largest", 10.07, 8, 5, 10.07},
      {"capped by the second", 10.07, 6, 5, 9.0},
      {"formula largest, capped", 4, 10, 0, 6.0},
      {"Manning largest", 2, 3, 4, 4.0},
      {"two equal largest", 8, 5, 8, 8.0},
      {"the design window not calculated", 10.07, 0, 0, 10.07},
      {"nothing above 0", 0, 0, 0, std::nullopt},
      {"a negative rational discharge", -3, 0, 0, std::nullopt},
      {"a negative one left out", -3, 4, 5, 5.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<double> h = HighestDischarge(c.q1, c.q2, c.q3);
    // Must stop the test on a mismatch, because the comparison below dereferences both optionals
    // after testing only h.
    ASSERT_EQ(h.has_value(), c.highest.has_value());
    if (h) {
      EXPECT_DOUBLE_EQ(*h, *c.highest);
    }
  }
}

class StreamTest : public DialogsTest {
 protected:
  // Values go in the order A, P, f, L, I, H, which is also the order of the input lines in
  // Data.vd5. The dialog's checks and RationalDischarge each use a different order.
  void SetInputs(fk::Form& w, const std::array<const char*, 6>& values) {
    const char* names[] = {"txtA", "txtP", "txtF", "txtL", "txtI", "txtH"};
    for (std::size_t i = 0; i < 6; ++i) w.Txt(names[i]).SetText(values[i]);
  }
  // Index 0 is the rational discharge, 1 and 2 are those taken from the design window, and 3 is
  // the highest.
  std::string Dis(fk::Form& w, int i) { return w.Lbl("lblDis", i).Caption(); }
};

TEST_F(StreamTest, FirstOpeningShowsTheAreaInHectares) {
  struct Case {
    const char* square_miles;
    const char* hectares;
  };
  FrmData& data = Open();
  // One square mile is 258.999 hectares to three decimals, so 0.386 gives 99.974. The second pass
  // also depends on the first having saved nothing: a stored Data.vd5 would supply the old area
  // instead.
  for (const Case& c : {Case{"1", "258.999"}, Case{"0.386", "99.974"}}) {
    SCOPED_TRACE(c.square_miles);
    data.Lbl("lblCASM").SetCaption(c.square_miles);
    data.Lbl("lblForDischarge", 1).SetCaption("8.00");
    data.Lbl("lblMDis", 1).SetCaption("5.00");
    // The callback has to be registered before the click that opens the dialog, and it closes the
    // dialog itself. It captures the loop's c by reference, so it must run while this pass is
    // still going.
    desk_.host().WhenShown("frmStream", [&](fk::Form& w) {
      EXPECT_EQ(w.Caption(), "Stream Data");
      EXPECT_EQ(w.Txt("txtA").Text(), c.hectares);
      for (const char* name : {"txtP", "txtF", "txtL", "txtI", "txtH"}) {
        EXPECT_EQ(w.Txt(name).Text(), "") << name;
      }
      EXPECT_EQ(Dis(w, 0), "");
      EXPECT_EQ(Dis(w, 1), "8.00");
      EXPECT_EQ(Dis(w, 2), "5.00");
      EXPECT_EQ(Dis(w, 3), "");
      EXPECT_TRUE(w.Txt("txtP").HasFocus());
      EXPECT_TRUE(w.UserClose());  // the close box saves nothing
    });
    data.Cmd("cmdStream").Click();
  }
  EXPECT_FALSE(fs::exists(ProjectFile("Data.vd5")));
}

TEST_F(StreamTest, AdditionalDischargeShowsTheTotal) {
  FrmData& data = Open();
  data.Lbl("lblForDischarge", 1).SetCaption("8.00");
  // Both answers are queued before the check box is set, since setting it asks for them: first the
  // amount, then the remark.
  desk_.prompts().AnswerInput("2").AnswerInput("remark");
  data.Chk("chkAddDis").SetValue(fk::CheckBox::kChecked);
  const std::string total = data.Lbl("lblForDischarge", 3).Caption();
  // 8.00 plus the added 2. Stopping here keeps a wrong total in the design window from being taken
  // for a fault of the stream dialog.
  ASSERT_EQ(vb::Val(total), 10);
  desk_.host().WhenShown("frmStream", [&](fk::Form& w) {
    EXPECT_EQ(Dis(w, 1), total);
    w.Unload();
  });
  data.Cmd("cmdStream").Click();
}

// Only 0 is refused, in the order P, f, A, I, H; the focus goes to the box concerned.
TEST_F(StreamTest, ChecksInOrder) {
  struct Case {
    std::array<const char*, 6> inputs;  // A, P, f, L, I, H
    const char* message;
    const char* focus;
  };
  // Each row passes the checks before its own and fails the next one. Empty text and "x" count as
  // 0. In the first row every box is empty, yet only P is reported. L has no check of its own, as
  // a length of 0 is a valid input.
  const Case cases[] = {
      {{"", "", "", "", "", ""}, "Invalid Catchment area nature coi...,Check it", "txtP"},
      {{"", "0.5", "x", "", "", ""}, "Invalid Factor (f)...,Check it", "txtF"},
      {{"0", "0.5", "1", "", "", ""}, "Invalid Catchment area in Hector...,Check it", "txtA"},
      {{"100", "0.5", "1", "1", "", "10"}, "Invalid Intensity of RainFall...,Check it", "txtI"},
      {{"100", "0.5", "1", "1", "5", ""}, "Invalid NALA Fall...,Check it", "txtH"},
  };
  FrmData& data = Open();
  desk_.host().WhenShown("frmStream", [&](fk::Form& w) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.message);
      // All six boxes are set again for each case, because the dialog stays open throughout and
      // would otherwise keep the previous texts.
      SetInputs(w, c.inputs);
      desk_.prompts().ExpectMsgBox(c.message);
      w.Cmd("cmdCal").Click();
      EXPECT_TRUE(w.Txt(c.focus).HasFocus());
      EXPECT_EQ(Dis(w, 0), "");
    }
    w.UserClose();
  });
  data.Cmd("cmdStream").Click();
  EXPECT_FALSE(fs::exists(ProjectFile("Data.vd5")));
}

TEST_F(StreamTest, CalculationShowsAndSavesTheDischarges) {
  FrmData& data = Open();
  data.Lbl("lblForDischarge", 1).SetCaption("6.00");
  data.Lbl("lblMDis", 1).SetCaption("5.00");
  desk_.host().WhenShown("frmStream", [&](fk::Form& w) {
    SetInputs(w, {"100", "0.5", "1", "1", "5", "10"});
    w.Txt("txtH").Type("\r");  // Enter in any box presses "&Calculate"
    EXPECT_EQ(Dis(w, 0), "10.07");
    // The second largest is 6.00, so the 10.07 is capped at 9.00.
    EXPECT_EQ(Dis(w, 3), "9.00");
    w.UserClose();
  });
  data.Cmd("cmdStream").Click();
  // Closing by the close box saves nothing, so these bytes come from the calculation itself: the
  // marker line, the six inputs, then the four discharges in label order.
  EXPECT_EQ(Bytes(ProjectFile("Data.vd5")),
            "VorlenDramek\r\n100\r\n0.5\r\n1\r\n1\r\n5\r\n10\r\n10.07\r\n6.00\r\n5.00\r\n9.00\r\n");
}

// Before the design window's first calculation its discharges read 0; the highest discharge is
// then the rational one, not 0.
TEST_F(StreamTest, HighestDischargeBeforeTheDesignWindowIsCalculated) {
  FrmData& data = Open();
  // "0.00" here and the empty caption below both have to count as no discharge.
  data.Lbl("lblForDischarge", 1).SetCaption("0.00");
  data.Lbl("lblMDis", 1).SetCaption("");
  desk_.host().WhenShown("frmStream", [&](fk::Form& w) {
    SetInputs(w, {"100", "0.5", "1", "1", "5", "10"});
    w.Cmd("cmdCal").Click();
    EXPECT_EQ(Dis(w, 3), "10.07");
    // A negative coefficient passes the checks, and then nothing is the highest.
    w.Txt("txtP").SetText("-0.5");
    // The highest still shows 10.07 from the first calculation, so the empty text expected below
    // proves that it is cleared and not merely left alone.
    w.Cmd("cmdCal").Click();
    EXPECT_EQ(Dis(w, 0), "-10.07");
    EXPECT_EQ(Dis(w, 3), "");
    w.Cmd("cmdOK").Click();
  });
  data.Cmd("cmdStream").Click();
}

TEST_F(StreamTest, FailedCalculationKeepsTheResults) {
  FrmData& data = Open();
  desk_.host().WhenShown("frmStream", [&](fk::Form& w) {
    // A recognisable earlier result, so that a cleared or overwritten label would show.
    w.Lbl("lblDis", 0).SetCaption("1.00");
    // A fall of -10 is not 0 and passes the checks. The error comes later, when a negative number
    // is raised to 0.385, and it ends the calculation before the labels or Data.vd5 are written.
    SetInputs(w, {"100", "0.5", "1", "1", "5", "-10"});
    desk_.prompts().ExpectMsgBox("Invalid procedure call or argument");
    w.Cmd("cmdCal").Click();
    EXPECT_EQ(Dis(w, 0), "1.00");
    w.UserClose();
  });
  data.Cmd("cmdStream").Click();
  EXPECT_FALSE(fs::exists(ProjectFile("Data.vd5")));
}

// OK saves the texts as they stand; the next opening shows them again, with the design window's
// discharges as it shows them then.
TEST_F(StreamTest, Vd5RoundTrip) {
  FrmData& data = Open();
  data.Lbl("lblForDischarge", 1).SetCaption("8.00");
  data.Lbl("lblMDis", 1).SetCaption("5.00");
  desk_.host().WhenShown("frmStream", [&](fk::Form& w) {
    // The empty f and the "abc" would be refused by a calculation; OK stores them unchecked.
    SetInputs(w, {"12.5", "0.35", "", "2", "abc", "7"});
    // Set by hand and unrelated to the inputs, so finding 3.21 in the file shows that OK does not
    // recalculate.
    w.Lbl("lblDis", 0).SetCaption("3.21");
    w.Cmd("cmdOK").Click();
  });
  data.Cmd("cmdStream").Click();
  const std::string saved =
      "VorlenDramek\r\n12.5\r\n0.35\r\n\r\n2\r\nabc\r\n7\r\n3.21\r\n8.00\r\n5.00\r\n\r\n";
  EXPECT_EQ(Bytes(ProjectFile("Data.vd5")), saved);

  // Differs from the 8.00 now in the file, to show which of the two the next opening uses.
  data.Lbl("lblForDischarge", 1).SetCaption("9.50");
  desk_.host().WhenShown("frmStream", [&](fk::Form& w) {
    EXPECT_EQ(w.Txt("txtA").Text(), "12.5");
    EXPECT_EQ(w.Txt("txtF").Text(), "");
    EXPECT_EQ(w.Txt("txtI").Text(), "abc");
    EXPECT_EQ(w.Txt("txtH").Text(), "7");
    EXPECT_EQ(Dis(w, 0), "3.21");
    EXPECT_EQ(Dis(w, 1), "9.50");
    EXPECT_EQ(Dis(w, 2), "5.00");
    w.Cmd("cmdOK").Click();
  });
  data.Cmd("cmdStream").Click();
}

TEST_F(StreamTest, Vd5ReadingIgnoresTheMarkerAndExtraLines) {
  FrmData& data = Open();
  // The stored 7.00 values are shown as read, without a calculation from the inputs 1 to 6.
  WriteBytes(ProjectFile("Data.vd5"),
             "anything\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7.00\r\n0\r\n0\r\n7.00\r\nmore\r\n");
  desk_.host().WhenShown("frmStream", [&](fk::Form& w) {
    EXPECT_EQ(w.Txt("txtA").Text(), "1");
    EXPECT_EQ(w.Txt("txtH").Text(), "6");
    EXPECT_EQ(Dis(w, 3), "7.00");
    w.UserClose();
  });
  data.Cmd("cmdStream").Click();
}

// A file cut short: what was read stays, the design window's discharges are not copied.
TEST_F(StreamTest, ShortVd5KeepsWhatWasRead) {
  FrmData& data = Open();
  data.Lbl("lblForDischarge", 1).SetCaption("8.00");
  // After the marker come only A, P and f, so the read fails at L.
  WriteBytes(ProjectFile("Data.vd5"), "VorlenDramek\r\n1\r\n2\r\n3\r\n");
  // Queued before the click because the message appears while the dialog is opening.
  desk_.prompts().AnswerMsgBox();
  desk_.host().WhenShown("frmStream", [&](fk::Form& w) {
    EXPECT_EQ(w.Txt("txtF").Text(), "3");
    EXPECT_EQ(w.Txt("txtL").Text(), "");
    // The design window has 8.00, but that copy comes after the read and is skipped when the read
    // fails.
    EXPECT_EQ(Dis(w, 1), "");
    w.UserClose();
  });
  data.Cmd("cmdStream").Click();
  ASSERT_EQ(desk_.prompts().Messages().size(), 1u);
  EXPECT_NE(desk_.prompts().Messages()[0].find("Input past end of file"), std::string::npos);
}

}  // namespace
}  // namespace pontivo::design_input::test
