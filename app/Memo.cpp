#include "Memo.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>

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

QString BreakText(quint8 kind) {
  switch (kind) {
    case bkLf:
      return QStringLiteral("\n");
    case bkCr:
      return QStringLiteral("\r");
    case bkParagraph:
      return QString(kParagraphSeparator);
    case bkFrameStart:
      return QString(kFrameStart);
    case bkFrameEnd:
      return QString(kFrameEnd);
    default:
      return QStringLiteral("\r\n");
  }
}

}  // namespace

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
  connect(document(), &QTextDocument::contentsChange, this, &TMemo::NoteChange);
}

QString TMemo::BreakBefore(const QTextBlock& block) const {
  const int index = block.blockNumber() - 1;
  return BreakText(index >= 0 && index < FBreaks.size() ? FBreaks[index] : quint8(bkCrLf));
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
  const QTextDocument* doc = document();
  QString text;
  text.reserve(doc->characterCount());
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
    if (block != doc->begin()) text += BreakBefore(block);
    text += block.text();
  }
  return text;
}

// 1. Start at the block holding `from`.
// 2. For each block up to `to`: the break before it (which sits at the block's
//    position - 1) when that position lies in [from, to); then the part of the
//    block's own characters that lies in [from, to).
QString TMemo::TextBetween(int from, int to) const {
  QString text;
  for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() <= to;
       block = block.next()) {
    const int start = block.position();
    if (start - 1 >= from && start - 1 < to) text += BreakBefore(block);
    const int partStart = qMax(from, start) - start;
    const int partEnd = qMin(to, start + block.length() - 1) - start;
    if (partEnd > partStart) text += block.text().mid(partStart, partEnd - partStart);
  }
  return text;
}

// 1. Let the document take the text; it starts a new block at each CR LF, LF,
//    CR, U+2029, U+FDD0 and U+FDD1, reading CR LF as one break.
// 2. Walk the text's breaks by the same rule and list their kinds.
void TMemo::SetText(const QString& text) {
  setPlainText(text);
  QList<quint8> breaks;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    quint8 kind;
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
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
  FBreaks = std::move(breaks);
  FBreaks.resize(document()->blockCount() - 1, bkCrLf);
}

void TMemo::SetLines(const QStringList& lines) {
  QString text;
  for (const QString& line : lines) {
    text += line;
    text += QStringLiteral("\r\n");
  }
  SetText(text);
}

void TMemo::CopyAll() {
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
