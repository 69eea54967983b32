// The window with a page of about 200 MB, served by a local web server,
// offscreen. Three parts, each its own run of this program:
//
//   gui_bigpage_bench split [MB]   where the time goes, step by step, outside
//                                  the window: decoding the body, filling a
//                                  QPlainTextEdit with it, parsing, listing the
//                                  page links, filling a QPlainTextEdit with them
//   gui_bigpage_bench window [MB]  the window itself: "抓取", then "获取网址链接";
//                                  a timer on the window's thread ticks every
//                                  millisecond, and the longest gap between two
//                                  ticks is how long the window did not answer;
//                                  the peak memory of the process (VmHWM)
//   gui_bigpage_bench exit [MB]    "退出" pressed at moments through the fetch
//                                  and the listing: how long until the process
//                                  has ended (each moment in a process of its own)
//   gui_bigpage_bench repeat [MB] [N]  "抓取" N times (default 6) in one window:
//                                  the process's memory after each fetch, its
//                                  peak (VmHWM) so far and that peak as a
//                                  multiple of the body, which should stay
//                                  below 2.5 and not grow from fetch to fetch
//
// MB defaults to 200. The page is the sample pages (tests/data/pages)
// repeated. The web server runs in a child process, so that the window's
// process holds nothing but what the window holds.

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Memo.h"
#include "app/QtText.h"
#include "app/Unit1.h"
#include "app/UserDialogs.h"
#include "core/links/LinkCommand.h"
#include "core/platform/FileRead.h"
#include "core/platform/MemoryReuse.h"
#include "core/text/Charset.h"
#include "htmlparser/HtmlTree.h"
#include "support/LocalServer.h"

namespace {

using TClock = std::chrono::steady_clock;

class TSilentDialogs final : public Quorvane::IUserDialogs {
 public:
  void ShowInformation(const QString& message) override {
    std::fprintf(stderr, "info: %s\n", qPrintable(message));
  }
  void ShowError(const QString& message) override {
    std::fprintf(stderr, "error: %s\n", qPrintable(message));
  }
};

// The sample pages in name order, repeated until the text holds `bytes` bytes.
std::string BigPage(size_t bytes) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(QUORVANE_CORPUS_DIR))
    if (entry.path().extension() == ".html") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::string round;
  for (const auto& file : files) round += Quorvane::ReadAllBytes(file.string());
  std::string page;
  page.reserve(bytes + round.size());
  while (page.size() < bytes) page += round;
  return page;
}

long StatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field) + 1);
  return 0;
}

double MsSince(TClock::time_point start) {
  return std::chrono::duration<double, std::milli>(TClock::now() - start).count();
}

// A web server in a child process serving the big page at "/" (UTF-8); the
// child ends with this process. Answers the port; `pageBytes` becomes the
// page's size.
int StartServerProcess(size_t bytes, size_t* pageBytes = nullptr) {
  int fds[2];
  if (::pipe(fds) != 0) std::abort();
  const pid_t child = ::fork();
  if (child == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ::close(fds[0]);
    const std::string page = BigPage(bytes);
    QuorvaneTest::TLocalServer server;
    server.Routes().Get("/", [&page](const httplib::Request&, httplib::Response& response) {
      response.set_content_provider(page.size(), "text/html; charset=utf-8",
                                    [&page](size_t offset, size_t length, httplib::DataSink& sink) {
                                      return sink.write(page.data() + offset,
                                                        std::min<size_t>(length, 1 << 20));
                                    });
    });
    server.Start();
    const int port = server.Port();
    const size_t size = page.size();
    if (::write(fds[1], &port, sizeof port) != sizeof port) std::_Exit(1);
    if (::write(fds[1], &size, sizeof size) != sizeof size) std::_Exit(1);
    for (;;) ::pause();
  }
  ::close(fds[1]);
  int port = 0;
  size_t size = 0;
  if (::read(fds[0], &port, sizeof port) != sizeof port) std::abort();
  if (::read(fds[0], &size, sizeof size) != sizeof size) std::abort();
  if (pageBytes != nullptr) *pageBytes = size;
  ::close(fds[0]);
  return port;
}

