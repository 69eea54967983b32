// TMemo::SetText and SetLines replace the box's text as setting a plain-text
// box's text does: the undo history goes, the box counts as unmodified and
// the cursor stands at the start of the new text.

#include <QTextDocument>

#include "GuiTestSupport.h"
#include "app/Memo.h"

namespace QuorvaneTest {
namespace {

using Quorvane::TMemo;

TEST(TMemoSetText, LeavesAFreshBoxWithTheCursorAtTheStart) {
  TMemo memo;
  memo.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&memo));
  for (const bool lines : {false, true}) {
    SCOPED_TRACE(lines ? "SetLines" : "SetText");
    memo.SetText(QStringLiteral("first\nsecond"));
    memo.moveCursor(QTextCursor::End);
    QTest::keyClicks(&memo, QStringLiteral("typed"));
    ASSERT_TRUE(memo.document()->isUndoAvailable());
    ASSERT_TRUE(memo.document()->isModified());

    if (lines)
      memo.SetLines({QStringLiteral("a"), QStringLiteral("b")});
    else
      memo.SetText(QStringLiteral("a\r\nb\r\n"));
    EXPECT_FALSE(memo.document()->isUndoAvailable());
    EXPECT_FALSE(memo.document()->isModified());
    EXPECT_EQ(memo.textCursor().position(), 0);
    EXPECT_FALSE(memo.textCursor().hasSelection());

    QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier);  // nothing to undo
    EXPECT_EQ(memo.Text(), QStringLiteral("a\r\nb\r\n"));
    QTest::keyClicks(&memo, QStringLiteral(">"));  // typed where the cursor stands
    EXPECT_EQ(memo.Text(), QStringLiteral(">a\r\nb\r\n"));
  }
}

}  // namespace
}  // namespace QuorvaneTest
