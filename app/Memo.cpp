#include "Memo.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <iterator>
#include <utility>

#include "TextView.h"

namespace Quorvane {

namespace {

// The kinds of line break between two paragraphs.
enum TBreakKind : quint8 {
  bkCrLf = 0,
  bkLf = 1,
  bkCr = 2,
  bkParagraph = 3,
  bkFrameStart = 4,
  bkFrameEnd = 5
};

constexpr QChar kParagraphSeparator(0x2029);
constexpr QChar kFrameStart(0xFDD0);  // Qt's QTextBeginningOfFrame
constexpr QChar kFrameEnd(0xFDD1);    // Qt's QTextEndOfFrame

// The text of a line break of kind `kind`.
QStringView BreakText(quint8 kind) {
  static constexpr char16_t kTexts[][3] = {u"\r\n", u"\n", u"\r", u"\u2029", u"\uFDD0", u"\uFDD1"};
  return kind < std::size(kTexts) ? QStringView(kTexts[kind]) : QStringView(kTexts[bkCrLf]);
}

// The kinds of the line breaks in `text`, in order, by the rule the document
// follows when it takes the text: a new block at each CR LF, LF, CR, U+2029,
// U+FDD0 and U+FDD1, CR LF read as one break.
QList<quint8> BreakKinds(QStringView text) {
  QList<quint8> breaks;
  const char16_t* const units = text.utf16();
  const qsizetype size = text.size();
  for (qsizetype i = 0; i < size; ++i) {
    const char16_t c = units[i];
    if (c > u'\r' && c < kParagraphSeparator.unicode()) continue;  // most characters: no break
    quint8 kind;
    if (c == u'\r' && i + 1 < size && units[i + 1] == u'\n') {
      kind = bkCrLf;
      ++i;
    } else if (c == u'\n') {
      kind = bkLf;
    } else if (c == u'\r') {
      kind = bkCr;
    } else if (c == kParagraphSeparator) {
      kind = bkParagraph;
    } else if (c == kFrameStart) {
      kind = bkFrameStart;
    } else if (c == kFrameEnd) {
      kind = bkFrameEnd;
    } else {
      continue;
    }
    breaks.append(kind);
  }
  return breaks;
}

}  // namespace

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
  setTabChangesFocus(true);
  connect(document(), &QTextDocument::contentsChange, this, &TMemo::NoteChange);
}

bool TMemo::IsLong(QStringView text) {
  if (text.size() > kLongTextUnits) return true;
  qsizetype lines = 1;
  for (const QChar c : text)
    if (c == u'\n' && ++lines > kLongTextLines) return true;
  return false;
}

std::optional<TPreparedText> TMemo::Prepare(QString text, bool wrapping, const std::atomic<bool>* cancel) {
  TPreparedText prepared{std::move(text), nullptr};
  if (!IsLong(prepared.Text)) return prepared;
  prepared.Segments = TTextSegments::Build(prepared.Text, TTextView::SegmentLengthFor(wrapping), cancel);
  if (!prepared.Segments) return std::nullopt;
  return prepared;
}

void TMemo::SetPrepared(TPreparedText prepared) {
  if (prepared.Segments || IsLong(prepared.Text)) {
    ShowLongText(std::move(prepared));
  } else {
    SetText(prepared.Text);
  }
}

bool TMemo::ShowsLongText() const { return FLongView != nullptr && !FLongView->isHidden(); }

TTextView* TMemo::LongTextView() const { return ShowsLongText() ? FLongView : nullptr; }

// The view covers the whole box, frame and scroll bars included, and takes
// the focus in its place; the edit box under it holds nothing and takes no
// typing.
void TMemo::ShowLongText(TPreparedText prepared) {
  const bool focused = hasFocus() || (FLongView != nullptr && FLongView->hasFocus());
  if (FLongView == nullptr) {
    FLongView = new TTextView(this);
    FLongView->setObjectName(objectName() + QStringLiteral("LongText"));
    FLongView->hide();
  }
  if (ShowsLongText()) emit LongTextReleased(FLongView->TakeText());
  QPlainTextEdit::clear();
  FBreaks.clear();
  setReadOnly(true);
  const bool wrapping = lineWrapMode() != NoWrap;
  if (prepared.Segments && prepared.Segments->SegmentLength() != TTextView::SegmentLengthFor(wrapping))
    prepared.Segments = nullptr;  // cut for the other wrapping: SetContent cuts it again
  FLongView->SetWrapping(wrapping);
  FLongView->setVerticalScrollBarPolicy(verticalScrollBarPolicy());
  FLongView->setHorizontalScrollBarPolicy(horizontalScrollBarPolicy());
  FLongView->setFont(font());
  FLongView->SetContent(std::move(prepared.Text), std::move(prepared.Segments));
  FLongView->setGeometry(rect());
  FLongView->show();
  FLongView->raise();
  setFocusProxy(FLongView);
  if (focused) FLongView->setFocus();
}

void TMemo::LeaveLongText() {
  if (!ShowsLongText()) return;
  const bool focused = FLongView->hasFocus();
  setFocusProxy(nullptr);
  FLongView->hide();
  emit LongTextReleased(FLongView->TakeText());
  setReadOnly(false);
  if (focused) setFocus();
}

void TMemo::clear() {
  LeaveLongText();
  QPlainTextEdit::clear();
}

void TMemo::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  if (FLongView != nullptr) FLongView->setGeometry(rect());
}

