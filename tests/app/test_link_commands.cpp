// The four link commands of the group "选项", on text in the source box.

#include <QPushButton>
#include <iterator>

#include "GuiTestSupport.h"
#include "app/Memo.h"
#include "app/QtText.h"
#include "core/links/LinkCommand.h"

namespace QuorvaneTest {
namespace {

using Quorvane::TForm1;

// A row gives its links bare: the test adds CR LF after each of Lines, and the size of Lines is
// also the number expected in the status.
struct TLinkRow {
  const char* Name;
  // A pointer to member, since the table is built before any window exists; each test applies it
  // to its own FForm.
  QPushButton* TForm1::*Button;
  QString Source;
  QString Address;
  QStringList Lines;
};

const std::vector<TLinkRow> kLinkRows = {
    {"page links: joined, repaired, each once ignoring case",
     &TForm1::Button6,
     QStringLiteral("<a href=\"/x\">x</a>\r\n<a href=\"http://o.org/y\">y</a>\n<a href=\"/X\">again</a>"),
     QStringLiteral("http://h.com/"),
     {QStringLiteral("http://h.com/x"), QStringLiteral("http://o.org/y")}},
    {"page link joined to an address without a slash",
     &TForm1::Button6,
     QStringLiteral("<a href=\"/x\">x</a>"),
     QStringLiteral("http://h.com"),
     {QStringLiteral("http://h.com/x")}},
    {"image links",
     &TForm1::Button4,
     QStringLiteral("<img src=\"p.png\"><img src=\"http://c.net/q.gif\"><a href=\"/not-an-image\">"),
     QStringLiteral("http://h.com/"),
     {QStringLiteral("http://h.com/p.png"), QStringLiteral("http://c.net/q.gif")}},
    {"script links: only texts with .js",
     &TForm1::Button7,
     QStringLiteral("<script src=\"a.js\"></script><script src=\"b.txt\"></script><script>var s;</script>"),
     QStringLiteral("http://h.com/"),
     {QStringLiteral("http://h.com/a.js")}},
    {"style-sheet links: only texts with .css",
     &TForm1::Button8,
     QStringLiteral("<link rel=\"stylesheet\" href=\"s.css\"><link rel=\"icon\" href=\"i.ico\">"),
     QStringLiteral("http://h.com/"),
     {QStringLiteral("http://h.com/s.css")}},
    {"an empty source box lists nothing", &TForm1::Button6, QString(), QStringLiteral("http://h.com/"), {}},
};

using TLinkCommandTest = TFormTest;

TEST_F(TLinkCommandTest, EachCommandListsItsLinksOnceAndCountsThem) {
  for (const TLinkRow& row : kLinkRows) {
    SCOPED_TRACE(row.Name);
    FForm->Memo1->SetText(row.Source);
    FForm->EditUrl->setText(row.Address);
    // Old content makes a command that appends, or does nothing, fail; in the row with an empty
    // source this text has to vanish.
    FForm->Memo2->SetText(QStringLiteral("an older list\r\n"));
    // Every line ends in CR LF, the last one too, while no lines at all mean an empty box and not
    // a lone CR LF.
    const QString expected =
        row.Lines.isEmpty() ? QString() : row.Lines.join(QStringLiteral("\r\n")) + "\r\n";
    // A second click gives the same list, since the box is emptied first.
    for (int click = 1; click <= 2; ++click) {
      SCOPED_TRACE(click);
      ClickAndWait(FForm.get()->*row.Button);
      EXPECT_EQ(FForm->Memo2->Text(), expected);
      EXPECT_EQ(FForm->StatusText(), QStringLiteral("数量%1").arg(row.Lines.size()));
    }
    // The streamed message is evaluated only when the check fails, so Boxes()[0] is not read from
    // an empty list.
    EXPECT_TRUE(FDialogs.Boxes().empty()) << FDialogs.Boxes()[0].Text.toStdString();
    EXPECT_EQ(FForm->Memo1->Text(), row.Source);
  }
}

TEST_F(TLinkCommandTest, ParseErrorShowsTheErrorBoxLeavesTheLinkBoxEmptyAndTheStatusAsItWas) {
  FForm->EditUrl->setText(QStringLiteral("http://h.com/"));
  // One good link first, so that the status and the link box hold something the failing commands
  // below can be measured against.
  FForm->Memo1->SetText(QStringLiteral("<a href=\"/x\">"));
  ClickAndWait(FForm->Button6);
  ASSERT_EQ(FForm->StatusText(), "数量1");

  const QString broken = QStringLiteral("<p>text</p>\r\n<a");
  // The expected text comes from running the extractor directly on the same source and passing its
  // exception through the error box's own rule. If nothing is thrown, it stays empty and the
  // assertion after the handler stops the test.
  QString expected;
  try {
    Quorvane::ExtractLinks(Quorvane::TLinkKind::Page, Quorvane::ToU16View(broken), u"http://h.com/");
  } catch (...) {
    expected = Quorvane::ErrorBoxText(Quorvane::ErrorMessageOf(std::current_exception()));
  }
  ASSERT_FALSE(expected.isEmpty()) << "an unterminated tag must not parse";

  FForm->Memo1->SetText(broken);
  // The message was taken from the Page kind alone, so all four commands must report this broken
  // tag in the same words.
  for (QPushButton* button : {FForm->Button6, FForm->Button4, FForm->Button7, FForm->Button8}) {
    SCOPED_TRACE(button->objectName().toStdString());
    FDialogs.Clear();
    ClickAndWait(button);
    ASSERT_EQ(FDialogs.Boxes().size(), 1u);
    EXPECT_EQ(FDialogs.Boxes()[0].Kind, TRecordingDialogs::TKind::Error);
    EXPECT_EQ(FDialogs.Boxes()[0].Text, expected);
    EXPECT_EQ(FForm->Memo2->Text(), QString());
    EXPECT_EQ(FForm->StatusText(), "数量1");
  }
}

// The message quotes the source after the unterminated tag, U+0000 included:
// the error box shows every character of it.
TEST_F(TLinkCommandTest, ParseErrorMessageHoldingU0000IsShownWhole) {
  // Each \0 ends before the letter after it, as b and c are no octal digits. The length is passed
  // because fromUtf16 would otherwise stop at the first U+0000; the 1 taken off is the literal's
  // own terminator.
  const char16_t source[] = u"<p>x</p>\r\n<a\0b\0c";
  FForm->Memo1->SetText(QString::fromUtf16(source, std::size(source) - 1));
  ClickAndWait(FForm->Button6);
  ASSERT_EQ(FDialogs.Boxes().size(), 1u);
  const char16_t message[] = u"LineNum:2无法找到Tag结束点:\0b\0c.";
  EXPECT_EQ(FDialogs.Boxes()[0].Text, QString::fromUtf16(message, std::size(message) - 1));
}

TEST_F(TLinkCommandTest, CommandsParseTheSourceBoxExactlyAsItHoldsIt) {
  // A raw no-break space and line breaks of several kinds, also inside a
  // value: the command sees them as they are in the box.
  const std::u16string source = u"<a href=\"/a\u00a0b\">\r\n<a href=\"http://a.com/p\rq\">\n<img src=x>";
  FForm->EditUrl->setText(QStringLiteral("http://h.com/"));
  FForm->Memo1->SetText(Quorvane::ToQString(source));
  QStringList expected;
  for (const std::u16string& line :
       Quorvane::ExtractLinks(Quorvane::TLinkKind::Page, source, u"http://h.com/").TakeLines()) {
    expected.append(Quorvane::ToQString(line));
  }
  // Without this, a no-break space altered by the extractor would go unnoticed, since both sides
  // of the comparison below come from it. It also proves the list is not empty, so the trailing CR
  // LF is right.
  ASSERT_TRUE(expected.contains(QStringLiteral("http://h.com/a\u00a0b")));
  ClickAndWait(FForm->Button6);
  EXPECT_EQ(FForm->Memo2->Text(), expected.join("\r\n") + "\r\n");
  EXPECT_EQ(FForm->StatusText(), QStringLiteral("数量%1").arg(expected.size()));
  EXPECT_TRUE(FDialogs.Boxes().empty());
}

}  // namespace
}  // namespace QuorvaneTest
