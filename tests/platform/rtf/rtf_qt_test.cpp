// The rich-text view on the Qt binding shows the document the RTF reader makes: bold, italic,
// underline and sizes reach Qt's own document, and its text is the reader's plain text. A plain
// text is shown as it is.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include "platform/formkit/forms.h"
#include "platform/formkit/testing/test_host.h"
#include "platform/qt/qt_host.h"

namespace pontivo::rtf {
namespace {

namespace fk = formkit;

class ViewForm : public fk::Form {
 public:
  ViewForm() : Form("frmView") {}

 private:
  void Build() override {
    SetClientSize(6000, 4000);
    Add<fk::RichTextBox>("rtbView").Move(0, 0, 6000, 4000);
  }
};

// The character format just after the first occurrence of `word`'s first letter.
QTextCharFormat FormatOf(QTextDocument* doc, const QString& word) {
  const QTextCursor found = doc->find(word);
  EXPECT_FALSE(found.isNull()) << word.toStdString();
  QTextCursor c(doc);
  c.setPosition(found.selectionStart() + 1);
  return c.charFormat();
}

TEST(RtfQtView, ShowsTheStyledDocument) {
  qtbind::QtHost host;
  fk::testing::ScriptedPrompts prompts([](const std::string& m) { ADD_FAILURE() << m; });
  fk::Host* previous_host = fk::InstallHost(&host);
  fk::Prompts* previous_prompts = fk::InstallPrompts(&prompts);
  const fk::RtfInterpreter* previous_reader = fk::InstallRtfInterpreter(nullptr);

  auto& form = fk::Forms::Get<ViewForm>();
  form.Show();
  QCoreApplication::processEvents();
  form.Rtb("rtbView").SetTextRTF(R"({\rtf1{\fonttbl{\f0 Arial;}}\qc{\b\fs40 Heading}\par\pard )"
                                 R"(plain {\i slanted} {\ul lined} caf\'e9\tab end\par})");
  auto* edit = dynamic_cast<QTextEdit*>(host.WidgetOf(form.Rtb("rtbView")));
  ASSERT_NE(edit, nullptr);
  QTextDocument* doc = edit->document();

  EXPECT_EQ(edit->toPlainText().toStdString(), "Heading\nplain slanted lined caf\xC3\xA9\tend");
  EXPECT_EQ(FormatOf(doc, "Heading").fontWeight(), QFont::Bold);
  EXPECT_DOUBLE_EQ(FormatOf(doc, "Heading").fontPointSize(), 20.0);
  EXPECT_EQ(doc->findBlockByNumber(0).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
            Qt::AlignHCenter);
  EXPECT_TRUE(FormatOf(doc, "slanted").fontItalic());
  EXPECT_FALSE(FormatOf(doc, "slanted").fontWeight() == QFont::Bold);
  EXPECT_TRUE(FormatOf(doc, "lined").fontUnderline());
  EXPECT_FALSE(FormatOf(doc, "plain").fontItalic());
  EXPECT_DOUBLE_EQ(FormatOf(doc, "plain").fontPointSize(), 12.0);

  // A plain text is shown as it is, its CR LF as line breaks; rich text set afterwards is styled
  // again.
  form.Rtb("rtbView").SetText("Report {a\\b}\r\nQ = 112.5 m\xC2\xB3/s\r\n");
  EXPECT_EQ(edit->toPlainText().toStdString(), "Report {a\\b}\nQ = 112.5 m\xC2\xB3/s\n");
  // A long one (it goes in a piece at a time) arrives whole, no line end split or doubled.
  std::string report;
  std::string shown;
  for (int i = 0; report.size() < 1'200'000; ++i) {
    const std::string line = "Section " + std::to_string(i) + ": Q = 112.5 m\xC2\xB3/s";
    report += line + (i % 7 == 3 ? "\n" : "\r\n");
    shown += line + "\n";
  }
  form.Rtb("rtbView").SetText(report);
  EXPECT_TRUE(edit->toPlainText().toStdString() == shown);
  EXPECT_EQ(form.Rtb("rtbView").Text(), report);
  form.Rtb("rtbView").SetTextRTF(R"({\rtf1{\b Heading}\par})");
  EXPECT_EQ(edit->toPlainText().toStdString(), "Heading");
  EXPECT_EQ(FormatOf(doc, "Heading").fontWeight(), QFont::Bold);

  fk::Forms::Reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  fk::InstallRtfInterpreter(previous_reader);
  fk::InstallPrompts(previous_prompts);
  fk::InstallHost(previous_host);
}

}  // namespace
}  // namespace pontivo::rtf
