#pragma once
// TWindowEndWatch: the program ends when its main window is gone, however it
// went: closed (Qt ends the event loop itself), deleted by other code, or
// its native window destroyed from outside (another X client's
// XDestroyWindow, as `xdotool windowclose` does), which Qt does not notice by
// itself: the process would run on without a window, holding the
// single-instance guard. Either of the last two ends the event loop.

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace Quorvane {

class TWindowEndWatch : public QObject, public QAbstractNativeEventFilter {
  Q_OBJECT

 public:
  // Watches `window` (not owned) from now on; the window's native window, if
  // any, must exist already (it is shown).
  explicit TWindowEndWatch(QWidget* window);
  ~TWindowEndWatch() override;

  // Whether the window went by one of the two ways above.
  bool WindowGone() const { return FGone; }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  void End();

  QPointer<QWidget> FWindow;
  quintptr FNativeWindow = 0;  // the window's native id when it was shown
  bool FGone = false;
};

}  // namespace Quorvane