// Ticks every millisecond on the window's thread and keeps the longest gap.
class TTickWatch {
 public:
  TTickWatch() {
    FTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      const auto now = TClock::now();
      const double gap = std::chrono::duration<double, std::milli>(now - FLast).count();
      if (gap > FLongest) {
        FLongest = gap;
        FLongestEnd = now;
      }
      FLast = now;
    });
  }
  void Start() {
    FLast = TClock::now();
    FTimer.start(1);
  }
  double LongestMs() const { return FLongest; }
  TClock::time_point LongestEnd() const { return FLongestEnd; }
  void Reset() {
    FLongest = 0;
    FLast = TClock::now();
  }

 private:
  QTimer FTimer;
  TClock::time_point FLast;
  double FLongest = 0;
  TClock::time_point FLongestEnd;
};

// Waits, answering events, until `done` holds.
template <class TDone>
bool WaitUntil(TDone done, int timeoutMs = 600000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

int Split(size_t bytes) {
  Quorvane::KeepFreedMemoryForReuse();
  int argc = 1;
  char name[] = "gui_bigpage_bench";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  const std::string body = BigPage(bytes);
  std::printf("page: %.1f MB\n", body.size() / 1e6);

  auto start = TClock::now();
  std::u16string decoded = Quorvane::DecodeBody(body, std::string("utf-8"));
  std::printf("decode (DecodeBody, UTF-8):                  %6.0f ms\n", MsSince(start));
  start = TClock::now();
  QString text = Quorvane::ToQString(decoded);
  std::printf("copy into a QString:                         %6.0f ms\n", MsSince(start));
  decoded = {};

  {
    QPlainTextEdit box;
    box.resize(823, 89);
    box.show();
    start = TClock::now();
    box.setPlainText(text);
    std::printf("fill a QPlainTextEdit (setPlainText):        %6.0f ms\n", MsSince(start));
    start = TClock::now();
    QCoreApplication::processEvents();
    std::printf("  then its first paint:                      %6.0f ms (%d lines)\n", MsSince(start),
                box.document()->blockCount());
    start = TClock::now();
    const QString back = box.document()->toRawText();
    std::printf("  read it back (toRawText):                  %6.0f ms\n", MsSince(start));
    std::printf("  memory of the process now:                 %6ld MB\n", StatusKb("VmRSS:") / 1024);
    start = TClock::now();
  }
  std::printf("  free it:                                   %6.0f ms\n", MsSince(start));

  start = TClock::now();
  auto document = HtmlTree::ParseHtml(Quorvane::ToU16View(text));
  std::printf("parse (ParseHtml):                           %6.0f ms\n", MsSince(start));
  start = TClock::now();
  document = nullptr;
  std::printf("free the tree:                               %6.0f ms\n", MsSince(start));
  start = TClock::now();
  Quorvane::TLinkList list = Quorvane::ExtractLinks(Quorvane::TLinkKind::Page, Quorvane::ToU16View(text),
                                                    u"http://www.example.com/");
  std::printf("the page link command (ExtractLinks):        %6.0f ms (%zu links)\n", MsSince(start),
              list.Count());
  QStringList lines;
  for (const std::u16string& line : list.TakeLines()) lines.append(Quorvane::ToQString(line));
  QPlainTextEdit links;
  links.resize(823, 220);
  links.show();
  start = TClock::now();
  links.setPlainText(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
  QCoreApplication::processEvents();
  std::printf("fill the link box (setPlainText and paint):  %6.0f ms\n", MsSince(start));
  std::printf("peak memory: %ld MB\n", StatusKb("VmHWM:") / 1024);
  return 0;
}

int Window(size_t bytes) {
  size_t pageBytes = 0;
  const int port = StartServerProcess(bytes, &pageBytes);
  Quorvane::KeepFreedMemoryForReuse();
  int argc = 1;
  char name[] = "gui_bigpage_bench";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  TSilentDialogs dialogs;
  auto* form = new Quorvane::TForm1(dialogs);
  form->show();
  QApplication::processEvents();
  std::printf("memory at start: %ld MiB\n", StatusKb("VmRSS:") / 1024);
  form->EditUrl->setText(QStringLiteral("http://127.0.0.1:%1/").arg(port));

  TTickWatch watch;
  watch.Start();
  const auto begin = TClock::now();
  QTest::mouseClick(form->Button3, Qt::LeftButton);
  if (!WaitUntil([&] { return form->Button3->isEnabled() && form->StatusText() == QStringLiteral("..."); })) {
    std::printf("the fetch did not end\n");
    return 1;
  }
  const double fetchMs = MsSince(begin);
  std::printf("fetch: page shown after %.0f ms; longest gap between ticks %.0f ms (ending at +%.0f ms)\n",
              fetchMs, watch.LongestMs(),
              std::chrono::duration<double, std::milli>(watch.LongestEnd() - begin).count());
  std::printf("memory after the fetch: %ld MiB (peak %ld MiB)\n", StatusKb("VmRSS:") / 1024,
              StatusKb("VmHWM:") / 1024);

  // Idle for a moment: what the shown page costs the window by itself.
  WaitUntil([] { return false; }, 500);
  watch.Reset();
  const auto listStart = TClock::now();
  QTest::mouseClick(form->Button6, Qt::LeftButton);
  if (!WaitUntil([&] { return form->StatusText().startsWith(QStringLiteral("数量")); })) {
    std::printf("the listing did not end\n");
    return 1;
  }
  WaitUntil([] { return false; }, 200);  // the link box painted
  std::printf("list: %s after %.0f ms; longest gap between ticks %.0f ms\n", qPrintable(form->StatusText()),
              MsSince(listStart), watch.LongestMs());
  std::printf(
      "memory after the listing: %ld MiB; peak of the whole run %ld MiB (%.2f x the body of %.1f MB)\n",
      StatusKb("VmRSS:") / 1024, StatusKb("VmHWM:") / 1024,
      StatusKb("VmHWM:") * 1024.0 / static_cast<double>(pageBytes), pageBytes / 1e6);
  delete form;
  return 0;
}

int Repeat(size_t bytes, int times) {
  size_t pageBytes = 0;
  const int port = StartServerProcess(bytes, &pageBytes);
  Quorvane::KeepFreedMemoryForReuse();
  int argc = 1;
  char name[] = "gui_bigpage_bench";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  TSilentDialogs dialogs;
  auto* form = new Quorvane::TForm1(dialogs);
  form->show();
  QApplication::processEvents();
  std::printf("page: %.1f MB; memory at start: %ld MiB\n", pageBytes / 1e6, StatusKb("VmRSS:") / 1024);
  form->EditUrl->setText(QStringLiteral("http://127.0.0.1:%1/").arg(port));
  double worst = 0;
  for (int i = 1; i <= times; ++i) {
    const auto begin = TClock::now();
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    if (!WaitUntil(
            [&] { return form->Button3->isEnabled() && form->StatusText() == QStringLiteral("..."); })) {
      std::printf("the fetch did not end\n");
      return 1;
    }
    WaitUntil([] { return false; }, 300);  // a long text let go is freed off the window's thread
    const double peak = StatusKb("VmHWM:") * 1024.0 / static_cast<double>(pageBytes);
    worst = std::max(worst, peak);
    std::printf("fetch %d: %5.0f ms; memory %5ld MiB, peak so far %5ld MiB = %.2f x the body\n", i,
                MsSince(begin), StatusKb("VmRSS:") / 1024, StatusKb("VmHWM:") / 1024, peak);
    std::fflush(stdout);
  }
  std::printf("peak: %.2f x the body of %.1f MB over %d fetches\n", worst, pageBytes / 1e6, times);
  delete form;
  return 0;
}

// One moment of the exit part, in a process of its own: fetch (and, with
// `afterFetch`, list), press "退出" `atMs` after the click that started the
// step, and print the moment it was meant to be pressed (steady clock, ns).
// The process then ends as the window program does.
int ExitChild(int port, bool list, int atMs) {
  Quorvane::KeepFreedMemoryForReuse();
  int argc = 1;
  char name[] = "gui_bigpage_bench";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  TSilentDialogs dialogs;
  {
    Quorvane::TForm1 form(dialogs);
    form.show();
    QApplication::processEvents();
    form.EditUrl->setText(QStringLiteral("http://127.0.0.1:%1/").arg(port));
    auto pressExitAt = [&form](TClock::time_point when) {
      std::printf("%lld\n", static_cast<long long>(when.time_since_epoch().count()));
      std::fflush(stdout);
      const long long wait =
          std::chrono::duration_cast<std::chrono::milliseconds>(when - TClock::now()).count();
      QTimer::singleShot(static_cast<int>(std::max(0LL, wait)), Qt::PreciseTimer, &form,
                         [&form] { QTest::mouseClick(form.Button1, Qt::LeftButton); });
    };
    const auto fetchClick = TClock::now();
    if (!list) pressExitAt(fetchClick + std::chrono::milliseconds(atMs));
    QTest::mouseClick(form.Button3, Qt::LeftButton);
    if (list) {
      if (!WaitUntil([&] { return form.Button3->isEnabled() && form.StatusText() == QStringLiteral("..."); }))
        return 1;
      pressExitAt(TClock::now() + std::chrono::milliseconds(atMs));
      QTest::mouseClick(form.Button6, Qt::LeftButton);
    }
    QApplication::exec();
  }
  Quorvane::FinalizeUnit1();
  return 0;
}

int Exit(size_t bytes, const char* self) {
  const int port = StartServerProcess(bytes);
  struct TMoment {
    bool List;
    int AtMs;
  };
  const std::vector<TMoment> moments = {{false, 300},  {false, 1000}, {false, 2000}, {false, 3000},
                                        {false, 4500}, {false, 6000}, {false, 8000}, {true, 100},
                                        {true, 500},   {true, 1000},  {true, 2000},  {true, 3000}};
  double longest = 0;
  for (const TMoment& moment : moments) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QString::fromLocal8Bit(self),
                {QStringLiteral("exit-child"), QString::number(port), QString::number(moment.List ? 1 : 0),
                 QString::number(moment.AtMs)});
    if (!child.waitForStarted(60000)) return 1;
    QByteArray line;
    while (!line.contains('\n') && child.waitForReadyRead(120000)) line += child.readAllStandardOutput();
    if (!child.waitForFinished(600000)) return 1;
    const auto ended = TClock::now();
    const TClock::time_point pressed{TClock::duration(line.trimmed().toLongLong())};
    const double ms = std::chrono::duration<double, std::milli>(ended - pressed).count();
    longest = std::max(longest, ms);
    std::printf("退出 at +%5d ms of the %s: the process ended %6.0f ms later (exit code %d)\n", moment.AtMs,
                moment.List ? "listing" : "fetch   ", ms, child.exitCode());
    std::fflush(stdout);
  }
  std::printf("longest: %.0f ms\n", longest);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const std::string part = argc > 1 ? argv[1] : "window";
  if (part == "exit-child" && argc == 5)
    return ExitChild(std::atoi(argv[2]), std::atoi(argv[3]) != 0, std::atoi(argv[4]));
  const size_t bytes = static_cast<size_t>(argc > 2 ? std::atof(argv[2]) : 200) * 1000000;
  if (part == "split") return Split(bytes);
  if (part == "window") return Window(bytes);
  if (part == "exit") return Exit(bytes, argv[0]);
  if (part == "repeat") return Repeat(bytes, argc > 3 ? std::atoi(argv[3]) : 6);
  std::fprintf(stderr, "usage: gui_bigpage_bench split|window|exit|repeat [MB] [N]\n");
  return 2;
}
