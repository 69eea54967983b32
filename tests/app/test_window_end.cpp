// When the main window is gone, the program ends: deleted by other code, or
// its native window destroyed by another X client (as `xdotool windowclose`
// does), which Qt does not notice by itself.

#include <dlfcn.h>
#include <sys/stat.h>

#include <QAbstractEventDispatcher>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <thread>

#include "GuiTestSupport.h"
#include "app/WindowEndWatch.h"
#include "core/platform/SingleInstance.h"

#if __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
#define QUORVANE_HAVE_XCB_HEADERS 1
#endif

namespace QuorvaneTest {
namespace {

// Runs the event loop as the program does, with `act` run from it, until
// something ends the loop; answers the loop's exit code (1 after 10 s).
int RunLoop(const std::function<void()>& act) {
  QTimer::singleShot(0, act);
  QTimer::singleShot(10000, [] { QCoreApplication::exit(1); });
  return QApplication::exec();
}

TEST(TWindowEndWatchTest, DeletingTheWindowEndsTheEventLoop) {
  TRecordingDialogs dialogs;
  auto* form = new Quorvane::TForm1(dialogs);
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  Quorvane::TWindowEndWatch watch(form);
  EXPECT_EQ(RunLoop([form] { delete form; }), 0);
  EXPECT_TRUE(watch.WindowGone());
}

TEST(TWindowEndWatchTest, TheNativeWindowDestroyedFromOutsideEndsTheEventLoop) {
  TRecordingDialogs dialogs;
  Quorvane::TForm1 form(dialogs);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  Quorvane::TWindowEndWatch watch(&form);
  // X11's DestroyNotify as xcb hands it over: type 17, the window at byte 8.
  auto destroyNotify = [](uint32_t window) {
    std::array<uint8_t, 32> event{};
    event[0] = 17;
    std::memcpy(event.data() + 8, &window, sizeof window);
    return event;
  };
  auto deliver = [](std::array<uint8_t, 32> event) {
    qintptr result = 0;
    QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", event.data(), &result);
  };
  // Another window's end, or another event of that window, changes nothing.
  deliver(destroyNotify(static_cast<uint32_t>(form.winId()) + 1));
  auto other = destroyNotify(static_cast<uint32_t>(form.winId()));
  other[0] = 18;  // UnmapNotify
  deliver(other);
  EXPECT_FALSE(watch.WindowGone());
  EXPECT_EQ(RunLoop([&] { deliver(destroyNotify(static_cast<uint32_t>(form.winId()))); }), 0);
  EXPECT_TRUE(watch.WindowGone());
}

#ifdef QUORVANE_HAVE_XCB_HEADERS

// The few xcb calls the test makes, loaded from libxcb (Qt's xcb platform
// brings it); the test links nothing of X11.
struct TXcb {
  void* Library = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
  template <class T>
  T Find(const char* name) const {
    return Library ? reinterpret_cast<T>(dlsym(Library, name)) : nullptr;
  }
  decltype(&xcb_connect) Connect = Find<decltype(&xcb_connect)>("xcb_connect");
  decltype(&xcb_connection_has_error) HasError =
      Find<decltype(&xcb_connection_has_error)>("xcb_connection_has_error");
  decltype(&xcb_get_setup) GetSetup = Find<decltype(&xcb_get_setup)>("xcb_get_setup");
  decltype(&xcb_setup_roots_iterator) Roots =
      Find<decltype(&xcb_setup_roots_iterator)>("xcb_setup_roots_iterator");
  decltype(&xcb_query_tree) QueryTree = Find<decltype(&xcb_query_tree)>("xcb_query_tree");
  decltype(&xcb_query_tree_reply) QueryTreeReply =
      Find<decltype(&xcb_query_tree_reply)>("xcb_query_tree_reply");
  decltype(&xcb_query_tree_children) Children =
      Find<decltype(&xcb_query_tree_children)>("xcb_query_tree_children");
  decltype(&xcb_query_tree_children_length) ChildCount =
      Find<decltype(&xcb_query_tree_children_length)>("xcb_query_tree_children_length");
  decltype(&xcb_get_window_attributes) GetAttributes =
      Find<decltype(&xcb_get_window_attributes)>("xcb_get_window_attributes");
  decltype(&xcb_get_window_attributes_reply) GetAttributesReply =
      Find<decltype(&xcb_get_window_attributes_reply)>("xcb_get_window_attributes_reply");
  decltype(&xcb_destroy_window) DestroyWindow = Find<decltype(&xcb_destroy_window)>("xcb_destroy_window");
  decltype(&xcb_flush) Flush = Find<decltype(&xcb_flush)>("xcb_flush");
  decltype(&xcb_disconnect) Disconnect = Find<decltype(&xcb_disconnect)>("xcb_disconnect");
  bool Loaded() const { return DestroyWindow != nullptr && Disconnect != nullptr; }
};

// The window program on a real X server (Xvfb, no window manager); its main
// window destroyed by another client: the program ends with exit code 0 and
// leaves the single-instance guard free.
TEST(TWindowEndWatchTest, ProgramEndsWhenAnotherXClientDestroysItsWindow) {
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  TXcb xcb;
  if (xvfb.isEmpty() || !xcb.Loaded()) GTEST_SKIP() << "needs Xvfb and libxcb";
  const int display = 70 + static_cast<int>(::getpid() % 200);
  QProcess server;
  server.start(xvfb, {QStringLiteral(":%1").arg(display), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                      QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x1024x24")});
  ASSERT_TRUE(server.waitForStarted(10000));
  struct TEnd {
    QProcess& Process;
    ~TEnd() {
      Process.kill();
      Process.waitForFinished(10000);
    }
  } endServer{server};
  const QByteArray name = QStringLiteral(":%1").arg(display).toLatin1();
  xcb_connection_t* connection = nullptr;
  for (const QDeadlineTimer deadline(20000); !deadline.hasExpired();
       std::this_thread::sleep_for(std::chrono::milliseconds(50))) {
    connection = xcb.Connect(name.constData(), nullptr);
    if (!xcb.HasError(connection)) break;
    xcb.Disconnect(connection);
    connection = nullptr;
  }
  ASSERT_NE(connection, nullptr) << "Xvfb did not start";
  struct TDisconnect {
    TXcb& Xcb;
    xcb_connection_t* Connection;
    ~TDisconnect() { Xcb.Disconnect(Connection); }
  } disconnect{xcb, connection};
  const xcb_window_t root = xcb.Roots(xcb.GetSetup(connection)).data->root;

  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "xcb");
  environment.insert("DISPLAY", QString::fromLatin1(name));
  environment.insert("XDG_RUNTIME_DIR", folder.path());
  QProcess program;
  program.setProcessEnvironment(environment);
  program.start(QStringLiteral(QUORVANE_APP), {});
  ASSERT_TRUE(program.waitForStarted(60000));
  struct TEndProgram {
    QProcess& Process;
    ~TEndProgram() {
      if (Process.state() == QProcess::NotRunning) return;
      Process.kill();
      Process.waitForFinished(10000);
    }
  } endProgram{program};

  // The program's window: the one top-level window shown.
  xcb_window_t window = 0;
  for (const QDeadlineTimer deadline(60000); window == 0 && !deadline.hasExpired();
       std::this_thread::sleep_for(std::chrono::milliseconds(50))) {
    xcb_query_tree_reply_t* tree = xcb.QueryTreeReply(connection, xcb.QueryTree(connection, root), nullptr);
    if (tree == nullptr) continue;
    const xcb_window_t* children = xcb.Children(tree);
    for (int i = 0; i < xcb.ChildCount(tree) && window == 0; ++i) {
      xcb_get_window_attributes_reply_t* attributes =
          xcb.GetAttributesReply(connection, xcb.GetAttributes(connection, children[i]), nullptr);
      if (attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE) window = children[i];
      std::free(attributes);
    }
    std::free(tree);
  }
  ASSERT_NE(window, 0u) << "the program showed no window";
  ASSERT_EQ(program.state(), QProcess::Running);

  xcb.DestroyWindow(connection, window);
  xcb.Flush(connection);
  ASSERT_TRUE(program.waitForFinished(30000)) << "the program runs on without its window";
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
#ifndef QUORVANE_SANITIZED  // the leak scan may report the X libraries' own caches
  EXPECT_EQ(program.exitCode(), 0);
#endif
  TScopedEnvironment runtime("XDG_RUNTIME_DIR", folder.path());
  EXPECT_TRUE(Quorvane::ClaimSingleInstance(u"Quorvane")) << "the guard is still held";
}

#endif

}  // namespace
}  // namespace QuorvaneTest
