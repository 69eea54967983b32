#pragma once
// TMemo: the multi-line edit box of the window (the source box and the link
// box). It keeps every line break as it came.
//
// Qt's text document turns CR LF, LF, CR and U+2029 alike into paragraph
// breaks, and its plain-text view writes each one as LF. A fetched page must
// reach the copy buttons and the link commands exactly as the server sent it,
// so the box keeps the kind of every break, in order, beside the document, and
// writes each back in Text() and in copies. A break the user types or pastes
// is CR LF, the platform's line break of the tool; the breaks the user leaves
// alone keep their kinds (one that an undo brings back returns as CR LF). The
// characters between breaks are kept raw (no-break spaces stay no-break
// spaces, unlike QPlainTextEdit::toPlainText()).
//
// A text longer than kLongTextUnits (or of more than kLongTextLines lines)
// would take the edit box seconds to take in and several times its size in
// memory: the box shows it read-only instead, in a TTextView laid over it,
// which holds the text as it is. Such a text is cut into its rows with
// Prepare, on any thread, and handed over with SetPrepared in no time; the
// box is editable again once it holds a shorter text (clear, SetText).
//
// Tab and Shift+Tab move the focus to the next or previous control, as in
// every edit box of a window; Ctrl+Tab types a tab where SetTypesTabOnCtrlTab
// says so.

#include <QList>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <atomic>
#include <memory>
#include <optional>

#include "TextSegments.h"

namespace Quorvane {

class TTextView;

// A text made ready for a box: the text, and for a long one its rows.
struct TPreparedText {
  QString Text;
  std::shared_ptr<const TTextSegments> Segments;  // set exactly for a long text
};

class TMemo : public QPlainTextEdit {
  Q_OBJECT

 public:
  // Up to these sizes a text goes into the edit box: filling it takes the
  // window's thread some tens of milliseconds at most.
  static constexpr qsizetype kLongTextUnits = qsizetype{1} << 20;
  static constexpr qsizetype kLongTextLines = 20000;

  explicit TMemo(QWidget* parent = nullptr);

  // Whether `text` is long: shown read-only (see above).
  static bool IsLong(QStringView text);
  // `text` made ready for a box that wraps long lines or not; for a long
  // text this cuts it into rows, the slow part, on the calling thread (any
  // thread). Answers nothing when `cancel` is set meanwhile.
  static std::optional<TPreparedText> Prepare(QString text, bool wrapping,
                                              const std::atomic<bool>* cancel = nullptr);
  // Replaces the whole text by a prepared one; for a long text this takes
  // no time. (Prepared for another wrapping, the rows are cut again here.)
  void SetPrepared(TPreparedText prepared);
  // Whether the box shows a long text, read-only.
  bool ShowsLongText() const;
  // Empties the box (also of a long text); it is editable again.
  // QPlainTextEdit::clear is not virtual: callers use the box as a TMemo.
  void clear();
  // Whether Ctrl+Tab types a tab (default: no, it goes on to the window).
  void SetTypesTabOnCtrlTab(bool types) { FTypesTabOnCtrlTab = types; }

  // The box's whole text, each line break as it came.
  QString Text() const;
  // Replaces the whole text; every line break in `text` is kept.
  void SetText(const QString& text);
  // The long text's view, while one is shown; else nullptr.
  TTextView* LongTextView() const;
  // Replaces the whole text by `lines`, each followed by CR LF, in one go.
  void SetLines(const QStringList& lines);
  // Selects the whole text and copies it to the clipboard; the text stays
  // selected. An empty box empties the clipboard, so that nothing copied
  // before is pasted in its place.
  void CopyAll();

 signals:
  // A long text the box let go of, for the owner to free where freeing it
  // costs the window's thread nothing; dropped here when nothing takes it.
  void LongTextReleased(QString text);

 protected:
  // Copies (Ctrl+C, the copy buttons, the X11 selection) carry the exact text.
  QMimeData* createMimeDataFromSelection() const override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The text between document positions `from` and `to` (from <= to), breaks as they came.
  QString TextBetween(int from, int to) const;
  // Keeps FBreaks in step with an edit of the document.
  void NoteChange(int position, int removed, int added);
  // Shows `prepared`, a long text, in the view over the box.
  void ShowLongText(TPreparedText prepared);
  // Back to the edit box, handing the long text on (LongTextReleased).
  void LeaveLongText();
  // `raw`, a stretch of the document's raw text, with each block separator
  // in it written as its break; the first separator is break `firstBreak`.
  QString WithBreaks(QStringView raw, qsizetype firstBreak) const;

  // The kind of each line break, in order: one fewer than the document's blocks.
  QList<quint8> FBreaks;
  TTextView* FLongView = nullptr;  // owned by the box (Qt's parent chain); made when first needed
  bool FTypesTabOnCtrlTab = false;
};

}  // namespace Quorvane