// Tab and Shift+Tab never reach here (QWidget::event moves the focus, as
// setTabChangesFocus asks); Ctrl+Tab does, and types a tab where allowed.
void TMemo::keyPressEvent(QKeyEvent* event) {
  if (FTypesTabOnCtrlTab && !isReadOnly() && event->key() == Qt::Key_Tab &&
      event->modifiers() == Qt::ControlModifier) {
    insertPlainText(QStringLiteral("\t"));
    event->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

// The document's raw text holds U+2029 at every block separator, whatever
// the break it stands for: each becomes the text of its break, the first
// being break number `firstBreak`. The text is written straight into a
// buffer of the largest size it can take (every break CR LF), cut to size
// at the end.
QString TMemo::WithBreaks(QStringView raw, qsizetype firstBreak) const {
  const qsizetype breaks = qBound(qsizetype(0), FBreaks.size() - firstBreak, raw.size());
  QString text(raw.size() + breaks, Qt::Uninitialized);
  QChar* out = text.data();
  qsizetype index = firstBreak;
  for (;;) {
    const qsizetype separator = raw.indexOf(kParagraphSeparator);
    const qsizetype length = separator < 0 ? raw.size() : separator;
    std::copy_n(raw.data(), length, out);
    out += length;
    if (separator < 0) break;
    const quint8 kind = index >= 0 && index < FBreaks.size() ? FBreaks[index] : quint8(bkCrLf);
    ++index;
    for (QChar c : BreakText(kind)) *out++ = c;
    raw = raw.sliced(separator + 1);
  }
  text.truncate(out - text.data());
  return text;
}

// An edit of the user's (or of the box's own functions) replaced `removed`
// characters at `position` by `added` new ones:
// 1. The breaks before `position` stay; `first` of them lie there.
// 2. The breaks now between `position` and `position` + `added` are new (typed
//    or pasted): CR LF.
// 3. The breaks that went are the difference of the block counts, plus the new ones.
// 4. Replace the gone breaks by the new ones in the list.
void TMemo::NoteChange(int position, int /*removed*/, int added) {
  const QTextDocument* doc = document();
  const int blockCount = doc->blockCount();
  const QTextBlock firstBlock = doc->findBlock(position);
  const QTextBlock lastBlock = doc->findBlock(position + added);
  const int first = firstBlock.isValid() ? firstBlock.blockNumber() : blockCount - 1;
  const int last = lastBlock.isValid() ? lastBlock.blockNumber() : blockCount - 1;
  const qsizetype newBreaks = qMax(0, last - first);
  const qsizetype oldBlockCount = FBreaks.size() + 1;
  const qsizetype goneBreaks = qBound(qsizetype(0), oldBlockCount - blockCount + newBreaks,
                                      qMax(qsizetype(0), FBreaks.size() - first));
  FBreaks.remove(qMin<qsizetype>(first, FBreaks.size()), goneBreaks);
  FBreaks.insert(qMin<qsizetype>(first, FBreaks.size()), newBreaks, bkCrLf);
  FBreaks.resize(blockCount - 1, bkCrLf);  // keeps the list whole should Qt report a change loosely
}

QString TMemo::Text() const {
  if (ShowsLongText()) return FLongView->Text();
  return WithBreaks(document()->toRawText(), 0);
}

// The document positions [from, to) cover the characters of the blocks and
// their separators; the first separator among them ends the block holding
// `from`, so its break has that block's number.
QString TMemo::TextBetween(int from, int to) const {
  const int end = document()->characterCount() - 1;  // the last block has no separator
  from = qBound(0, from, end);
  to = qBound(from, to, end);
  if (from == to) return QString();
  QTextCursor cursor(document());
  cursor.setPosition(from);
  cursor.setPosition(to, QTextCursor::KeepAnchor);
  return WithBreaks(cursor.selectedText(), document()->findBlock(from).blockNumber());
}

// 1. Let the document take the text; it starts a new block at each CR LF, LF,
//    CR, U+2029, U+FDD0 and U+FDD1, reading CR LF as one break. As with
//    setPlainText, the undo history goes, the box counts as unmodified and
//    the cursor stands at the start; unlike it, no second pass over the
//    whole text gives every character the cursor's format, which in a
//    plain-text box is the default format the text has already (that pass
//    costs a tenth of the fill of a long text).
// 2. Walk the text's breaks by the same rule and list their kinds.
void TMemo::SetText(const QString& text) {
  if (IsLong(text)) {
    ShowLongText({text, nullptr});
    return;
  }
  LeaveLongText();
  document()->setPlainText(text);
  document()->setModified(false);
  moveCursor(QTextCursor::Start);
  FBreaks = BreakKinds(text);
  FBreaks.resize(document()->blockCount() - 1, bkCrLf);
}

void TMemo::SetLines(const QStringList& lines) {
  qsizetype size = 0;
  for (const QString& line : lines) size += line.size() + 2;
  QString text;
  text.reserve(size);
  for (const QString& line : lines) {
    text += line;
    text += u'\r';
    text += u'\n';
  }
  SetText(text);
}

void TMemo::CopyAll() {
  if (ShowsLongText()) {
    FLongView->SelectAll();
    FLongView->Copy();
    return;
  }
  selectAll();
  if (document()->isEmpty()) {
    QGuiApplication::clipboard()->clear();
  } else {
    copy();
  }
}

QMimeData* TMemo::createMimeDataFromSelection() const {
  const QTextCursor cursor = textCursor();
  auto* data = new QMimeData;
  data->setText(TextBetween(cursor.selectionStart(), cursor.selectionEnd()));
  return data;
}

}  // namespace Quorvane
