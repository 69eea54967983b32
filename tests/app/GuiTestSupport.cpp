// The window tests' main(): a QApplication on the offscreen platform, looking
// as the program does at start (the "Luna" style, the application title).

#include "GuiTestSupport.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "app/LunaStyle.h"

namespace QuorvaneTest {

TUrlRecorder::TUrlRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "Open"); }

TUrlRecorder::~TUrlRecorder() { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); }

}  // namespace QuorvaneTest

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Listing the tests (as the build does) needs no window system.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

  // The offscreen platform with one 1920 x 1080 screen at 96 dpi, the
  // window's design resolution. Its configuration is read once, at start.
  const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
  QTemporaryDir configFolder;
  if ((platform.isEmpty() || platform == QLatin1String("offscreen")) && configFolder.isValid()) {
    const QString configFile = configFolder.filePath(QStringLiteral("offscreen.json"));
    QFile file(configFile);
    if (file.open(QIODevice::WriteOnly)) {
      file.write(R"({"synchronousWindowSystemEvents": false, "windowFrameMargins": true,
                     "screens": [{"name": "Test", "x": 0, "y": 0, "width": 1920, "height": 1080,
                                  "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
      file.close();
      qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + configFile).toLocal8Bit());
    }
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // A test that closes its window must not end a later test's event loop.
  QApplication::setQuitOnLastWindowClosed(false);
  QuorvaneTest::TRecordingDialogs styleDialogs;
  if (!Quorvane::ApplyStyle(app, QStringLiteral("Luna"), styleDialogs)) {
    std::fprintf(stderr, "the style Luna is missing from the resources\n");
    return 1;
  }
  QCoreApplication::setApplicationName(QStringLiteral("Quorvane"));
  return RUN_ALL_TESTS();
}
