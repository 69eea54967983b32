// The window program itself, shown on Qt's VNC platform and driven as a
// person would: a few messages of the VNC protocol move the mouse, click and
// type. Only loopback is used: the program's screen, and a web server that
// never finishes its answer.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdint>
#include <iostream>
#include <string>
#include <thread>

#include "GuiTestSupport.h"
#include "support/HostileServer.h"
#include "support/LocalServer.h"

namespace QuorvaneTest {
namespace {

using namespace std::chrono_literals;

// How long the program may take from the click on "退出" to its end: at once,
// as a person sees it; under the sanitizers the process's end adds their own
// work (the leak scan of the whole heap).
#ifdef QUORVANE_SANITIZED
constexpr qint64 kExitWithinMs = 3000;
#else
constexpr qint64 kExitWithinMs = 1000;
#endif

// The screen the program is shown on, at 96 dots per inch (the window's
// design resolution: no scaling); the window is centred on it.
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr double kMillimetresPerPixel = 25.4 / 96;

// A VNC client with no picture: it connects to the program's VNC server and
// sends pointer and key events. Owns its socket.
class TVncClient {
 public:
  ~TVncClient() {
    if (FSocket >= 0) ::close(FSocket);
  }

  // Connects to 127.0.0.1:`port`, trying again while the program starts, and
  // shakes hands (protocol 3.3, no security, a shared session). False when
  // that fails within `timeoutMs`.
  bool Connect(int port, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
      FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      address.sin_port = htons(static_cast<uint16_t>(port));
      if (::connect(FSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) break;
      ::close(FSocket);
      FSocket = -1;
      std::this_thread::sleep_for(20ms);
    }
    if (FSocket < 0) return false;
    std::string version = Receive(12);
    if (version.rfind("RFB 003.", 0) != 0 || !Send("RFB 003.003\n")) return false;
    const std::string security = Receive(4);
    if (security != std::string("\0\0\0\1", 4) || !Send(std::string(1, '\1'))) return false;
    const std::string init = Receive(24);  // size, pixel format, name length
    if (init.size() != 24) return false;
    const uint32_t nameLength =
        (uint8_t(init[20]) << 24) | (uint8_t(init[21]) << 16) | (uint8_t(init[22]) << 8) | uint8_t(init[23]);
    return Receive(nameLength).size() == nameLength;
  }

  void Click(QPoint at) {
    Pointer(at, 0);
    Pointer(at, 1);
    Pointer(at, 0);
  }

  void DoubleClick(QPoint at) {
    Click(at);
    Click(at);
  }

  // Types `text` (printable ASCII: each character is its own key symbol).
  void Type(const std::string& text) {
    for (const char c : text) {
      Key(static_cast<uint8_t>(c), true);
      Key(static_cast<uint8_t>(c), false);
    }
  }

 private:
  void Pointer(QPoint at, uint8_t buttons) {
    Send({'\5', static_cast<char>(buttons), static_cast<char>(at.x() >> 8), static_cast<char>(at.x() & 0xFF),
          static_cast<char>(at.y() >> 8), static_cast<char>(at.y() & 0xFF)});
    std::this_thread::sleep_for(20ms);
  }

  void Key(uint32_t symbol, bool down) {
    Send({'\4', static_cast<char>(down), '\0', '\0', static_cast<char>(symbol >> 24),
          static_cast<char>((symbol >> 16) & 0xFF), static_cast<char>((symbol >> 8) & 0xFF),
          static_cast<char>(symbol & 0xFF)});
    std::this_thread::sleep_for(5ms);
  }

