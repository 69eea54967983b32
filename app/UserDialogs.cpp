#include "UserDialogs.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QScreen>
#include <QShowEvent>

#include "QtText.h"
#include "htmlparser/HtmlError.h"

namespace Quorvane {

int MinimumWidthFor(const QString& caption, const QFontMetrics& metrics) {
  constexpr int kTitleBarRoom = 160;  // the window's icon and three title-bar buttons
  return qMax(240, metrics.horizontalAdvance(caption) + kTitleBarRoom);
}

namespace {

// A message box that places itself in the centre of its screen once its size
// is known (QMessageBox sizes itself in its own showEvent).
class TCentredMessageBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    const QScreen* screen = parentWidget() != nullptr ? parentWidget()->screen() : this->screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    QRect frame(QPoint(0, 0), frameGeometry().size());
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());  // a window's position is its frame's
  }
};

void ShowBox(QMessageBox::Icon icon, const QString& message) {
  TCentredMessageBox box(icon, QCoreApplication::applicationName(), message, QMessageBox::Ok,
                         QApplication::activeWindow());
  box.setWindowModality(Qt::ApplicationModal);
  // At least as wide as the caption with the title bar's icon and buttons
  // beside it: a short message ("空空如也") would leave the window manager
  // room for a lone "." of the caption. QMessageBox takes its width from its
  // layout, so a spacer below the rest holds it open.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    const int width = MinimumWidthFor(box.windowTitle(), box.fontMetrics());
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
  }
  box.exec();
}

}  // namespace

void TMessageBoxDialogs::ShowInformation(const QString& message) { ShowBox(QMessageBox::NoIcon, message); }

void TMessageBoxDialogs::ShowError(const QString& message) { ShowBox(QMessageBox::Critical, message); }

// 1. Rethrow the error to read its message and the inner error it wraps.
// 2. Remember the message when it is not empty; go on with the inner error.
// 3. The last message remembered is the innermost non-empty one.
QString ErrorMessageOf(std::exception_ptr error) noexcept {
  try {
    QString innermost;
    while (error) {
      std::exception_ptr inner;
      QString message;
      try {
        std::rethrow_exception(error);
      } catch (const std::exception& e) {
        if (const auto* parserError = dynamic_cast<const HtmlTree::Exception*>(&e)) {
          message = ToQString(parserError->Message());
        } else {
          message = QString::fromUtf8(e.what());
        }
        if (const auto* nested = dynamic_cast<const std::nested_exception*>(&e)) inner = nested->nested_ptr();
      } catch (const std::nested_exception& nested) {
        inner = nested.nested_ptr();
      } catch (...) {
        message = QStringLiteral("未知错误");
      }
      if (!message.isEmpty()) innermost = message;
      error = inner;
    }
    return innermost;
  } catch (...) {
    return QString();  // out of memory while reading the message
  }
}

QString ErrorBoxText(const QString& message) {
  if (message.isEmpty() || message.back().unicode() <= 46) return message;
  return message + u'.';
}

}  // namespace Quorvane
