// Prompts through the installed interface, the clipboard, rich text, and drawing on a
// picture box.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>

#include "platform/formkit/headless_host.h"
#include "platform/formkit/testing/gtest_desktop.h"
#include "support/temp_dir.h"
#include "test_forms.h"

namespace pontivo::formkit {
namespace {

using testing::PromptKind;
using testing::TestDesktop;

// Checks drawing, prompts, the clipboard, rich text and two controls without a real screen.
// Drawing calls are recorded as a list of operations that can be replayed onto another canvas, and
// the tests read the copied list to see what got through. Tests that show prompts or use forms
// first create a TestDesktop, queue the answers or expected boxes, and only then make the call
// that needs them. PictureForm supplies the picture box and the rich text box for the last tests.
TEST(FormkitCanvas, DrawingListRecordsAndReplaysTheMapCalls) {
  DrawingList list(600, 450);
  // Six values fill the 3 by 2 image drawn below. The buffer is shared, and the later pointer
  // comparison proves that replay passes on the same buffer and not a copy.
  auto pixels = std::make_shared<const std::vector<std::int32_t>>(6, 0x112233);
  // The setting is recorded as an operation of its own, so four drawing calls give five operations
  // and the image pixels are at index 1.
  list.SetAntialias(false);
  list.DrawRgb(15, 30, 3, 2, pixels);
  list.DrawPolyline({{0, 0}, {15, 15}, {30, 0}}, Pen{kBlue, 2.5, LineStyle::kDash, 200, true});
  list.DrawPath({{{0, 0}, {90, 0}, {90, 90}}, {{10, 10}, {20, 10}, {20, 20}}}, std::nullopt, kRed,
                70);
  list.DrawImage("/tiles/1/0/0.png", {0, 0}, {150, 15}, {-15, 150});
  DrawingList copy(600, 450);
  list.Replay(copy);
  ASSERT_EQ(copy.Ops().size(), 5u);
  EXPECT_FALSE(copy.Ops()[0].flag);
  EXPECT_EQ(copy.Ops()[1].pixels, pixels);
  // For pixel images, b holds the width and height in pixels, not a second corner.
  EXPECT_EQ(copy.Ops()[1].b.x, 3);
  EXPECT_EQ(copy.Ops()[1].b.y, 2);
  EXPECT_EQ(copy.Ops()[2].points.size(), 3u);
  EXPECT_DOUBLE_EQ(copy.Ops()[2].pen->width, 2.5);
  EXPECT_EQ(copy.Ops()[2].pen->alpha, 200);
  EXPECT_TRUE(copy.Ops()[2].pen->round_join);
  EXPECT_EQ(copy.Ops()[3].rings.size(), 2u);
  EXPECT_EQ(copy.Ops()[3].fill_alpha, 70);
  EXPECT_EQ(copy.Ops()[4].text, "/tiles/1/0/0.png");
  EXPECT_EQ(copy.Ops()[4].points[1].x, 150);
  EXPECT_EQ(copy.Ops()[4].points[2].x, -15);
}

// A replay for work that is no longer wanted stops before its next call once the flag is set.
TEST(FormkitCanvas, ReplayStopsMidwayOnceItsStopFlagIsSet) {
  DrawingList list(600, 450);
  for (int i = 0; i < 5; ++i) list.DrawLine(0, i, 600, i, Pen{});
  // A target that sets the flag as it draws its second line.
  class Stopping : public DrawingList {
   public:
    explicit Stopping(std::atomic<bool>& stop) : DrawingList(600, 450), stop_(stop) {}
    void DrawLine(double x1, double y1, double x2, double y2, const Pen& pen) override {
      // Records the line before looking at the count, so the line that sets the flag is itself
      // kept.
      DrawingList::DrawLine(x1, y1, x2, y2, pen);
      if (Ops().size() == 2) stop_.store(true);
    }

   private:
    std::atomic<bool>& stop_;
  };
  // Declared before the target, which keeps a reference to it.
  std::atomic<bool> stop{false};
  Stopping stopped(stop);
  // False tells the caller that the replay is incomplete: two of the five lines were drawn.
  EXPECT_FALSE(list.Replay(stopped, &stop));
  EXPECT_EQ(stopped.Ops().size(), 2u);
  std::atomic<bool> never{false};
  DrawingList whole(600, 450);
  // A flag that stays clear changes nothing: all five lines are drawn and the result is true.
  EXPECT_TRUE(list.Replay(whole, &never));
  EXPECT_EQ(whole.Ops().size(), 5u);
}

TEST(FormkitCanvas, LayerIsRecordedAndReplayedAsOneCall) {
  auto layer = std::make_shared<DrawingList>(300, 150);
  layer->DrawLine(0, 0, 300, 150, Pen{});
  DrawingList list(600, 450);
  list.DrawLayer(layer, -45, 30, 2);
  DrawingList copy(600, 450);
  list.Replay(copy);
  // The line inside the layer is not unpacked into the list; the layer counts as one operation
  // with its offset and scale.
  ASSERT_EQ(copy.Ops().size(), 1u);
  const DrawOp& op = copy.Ops()[0];
  EXPECT_EQ(op.kind, DrawOp::Kind::kLayer);
  EXPECT_EQ(op.layer, layer);  // the same layer object, not a copy of its calls
  EXPECT_EQ(op.a.x, -45);
  EXPECT_EQ(op.a.y, 30);
  EXPECT_EQ(op.scale, 2);
}

TEST(FormkitCanvas, HeadlessHostDrawsFilesWithThePngSignature) {
  pontivo::test::TempDir dir;
  // Binary mode keeps the line-end bytes of the signature unchanged on every platform. The unnamed
  // stream closes at the end of the statement, so the file is complete before the host reads it.
  std::ofstream(dir / "a.png", std::ios::binary) << std::string("\x89PNG\r\n\x1a\n", 8) << "rest";
  // The name ends in .png but the content does not match, so the answer must come from the bytes.
  std::ofstream(dir / "b.png", std::ios::binary) << "GIF89a....";
  // Only the first four of the eight signature bytes: a short file is refused, not read past its
  // end.
  std::ofstream(dir / "c.png", std::ios::binary) << "\x89PNG";
  HeadlessHost host;
  EXPECT_TRUE(host.CanDrawImage((dir / "a.png").string()));
  EXPECT_FALSE(host.CanDrawImage((dir / "b.png").string()));
  EXPECT_FALSE(host.CanDrawImage((dir / "c.png").string()));
  EXPECT_FALSE(host.CanDrawImage((dir / "missing.png").string()));
}

TEST(FormkitPrompts, TitleDefaultsToTheApplicationTitle) {
  TestDesktop desk;
  SetAppTitle("Pontivo Design");
  // Answers are queued before any prompt is shown, one for each of the three calls below.
  desk.prompts().AnswerMsgBox(Answer::kYes).AnswerInput("").AnswerSaveFile("/tmp/x.tif");
  EXPECT_EQ(MsgBox("Adjust HFL?", MsgButtons::kYesNo, MsgIcon::kQuestion), Answer::kYes);
  EXPECT_EQ(InputBox("Enter value to Add :", "Plus + Value", "0"), "") << "Cancel";
  EXPECT_EQ(SaveFileDialog("Export", "GeoTIFF (*.tif)|*.tif", "/tmp/a.tif", "tif"), "/tmp/x.tif");
  const auto& shown = desk.prompts().Shown();
  ASSERT_EQ(shown.size(), 3u);
  // MsgBox was given no title and takes the application's, while InputBox below keeps the one it
  // was passed.
  EXPECT_EQ(shown[0].title, "Pontivo Design");
  EXPECT_EQ(shown[0].buttons, MsgButtons::kYesNo);
  EXPECT_EQ(shown[0].icon, MsgIcon::kQuestion);
  EXPECT_EQ(shown[1].title, "Plus + Value");
  EXPECT_EQ(shown[1].default_text, "0");
  EXPECT_EQ(shown[2].kind, PromptKind::kSaveFile);
  // For a save dialog the record keeps the filter in default_text and the suggested path in start.
  EXPECT_EQ(shown[2].default_text, "GeoTIFF (*.tif)|*.tif");
  EXPECT_EQ(shown[2].start, "/tmp/a.tif");
  ShellOpen("https://example.org/");
  EXPECT_EQ(desk.prompts().ShellOpened(), std::vector<std::string>{"https://example.org/"});
  // Replaces the title set above so that it is not left in place for later tests.
  SetAppTitle("Pontivo");
}

TEST(FormkitPrompts, DismissedBoxesAnswerTheirCancellingButton) {
  EXPECT_EQ(DismissAnswer(MsgButtons::kOk), Answer::kOk);
  EXPECT_EQ(DismissAnswer(MsgButtons::kOkCancel), Answer::kCancel);
  EXPECT_EQ(DismissAnswer(MsgButtons::kYesNo), Answer::kNo);
  EXPECT_EQ(DismissAnswer(MsgButtons::kYesNoCancel), Answer::kCancel);
  // This box has no Cancel button, so dismissing it counts as Abort.
  EXPECT_EQ(DismissAnswer(MsgButtons::kAbortRetryIgnore), Answer::kAbort);
  EXPECT_EQ(static_cast<int>(Answer::kNo), 7);
}

TEST(FormkitClipboard, TestDesktopGivesAnEmptyMemoryClipboard) {
  TestDesktop desk;
  EXPECT_FALSE(CurrentClipboard().HasText());
  CurrentClipboard().SetText("0\t100.5\r");
  // Written through the current clipboard and read through the desktop's, which shows they are the
  // same one. The tab and the lone carriage return come back unchanged.
  EXPECT_EQ(desk.clipboard().GetText(), "0\t100.5\r");
}

TEST(FormkitRichText, PlainTextAndBack) {
  // The font and colour tables must give no text, \par becomes a line break, \tab a tab, and the
  // byte b3 the superscript three, written as two UTF-8 bytes.
  const std::string rtf =
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
      "\\f0\\fs20 Hydraulic {\\b Report}\\par Q = 12.5 m\\'b3/s\\tab ok\\par}";
  EXPECT_EQ(CurrentRtfInterpreter().PlainText(rtf),
            "Hydraulic Report\r\nQ = 12.5 m\xC2\xB3/s\tok\r\n");
  // Braces and backslashes are RTF syntax and the euro sign is not ASCII, so each must be escaped
  // to survive the round trip. No line break may be added at the end.
  const std::string text = "a {b} \\ c\r\nsecond \xE2\x82\xAC";
  EXPECT_EQ(CurrentRtfInterpreter().PlainText(PlainTextToRtf(text)), text + "");
}

class PictureForm : public Form {
 public:
  PictureForm() : Form("frmPic") {}
  bool fail = false;