  bool Send(const std::string& bytes) {
    return ::send(FSocket, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }

  // Exactly `size` bytes, or fewer when the server stops sending for 10 s.
  std::string Receive(size_t size) {
    std::string bytes;
    while (bytes.size() < size) {
      pollfd ready{FSocket, POLLIN, 0};
      if (::poll(&ready, 1, 10000) <= 0) break;
      char buffer[256];
      const ssize_t got = ::recv(FSocket, buffer, std::min(sizeof buffer, size - bytes.size()), 0);
      if (got <= 0) break;
      bytes.append(buffer, static_cast<size_t>(got));
    }
    return bytes;
  }

  int FSocket = -1;
};

// Where the controls the test uses lie on the program's screen: the window is
// laid out as the one this test program makes, centred on the screen, with no
// frame.
struct TPlaces {
  QPoint EditUrl;
  QPoint Button3;
  QPoint Button1;
};

TPlaces PlacesOnScreen() {
  TRecordingDialogs dialogs;
  Quorvane::TForm1 form(dialogs);
  form.show();  // lays out the pages
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
  const QPoint origin((kScreenWidth - form.width()) / 2, (kScreenHeight - form.height()) / 2);
  auto place = [&](QWidget* control) { return origin + control->mapTo(&form, control->rect().center()); };
  return {place(form.EditUrl), place(form.Button3), place(form.Button1)};
}

// "退出" pressed while the page is still coming ends the program at once,
// with exit code 0: the fetch is cancelled, and the program waits for nothing.
// --help and --version answer on standard output and end the program: no
// window, no guard (a display is not even looked for).
TEST(TWindowProgramTest, HelpAndVersionAnswerWithoutAWindow) {
  for (const auto& [option, start] :
       {std::pair{"--version", "quorvane 1."}, std::pair{"--help", "usage: quorvane"},
        std::pair{"-h", "usage: quorvane"}}) {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.insert("QT_QPA_PLATFORM", "no-such-platform");
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(QUORVANE_APP), {QString::fromLatin1(option)});
    ASSERT_TRUE(program.waitForFinished(10000)) << option;
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << option;
    EXPECT_EQ(program.exitCode(), 0) << option;
    EXPECT_TRUE(program.readAllStandardOutput().startsWith(start)) << option;
    EXPECT_TRUE(program.readAllStandardError().isEmpty()) << option;
  }
}

TEST(TWindowProgramTest, ExitDuringAFetchEndsTheProgramAtOnce) {
  THostileServer server([](THostileConnection& c) {
    c.ReadRequest();
    c.Send(ResponseHead(100) + "<p>");
    c.HoldUntilClosed();
  });

  QTemporaryDir folder;  // the single-instance guard's folder
  ASSERT_TRUE(folder.isValid());
  const int vncPort = ClosedPort();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", QStringLiteral("vnc:size=%1x%2:mmsize=%3x%4:port=%5")
                                            .arg(kScreenWidth)
                                            .arg(kScreenHeight)
                                            .arg(qRound(kScreenWidth * kMillimetresPerPixel))
                                            .arg(qRound(kScreenHeight * kMillimetresPerPixel))
                                            .arg(vncPort));
  environment.insert("XDG_RUNTIME_DIR", folder.path());
  QProcess program;
  program.setProcessEnvironment(environment);
  program.start(QStringLiteral(QUORVANE_APP), {});
  ASSERT_TRUE(program.waitForStarted(60000));
  struct TEnd {
    QProcess& Program;
    ~TEnd() {
      if (Program.state() == QProcess::NotRunning) return;
      Program.kill();  // a failed test leaves no program behind
      Program.waitForFinished(60000);
    }
  } end{program};

  const TPlaces places = PlacesOnScreen();
  TVncClient vnc;
  ASSERT_TRUE(vnc.Connect(vncPort, 60000)) << "no VNC server";
  vnc.DoubleClick(places.EditUrl);  // empties the address box
  vnc.Type(server.Url("/"));
  vnc.Click(places.Button3);
  const QDeadlineTimer requested(60000);
  while (server.Connections() == 0 && !requested.hasExpired()) std::this_thread::sleep_for(10ms);
  ASSERT_EQ(server.Connections(), 1) << "the program did not fetch";
  std::this_thread::sleep_for(200ms);  // the answer has begun
  ASSERT_EQ(program.state(), QProcess::Running);

  QElapsedTimer exiting;
  exiting.start();
  vnc.Click(places.Button1);
  ASSERT_TRUE(program.waitForFinished(60000));
  const qint64 exitMs = exiting.elapsed();
  std::cout << "from the click on 退出 to the program's end: " << exitMs << " ms\n";
  EXPECT_LT(exitMs, kExitWithinMs);
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
}

}  // namespace
}  // namespace QuorvaneTest
