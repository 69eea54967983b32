// A text too long for the edit box: shown read-only by TTextView over the
// box, exactly as it is, copied whole, scrolled by keys; the box is an
// editable box again once it holds a shorter text.

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <atomic>
#include <future>

#include "GuiTestSupport.h"
#include "app/Memo.h"
#include "app/TextSegments.h"
#include "app/TextView.h"

namespace QuorvaneTest {
namespace {

using Quorvane::TMemo;
using Quorvane::TTextSegments;

// A text of `lines` lines of every break kind, a surrogate pair, a NUL and
// one line longer than a segment.
QString LongText(int lines) {
  QString text;
  for (int i = 0; i < lines; ++i) {
    text += QStringLiteral("<p>line %1 \U0001F600</p>").arg(i);
    text += i % 3 == 0 ? QStringLiteral("\r\n") : i % 3 == 1 ? QStringLiteral("\n") : QStringLiteral("\r");
  }
  text += QString(5000, u'y') + QChar(u'\0') + QStringLiteral("end\r\n");
  return text;
}

TEST(TTextSegmentsTest, SegmentsCoverTheTextLineByLineAndNeverSplitAPair) {
  const QString text = LongText(1000);
  for (qsizetype length : {qsizetype{7}, qsizetype{256}, qsizetype{2048}}) {
    SCOPED_TRACE(length);
    const auto segments = TTextSegments::Build(text, length);
    ASSERT_NE(segments, nullptr);
    // Joined with the breaks between them, the segments give the text back.
    QString joined;
    qsizetype end = 0;
    for (qsizetype i = 0; i < segments->Count(); ++i) {
      const TTextSegments::TSegment segment = segments->At(text, i);
      ASSERT_GE(segment.Start, end);
      joined += text.mid(end, segment.Start - end) + text.mid(segment.Start, segment.Length);
      end = segment.Start + segment.Length;
      EXPECT_LE(segment.Length, length);
      EXPECT_FALSE(segment.Length > 0 && text.at(segment.Start + segment.Length - 1).isHighSurrogate() &&
                   segment.Start + segment.Length < text.size() &&
                   text.at(segment.Start + segment.Length).isLowSurrogate());
    }
    joined += text.mid(end);
    EXPECT_EQ(joined, text);
    // The text ends in a line break: its last segment is the empty last line.
    EXPECT_EQ(segments->At(text, segments->Count() - 1).Length, 0);
  }
  EXPECT_EQ(TTextSegments::Build(QString(), 256)->Count(), 1);
  std::atomic<bool> cancel = true;
  EXPECT_EQ(TTextSegments::Build(LongText(100000), 256, &cancel), nullptr);
}

TEST(TLongTextTest, ShownReadOnlyAsItIsCopiedWholeAndLeftForAShorterText) {
  TMemo memo;
  memo.resize(823, 89);
  memo.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&memo));
  const QString text = LongText(30000);
  ASSERT_TRUE(TMemo::IsLong(text));

  // Made ready on another thread, taken in by the box.
  auto prepared = std::async(std::launch::async, [&text] { return TMemo::Prepare(text, true); }).get();
  ASSERT_TRUE(prepared.has_value());
  memo.SetPrepared(std::move(*prepared));
  ASSERT_TRUE(memo.ShowsLongText());
  EXPECT_TRUE(memo.isReadOnly());
  EXPECT_EQ(memo.Text(), text);
  EXPECT_TRUE(memo.Text().isSharedWith(text)) << "the box holds the text itself, not a copy";
  Quorvane::TTextView* view = memo.LongTextView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->geometry(), memo.rect());

  // Typing changes nothing; the keys scroll.
  memo.setFocus();
  EXPECT_TRUE(view->hasFocus());
  QTest::keyClicks(view, QStringLiteral("typed"));
  EXPECT_EQ(memo.Text(), text);
  QTest::keyClick(view, Qt::Key_PageDown);
  const qsizetype afterPage = view->FirstShownSegment();
  EXPECT_GT(afterPage, 0);
  QTest::keyClick(view, Qt::Key_Down);
  EXPECT_EQ(view->FirstShownSegment(), afterPage + 1);
  QTest::keyClick(view, Qt::Key_End);
  EXPECT_GT(view->FirstShownSegment(), 30000);
  const QImage shot = view->grab().toImage();
  EXPECT_FALSE(shot.isNull());

  // The copy button's copy: the whole text, exactly; Ctrl+A, Ctrl+C the same.
  QApplication::clipboard()->setText(QStringLiteral("before"));
  memo.CopyAll();
  EXPECT_TRUE(view->AllSelected());
  EXPECT_EQ(QApplication::clipboard()->text(), text);
  QApplication::clipboard()->setText(QStringLiteral("before"));
  QTest::mouseClick(view->viewport(), Qt::LeftButton);
  EXPECT_FALSE(view->AllSelected());
  QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), text);

  // A shorter text, or emptying: the edit box again, editable, and the long
  // text handed on to be freed.
  QString released;
  QObject::connect(&memo, &TMemo::LongTextReleased, [&released](const QString& t) { released = t; });
  memo.SetText(QStringLiteral("short\r\n"));
  EXPECT_FALSE(memo.ShowsLongText());
  EXPECT_FALSE(memo.isReadOnly());
  EXPECT_EQ(memo.Text(), QStringLiteral("short\r\n"));
  EXPECT_EQ(released, text);
  EXPECT_TRUE(memo.hasFocus());
  memo.SetText(text);
  ASSERT_TRUE(memo.ShowsLongText());
  memo.clear();
  EXPECT_FALSE(memo.ShowsLongText());
  EXPECT_EQ(memo.Text(), QString());
  QTest::keyClicks(&memo, QStringLiteral("typed"));
  EXPECT_EQ(memo.Text(), QStringLiteral("typed"));
}