 private:
  void Build() override {
    Add<PictureBox>("pic").Move(120, 600, 10740, 5500).SetBackColor(kWhite);
    Add<RichTextBox>("rtbRes").Move(0, 0, 3000, 2000);
    Pic("pic").SetPaintHandler([this](Canvas& c) {
      // Thrown before the text is drawn, from inside the paint, where the error has to be caught
      // and turned into a message box.
      if (fail) throw vb::VbError(6, "Overflow");
      c.DrawText(600, 5180, "12.50", {"Arial", 8}, kBlack, 90);
    });
  }
};

TEST(FormkitPictureBox, PersistentDrawingThenThePaintHandler) {
  TestDesktop desk;
  auto& f = Forms::Get<PictureForm>();
  auto& pic = f.Pic("pic");
  // The drawing area is 60 twips narrower than the control's width of 10740.
  EXPECT_EQ(pic.ScaleWidth(), 10680);
  pic.Drawing().DrawLine(0, 0, 100, 200, {kBlue, 2});
  pic.Drawing().DrawEllipse(10, 10, 30, 30, std::nullopt, kRed);
  DrawingList out(pic.ScaleWidth(), pic.ScaleHeight());
  pic.Render(out);
  // The two stored drawings come first and the handler's text last, so the handler paints over
  // them.
  ASSERT_EQ(out.Ops().size(), 3u);
  EXPECT_EQ(out.Ops()[0].kind, DrawOp::Kind::kLine);
  EXPECT_EQ(out.Ops()[0].pen->width, 2);
  EXPECT_EQ(out.Ops()[1].fill, kRed);
  EXPECT_EQ(out.Ops()[2].text, "12.50");
  EXPECT_EQ(out.Ops()[2].angle, 90);
  // Clears the stored drawings only; the handler runs again at the next render and gives the
  // single operation left.
  pic.Cls();
  DrawingList after;
  pic.Render(after);
  EXPECT_EQ(after.Ops().size(), 1u);

  // A failing paint handler is reported once the paint is over.
  f.fail = true;
  // Must be registered before the render, because the box appears during that call.
  desk.prompts().ExpectMsgBox("Overflow");
  DrawingList failed;
  pic.Render(failed);
  // Nothing pending means the expected box was really shown.
  EXPECT_EQ(desk.prompts().Pending(), 0u);
}

TEST(FormkitRichTextBox, RtfAndTextStayInStep) {
  TestDesktop desk;
  auto& r = Forms::Get<PictureForm>().Rtb("rtbRes");
  int changes = 0;
  Forms::Get<PictureForm>().OnChange("rtbRes", [&] { ++changes; });
  r.SetTextRTF("{\\rtf1 Line one\\par Line two}");
  EXPECT_EQ(r.Text(), "Line one\r\nLine two");
  r.SetTextRTF("{\\rtf1\\b Line one\\par Line two}");  // only the formatting differs
  r.SetText("plain");
  // The first RTF and the plain text each change the text; the second RTF has the same words, so
  // it raises no Change.
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(CurrentRtfInterpreter().PlainText(r.TextRTF()), "plain");
}

// A text set as plain text is held once: its rich text is made only when asked for, and the
// desktop may show the plain text as it is.
TEST(FormkitRichTextBox, APlainTextIsHeldOnceAndItsRichTextMadeWhenAskedFor) {
  TestDesktop desk;
  auto& r = Forms::Get<PictureForm>().Rtb("rtbRes");
  const std::string text = "Q = 112.5 m\xC2\xB3/s {a\\b}\r\n\tnext line";
  // Holds braces, a backslash, a tab, a line break and a non-ASCII character, so rich text made on
  // demand has to escape them correctly.
  r.SetText(text);
  EXPECT_TRUE(r.PlainOnly());
  EXPECT_EQ(r.TextRef(), text);
  EXPECT_EQ(CurrentRtfInterpreter().PlainText(r.TextRTF()), text);
  // Formatting cannot be rebuilt from the plain text, so the control no longer counts as plain
  // only.
  r.SetTextRTF("{\\rtf1\\b Bold}");
  EXPECT_FALSE(r.PlainOnly());
  EXPECT_EQ(r.Text(), "Bold");
  // Text entered by the user replaces the bold RTF and makes the control plain again, just as
  // SetText does.
  r.UserSetText("typed");
  EXPECT_TRUE(r.PlainOnly());
  EXPECT_EQ(CurrentRtfInterpreter().PlainText(r.TextRTF()), "typed");
}

}  // namespace
}  // namespace pontivo::formkit
