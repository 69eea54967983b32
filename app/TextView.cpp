#include "TextView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <algorithm>
#include <utility>

namespace Quorvane {

namespace {

// The space between the frame and the text, as an edit box leaves it.
constexpr int kMargin = 4;

}  // namespace

TTextView::TTextView(QWidget* parent)
    : QAbstractScrollArea(parent), FSegments(TTextSegments::Build(QStringView(), SegmentLengthFor(true))) {
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  viewport()->setCursor(Qt::IBeamCursor);
  UpdateScrollBars();
}

void TTextView::SetContent(QString text, std::shared_ptr<const TTextSegments> segments) {
  FText = std::move(text);
  FSegments = segments ? std::move(segments) : TTextSegments::Build(FText, SegmentLengthFor(FWrapping));
  FAllSelected = false;
  UpdateScrollBars();
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  viewport()->update();
}

QString TTextView::TakeText() {
  QString text = std::exchange(FText, QString());
  FSegments = TTextSegments::Build(QStringView(), SegmentLengthFor(FWrapping));
  FAllSelected = false;
  UpdateScrollBars();
  viewport()->update();
  return text;
}

void TTextView::SetWrapping(bool wrapping) {
  if (wrapping == FWrapping) return;
  FWrapping = wrapping;
  FSegments = TTextSegments::Build(FText, SegmentLengthFor(FWrapping));
  UpdateScrollBars();
  viewport()->update();
}

void TTextView::SelectAll() {
  FAllSelected = true;
  viewport()->update();
}

void TTextView::Copy() const {
  if (!FAllSelected) return;
  QGuiApplication::clipboard()->setText(FText);  // shares the text: no copy is made
}

qsizetype TTextView::FirstShownSegment() const { return verticalScrollBar()->value(); }

QTextOption TTextView::LayoutOption() const {
  QTextOption option;
  option.setWrapMode(FWrapping ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
  return option;
}

qreal TTextView::SegmentHeight(qsizetype index) const {
  const TTextSegments::TSegment segment = FSegments->At(FText, index);
  QTextLayout layout(FText.mid(segment.Start, segment.Length), font());
  layout.setTextOption(LayoutOption());
  const int width = std::max(1, viewport()->width() - 2 * kMargin);
  qreal height = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    height += line.height();
  }
  layout.endLayout();
  return height;
}

// 1. Go back from the last segment, adding up the heights of the segments
//    laid out as paintEvent lays them out, while they still fit the view
//    below its top margin.
// 2. The first segment that still fits whole is the last top; a last
//    segment taller than the view is the last top itself.
qsizetype TTextView::LastTopSegment() const {
  const qreal room = viewport()->height() - kMargin;
  qreal used = 0;
  qsizetype top = FSegments->Count() - 1;
  while (top > 0) {
    used += SegmentHeight(top);
    if (used > room) return top + 1 < FSegments->Count() ? top + 1 : top;
    --top;
  }
  return 0;
}

void TTextView::UpdateScrollBars() {
  const int rowHeight = std::max(1, fontMetrics().lineSpacing());
  const int rows = std::max(1, (viewport()->height() - kMargin) / rowHeight);
  QScrollBar* vertical = verticalScrollBar();
  vertical->setRange(0, static_cast<int>(std::min<qsizetype>(LastTopSegment(), INT_MAX)));
  vertical->setPageStep(rows);
  vertical->setSingleStep(1);
  QScrollBar* horizontal = horizontalScrollBar();
  if (FWrapping) {
    horizontal->setRange(0, 0);
  } else {
    const qsizetype width = FSegments->LongestLength() * fontMetrics().averageCharWidth() + 2 * kMargin;
    horizontal->setRange(0, static_cast<int>(std::clamp<qsizetype>(width - viewport()->width(), 0, INT_MAX)));
    horizontal->setPageStep(viewport()->width());
    horizontal->setSingleStep(fontMetrics().averageCharWidth() * 4);
  }
}

// Lays out the segments from the first on screen down to the bottom edge:
// each wrapped at the view's width (or on one row, moved left by the
// horizontal scroll), the whole text highlighted when selected.
void TTextView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const QFont font = this->font();
  const int width = viewport()->width() - 2 * kMargin;
  const int height = viewport()->height();
  const qreal left = kMargin - (FWrapping ? 0 : horizontalScrollBar()->value());
  const QTextOption option = LayoutOption();
  QTextCharFormat selected;
  selected.setBackground(palette().brush(QPalette::Highlight));
  selected.setForeground(palette().brush(QPalette::HighlightedText));
  painter.setPen(palette().color(QPalette::Text));
  qreal y = kMargin;
  for (qsizetype index = verticalScrollBar()->value(); index < FSegments->Count() && y < height; ++index) {
    const TTextSegments::TSegment segment = FSegments->At(FText, index);
    QTextLayout layout(FText.mid(segment.Start, segment.Length), font);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      // Laid out now, so that its height is known; without wrapping the
      // width bounds nothing and the line holds the whole segment.
      line.setLineWidth(std::max(1, width));
      line.setPosition(QPointF(0, y - kMargin));
      y += line.height();
      if (y >= height + line.height()) break;
    }
    layout.endLayout();
    QList<QTextLayout::FormatRange> selections;
    if (FAllSelected) selections.append({0, static_cast<int>(segment.Length) + 1, selected});
    layout.draw(&painter, QPointF(left, kMargin), selections);
    if (FAllSelected && segment.Length == 0) {
      // An empty line shows its selected line break as a little block.
      const QTextLine first = layout.lineAt(0);
      painter.fillRect(QRectF(left, kMargin + first.y(), fontMetrics().averageCharWidth(), first.height()),
                       selected.background());
    }
  }
}

void TTextView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

void TTextView::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) UpdateScrollBars();
}

void TTextView::scrollContentsBy(int, int) { viewport()->update(); }

// Arrow and page keys scroll, Home and End go to the start and the end,
// Ctrl+A selects the whole text and Ctrl+C copies it; every other key
// (Tab among them) goes on to the window.
void TTextView::keyPressEvent(QKeyEvent* event) {
  QScrollBar* vertical = verticalScrollBar();
  QScrollBar* horizontal = horizontalScrollBar();
  if (event == QKeySequence::SelectAll) {
    SelectAll();
  } else if (event == QKeySequence::Copy) {
    Copy();
  } else if (event->key() == Qt::Key_Up) {
    vertical->triggerAction(QAbstractSlider::SliderSingleStepSub);
  } else if (event->key() == Qt::Key_Down) {
    vertical->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  } else if (event->key() == Qt::Key_PageUp) {
    vertical->triggerAction(QAbstractSlider::SliderPageStepSub);
  } else if (event->key() == Qt::Key_PageDown) {
    vertical->triggerAction(QAbstractSlider::SliderPageStepAdd);
  } else if (event->key() == Qt::Key_Home) {
    vertical->triggerAction(QAbstractSlider::SliderToMinimum);
  } else if (event->key() == Qt::Key_End) {
    vertical->triggerAction(QAbstractSlider::SliderToMaximum);
  } else if (event->key() == Qt::Key_Left) {
    horizontal->triggerAction(QAbstractSlider::SliderSingleStepSub);
  } else if (event->key() == Qt::Key_Right) {
    horizontal->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  } else {
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  event->accept();
}

void TTextView::mousePressEvent(QMouseEvent* event) {
  if (FAllSelected) {
    FAllSelected = false;
    viewport()->update();
  }
  QAbstractScrollArea::mousePressEvent(event);
}

}  // namespace Quorvane
