#pragma once
// TTextView: a read-only view of a text too long for an edit box (a page of
// hundreds of megabytes, a list of a million links). It holds the text as
// one shared QString and lays out only the rows on screen, segment by
// segment (TTextSegments), so showing, scrolling and dropping a text of any
// length costs the window's thread no more than a screenful. It scrolls by
// segment (scroll bar, wheel, arrow and page keys, Home and End), wraps long
// lines at the right edge or not, and offers one selection: the whole text
// (Ctrl+A, or SelectAll), which Ctrl+C copies.

#include <QAbstractScrollArea>
#include <QString>
#include <QTextOption>
#include <memory>

#include "TextSegments.h"

namespace Quorvane {

class TTextView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit TTextView(QWidget* parent = nullptr);

  // Shows `text`, cut into `segments` (built from this very text with
  // SegmentLengthFor(wrapping)); scrolled to the start, nothing selected.
  void SetContent(QString text, std::shared_ptr<const TTextSegments> segments);
  // Shows nothing; answers the text it showed, for the caller to drop where
  // freeing it costs the window nothing.
  QString TakeText();
  const QString& Text() const { return FText; }

  // Whether long lines wrap at the right edge (else a horizontal scroll bar
  // reaches them). The segments of a text depend on it: SegmentLengthFor.
  void SetWrapping(bool wrapping);
  bool Wrapping() const { return FWrapping; }
  // The segment length for a view that wraps or not: short enough when
  // wrapping that a segment's rows fit a small box, long enough otherwise
  // that a long address stays on one row.
  static qsizetype SegmentLengthFor(bool wrapping) { return wrapping ? 256 : 2048; }

  void SelectAll();
  bool AllSelected() const { return FAllSelected; }
  // Copies the selection (the whole text) to the clipboard; nothing when
  // nothing is selected.
  void Copy() const;

  // The number of the first segment on screen.
  qsizetype FirstShownSegment() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void changeEvent(QEvent* event) override;

 private:
  // Sets the scroll bars' ranges and steps for the text, the font and the
  // size: the vertical one ends where the last segment stands at the bottom.
  void UpdateScrollBars();
  // How the segments' lines are laid out: wrapped at the view's width or not.
  QTextOption LayoutOption() const;
  // The height of segment `index` laid out at the view's width.
  qreal SegmentHeight(qsizetype index) const;
  // The first segment on screen when the view shows the end of the text:
  // the last screenful fills the view from its top.
  qsizetype LastTopSegment() const;

  QString FText;                                   // shared with whoever gave it; never changed here
  std::shared_ptr<const TTextSegments> FSegments;  // never null
  bool FWrapping = true;
  bool FAllSelected = false;
};

}  // namespace Quorvane
