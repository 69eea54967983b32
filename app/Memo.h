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

#include <QList>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace Quorvane {

class TMemo : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit TMemo(QWidget* parent = nullptr);

  // The box's whole text, each line break as it came.
  QString Text() const;
  // Replaces the whole text; every line break in `text` is kept.
  void SetText(const QString& text);
  // Replaces the whole text by `lines`, each followed by CR LF, in one go.
  void SetLines(const QStringList& lines);
  // Selects the whole text and copies it to the clipboard; the text stays
  // selected. An empty box empties the clipboard, so that nothing copied
  // before is pasted in its place.
  void CopyAll();

 protected:
  // Copies (Ctrl+C, the copy buttons, the X11 selection) carry the exact text.
  QMimeData* createMimeDataFromSelection() const override;

 private:
  // The text between document positions `from` and `to` (from <= to), breaks as they came.
  QString TextBetween(int from, int to) const;
  // Keeps FBreaks in step with an edit of the document.
  void NoteChange(int position, int removed, int added);
  // `raw`, a stretch of the document's raw text, with each block separator
  // in it written as its break; the first separator is break `firstBreak`.
  QString WithBreaks(QStringView raw, qsizetype firstBreak) const;

  // The kind of each line break, in order: one fewer than the document's blocks.
  QList<quint8> FBreaks;
};

}  // namespace Quorvane
