// TMemo: the multi-line box keeps every line break as it came, in its text,
// in partial copies and around what the user types.

#include <QApplication>
#include <QClipboard>
#include <QTextBlock>

#include "GuiTestSupport.h"
#include "app/Memo.h"

namespace QuorvaneTest {
namespace {

using Quorvane::TMemo;

// Checks that a TMemo gives line breaks back unchanged, although each one is a single position in
// its document. Text enters through SetText, SetLines, keys or the clipboard, and is read back
// whole with Text() or in part by copying a selection. Set text keeps its own breaks, while typed
// and pasted ones become CR LF.
struct TTextRow {
  const char* Name;
  QString Text;
};

// The mixed row is read as CR LF, LF, CR, CR LF, LF, CR. The frame marks are characters Qt's text
// document uses internally, so they must survive as plain text.
const std::vector<TTextRow> kTexts = {
    {"empty", QString()},
    {"one line without a break", QStringLiteral("<html>")},
    {"CR LF breaks and a final one", QStringLiteral("a\r\nb\r\n")},
    {"LF breaks", QStringLiteral("a\nb\n\nc")},
    {"lone CR breaks", QStringLiteral("a\rb\r")},
    {"mixed breaks, CR LF seen as one", QStringLiteral("a\r\n\nb\r\r\nc\n\r")},
    {"paragraph separator", QStringLiteral("a\u2029b")},
    {"Qt's frame marks", QStringLiteral("a\uFDD0b\uFDD1c")},
    {"no-break space and line separator stay raw", QStringLiteral("a\u00a0b\u2028c")},
    {"only breaks", QStringLiteral("\r\n\r\n\n")},
    {"Chinese text", QStringLiteral("源代码\r\n链接列表")},
};

TEST(TMemoTest, TextComesBackAsItWasSet) {
  // One box takes the rows in turn, so breaks remembered from the previous text would show up too.
  TMemo memo;
  for (const TTextRow& row : kTexts) {
    SCOPED_TRACE(row.Name);
    memo.SetText(row.Text);
    EXPECT_EQ(memo.Text(), row.Text);
  }
}

TEST(TMemoTest, CopyOfAPartCarriesItsBreaksAsTheyCame) {
  TMemo memo;
  memo.SetText(QStringLiteral("ab\ncd\r\nef\rg"));
  // Document positions: a0 b1 |2 c3 d4 |5 e6 f7 |8 g9.
  struct TRow {
    const char* Name;
    int From, To;
    QString Copy;
  } rows[] = {
      {"inside one line", 0, 1, QStringLiteral("a")},
      {"up to and over an LF", 1, 3, QStringLiteral("b\n")},
      {"over a CR LF", 4, 7, QStringLiteral("d\r\ne")},
      {"over every break", 0, 10, QStringLiteral("ab\ncd\r\nef\rg")},
      {"only a break", 8, 9, QStringLiteral("\r")},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    QTextCursor cursor(memo.document());
    cursor.setPosition(row.From);
    // Keeping the anchor selects From up to, but not including, To. Positions 4 to 7 are d, one
    // break and e, which copy as four characters.
    cursor.setPosition(row.To, QTextCursor::KeepAnchor);
    memo.setTextCursor(cursor);
    memo.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), row.Copy);
  }
}

TEST(TMemoTest, TypedBreaksAreCrLfAndTheOthersStay) {
  TMemo memo;
  memo.SetText(QStringLiteral("abcd\nef"));
  memo.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&memo));
  QTextCursor cursor(memo.document());
  // Position 2 lies between b and c, so Return splits the first line and the LF further on must
  // stay.
  cursor.setPosition(2);
  memo.setTextCursor(cursor);
  QTest::keyClick(&memo, Qt::Key_Return);
  EXPECT_EQ(memo.Text(), QStringLiteral("ab\r\ncd\nef"));

  // Pasted breaks of any kind become CR LF too.
  cursor.movePosition(QTextCursor::End);
  // The box works with a copy of the cursor, so a moved cursor has to be handed over again.
  memo.setTextCursor(cursor);
  QApplication::clipboard()->setText(QStringLiteral("\ng\rh"));
  memo.paste();
  EXPECT_EQ(memo.Text(), QStringLiteral("ab\r\ncd\nef\r\ng\r\nh"));

  // Joining two lines drops the break between them and keeps the others.
  cursor.setPosition(8);  // after "ef"
  memo.setTextCursor(cursor);
  QTest::keyClick(&memo, Qt::Key_Delete);
  EXPECT_EQ(memo.Text(), QStringLiteral("ab\r\ncd\nefg\r\nh"));
}

TEST(TMemoTest, SetLinesEndsEveryLineWithCrLf) {
  TMemo memo;
  // The empty string is a line too and becomes a bare CR LF; an empty list gives no break at all.
  memo.SetLines({QStringLiteral("l1"), QString(), QStringLiteral("l3")});
  EXPECT_EQ(memo.Text(), QStringLiteral("l1\r\n\r\nl3\r\n"));
  memo.SetLines({});
  EXPECT_EQ(memo.Text(), QString());
}

}  // namespace
}  // namespace QuorvaneTest
