#include "WindowEndWatch.h"

#include <QCoreApplication>
#include <cstdint>

namespace Quorvane {

namespace {

// The head of an X11 DestroyNotify event as xcb hands it over (the X
// protocol's layout): type 17, the window that was destroyed at byte 8.
struct TXcbDestroyNotify {
  uint8_t ResponseType;
  uint8_t Pad;
  uint16_t Sequence;
  uint32_t Event;
  uint32_t Window;
};
constexpr uint8_t kXcbDestroyNotify = 17;

}  // namespace

TWindowEndWatch::TWindowEndWatch(QWidget* window) : FWindow(window) {
  if (window->testAttribute(Qt::WA_WState_Created)) FNativeWindow = window->winId();
  connect(window, &QObject::destroyed, this, [this] {
    if (QCoreApplication::closingDown()) return;
    End();
  });
  QCoreApplication::instance()->installNativeEventFilter(this);
}

TWindowEndWatch::~TWindowEndWatch() {
  if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool TWindowEndWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (FNativeWindow == 0 || eventType != "xcb_generic_event_t" || message == nullptr) return false;
  const auto* event = static_cast<const TXcbDestroyNotify*>(message);
  if ((event->ResponseType & 0x7F) == kXcbDestroyNotify && event->Window == FNativeWindow) End();
  return false;
}

void TWindowEndWatch::End() {
  if (FGone) return;
  FGone = true;
  QCoreApplication::exit(0);
}

}  // namespace Quorvane