// The number of text lines an image shows: bands of pixel rows with ink
// (darker than mid-grey) between blank rows.
int InkBands(const QImage& image) {
  int bands = 0;
  bool inBand = false;
  for (int y = 0; y < image.height(); ++y) {
    bool ink = false;
    for (int x = 0; x < image.width() && !ink; ++x) ink = qGray(image.pixel(x, y)) < 128;
    if (ink && !inBand) ++bands;
    inBand = ink;
  }
  return bands;
}

TEST(TLongTextTest, EachShownLineHasARowOfItsOwnWrappedOrNot) {
  QString text;
  for (int i = 0; i < 25000; ++i) text += QStringLiteral("http://www.example.com/a/%1.html\r\n").arg(i);
  for (bool wrapping : {true, false}) {
    SCOPED_TRACE(wrapping);
    TMemo memo;
    memo.setLineWrapMode(wrapping ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    memo.resize(600, 200);
    memo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&memo));
    auto prepared = TMemo::Prepare(text, wrapping);
    ASSERT_TRUE(prepared.has_value());
    memo.SetPrepared(std::move(*prepared));
    ASSERT_TRUE(memo.ShowsLongText());
    Quorvane::TTextView* view = memo.LongTextView();
    const int lineHeight = view->fontMetrics().lineSpacing();
    const int shown = view->viewport()->height() / lineHeight;
    ASSERT_GE(shown, 4);
    EXPECT_GE(InkBands(view->viewport()->grab().toImage()), shown - 1) << "lines painted over each other";
  }
}

// End and Ctrl+End show the last screenful, the view filled from its top
// down to the text's last line (an empty one after a final line break), and
// no key scrolls further; short lines and lines that wrap alike.
TEST(TLongTextTest, EndShowsTheLastScreenfulFilled) {
  struct TRow {
    const char* Name;
    bool Wrapping;
    QString LineText;
    QString Ending;
    Qt::KeyboardModifiers Modifiers;
  };
  const QString wrapped = QStringLiteral("http://www.example.com/%1/").repeated(20);
  const TRow rows[] = {
      {"End, lines ending in CR LF", false, QStringLiteral("http://www.example.com/a/%1.html"),
       QStringLiteral("\r\n"), Qt::NoModifier},
      {"Ctrl+End, no final line break", false, QStringLiteral("<p>line %1</p>"), QString(),
       Qt::ControlModifier},
      {"End, wrapped lines", true, wrapped, QStringLiteral("\n"), Qt::NoModifier},
      {"Ctrl+End, wrapped short lines", true, QStringLiteral("<p>line %1</p>"), QStringLiteral("\r\n"),
       Qt::ControlModifier},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    QString text;
    for (int i = 0; i < 25000; ++i) {
      if (i > 0) text += QStringLiteral("\r\n");
      text += row.LineText.arg(i);
    }
    text += row.Ending;
    TMemo memo;
    memo.setLineWrapMode(row.Wrapping ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    memo.resize(600, 200);
    memo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&memo));
    memo.SetText(text);
    ASSERT_TRUE(memo.ShowsLongText());
    Quorvane::TTextView* view = memo.LongTextView();
    const qsizetype count =
        TTextSegments::Build(text, Quorvane::TTextView::SegmentLengthFor(row.Wrapping))->Count();
    const int shown = view->viewport()->height() / view->fontMetrics().lineSpacing();
    ASSERT_GE(shown, 4);

    QTest::keyClick(view, Qt::Key_End, row.Modifiers);
    const qsizetype last = view->FirstShownSegment();
    EXPECT_GT(last, count - shown) << "the last line is on screen";
    const int bands = InkBands(view->viewport()->grab().toImage());
    EXPECT_GE(bands, shown / 2) << "the view is filled, not scrolled past the end";
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_PageDown, Qt::Key_End}) QTest::keyClick(view, key);
    EXPECT_EQ(view->FirstShownSegment(), last) << "nothing lies beyond the end";
    QTest::keyClick(view, Qt::Key_Home);
    EXPECT_EQ(view->FirstShownSegment(), 0);
  }
}

}  // namespace
}  // namespace QuorvaneTest
