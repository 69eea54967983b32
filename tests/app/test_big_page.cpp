// A page of about 12 MB from a local web server: the window answers all
// through the fetch and the link command, shows the page read-only as it
// came and lists its links as the command over the whole text does; and
// "退出" ends the work at once, whichever step it is in. (The figures for a
// 200 MB page come from bench/gui_bigpage_bench.)

#include <QDir>
#include <QFile>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <iostream>
#include <thread>

#include "GuiTestSupport.h"
#include "app/Memo.h"
#include "app/QtText.h"
#include "app/WindowJob.h"
#include "core/links/LinkCommand.h"
#include "support/LocalServer.h"

namespace QuorvaneTest {
namespace {

using namespace std::chrono_literals;
using Quorvane::TWorkStep;

#ifdef QUORVANE_SANITIZED
constexpr int kSlowdown = 4;
#else
constexpr int kSlowdown = 1;
#endif

// The sample pages, one after the other, until the text holds 12 MB.
const std::string& BigPage() {
  static const std::string page = [] {
    std::string round;
    const QDir corpus(QStringLiteral(QUORVANE_CORPUS_DIR));
    for (const QString& name : corpus.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name)) {
      QFile file(corpus.filePath(name));
      if (file.open(QIODevice::ReadOnly)) round += file.readAll().toStdString();
    }
    std::string text;
    while (text.size() < 12'000'000) text += round;
    return text;
  }();
  return page;
}

class TBigPageTest : public TFormTest {
 protected:
  void SetUp() override {
    TFormTest::SetUp();
    FServer.Routes().Get("/", [](const httplib::Request&, httplib::Response& response) {
      const std::string& page = BigPage();
      response.set_content_provider(page.size(), "text/html; charset=utf-8",
                                    [&page](size_t offset, size_t length, httplib::DataSink& sink) {
                                      return sink.write(page.data() + offset,
                                                        std::min<size_t>(length, 1 << 20));
                                    });
    });
    FServer.Start();
    FForm->EditUrl->setText(QString::fromStdString(FServer.Url("/")));
  }

  TLocalServer FServer;
};

// A timer on the window's thread ticks every millisecond; the longest gap
// between two ticks is the longest the window did not answer.
TEST_F(TBigPageTest, WindowAnswersAllThroughAndShowsAndListsThePageAsItIs) {
  double longestMs = 0;
  auto last = std::chrono::steady_clock::now();
  QTimer ticks;
  ticks.setTimerType(Qt::PreciseTimer);
  QObject::connect(&ticks, &QTimer::timeout, [&] {
    const auto now = std::chrono::steady_clock::now();
    longestMs = std::max(longestMs, std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
  });
  ticks.start(1);

  ClickFetchAndWait();
  ASSERT_EQ(FForm->StatusText(), "...");
  EXPECT_TRUE(FForm->Memo1->ShowsLongText());
  ClickAndWait(FForm->Button6);
  ticks.stop();  // the checks below take the window's thread themselves

  const QString page = QString::fromUtf8(BigPage()) + QStringLiteral("\r\n");
  EXPECT_EQ(FForm->Memo1->Text(), page);
  const std::vector<std::u16string> links =
      Quorvane::ExtractLinks(Quorvane::TLinkKind::Page, Quorvane::ToU16View(page),
                             Quorvane::ToU16View(FForm->EditUrl->text()))
          .TakeLines();
  QString expected;
  for (const std::u16string& link : links) expected += Quorvane::ToQString(link) + QStringLiteral("\r\n");
  EXPECT_EQ(FForm->Memo2->Text(), expected);
  EXPECT_EQ(FForm->StatusText(), QStringLiteral("数量%1").arg(links.size()));
  EXPECT_TRUE(FDialogs.Boxes().empty());
  std::cout << "longest the window did not answer: " << longestMs << " ms\n";
  EXPECT_LT(longestMs, 2000.0 * kSlowdown);  // generous: the machine may be busy; the bench has the figure
}

// For each step: the work is held at the step's start until the test lets
// it go, "退出" is pressed a moment later, in the middle of the step; the
// window closes at once and the work's thread has ended (not been let go).
TEST_F(TBigPageTest, ExitInEveryStepEndsTheWorkAtOnce) {
  const QString page = QString::fromUtf8(BigPage()) + QStringLiteral("\r\n");
  for (TWorkStep step : {TWorkStep::Download, TWorkStep::Decode, TWorkStep::PrepareSource, TWorkStep::Parse,
                         TWorkStep::List, TWorkStep::PrepareLinks}) {
    SCOPED_TRACE(static_cast<int>(step));
    std::atomic<bool> reached = false;
    std::atomic<bool> release = false;
    FForm->WorkObserver = [&](TWorkStep now) {
      if (now != step || reached.exchange(true)) return;
      for (int waited = 0; !release && waited < 20000; ++waited) std::this_thread::sleep_for(1ms);
    };
    FForm->show();
    const bool linkStep = step >= TWorkStep::Parse;
    if (linkStep) FForm->Memo1->SetText(page);
    QTest::mouseClick(linkStep ? FForm->Button6 : FForm->Button3, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reached.load(); }, 60000)) << "the step never came";
    release = true;
    std::this_thread::sleep_for(20ms);
    const auto start = std::chrono::steady_clock::now();
    QTest::mouseClick(FForm->Button1, Qt::LeftButton);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(FForm->isVisible());
    EXPECT_LT(ms, 1000.0 * kSlowdown) << "from 退出 to the window closed";
#ifndef QUORVANE_SANITIZED  // under the sanitizers a step may take longer than the wait
    EXPECT_FALSE(Quorvane::TWindowJob::AnyLetGo()) << "the work did not stop within the wait";
#endif
    EXPECT_FALSE(FForm->Busy());
    QTest::qWait(50);  // a result still on its way would show now
    EXPECT_TRUE(FDialogs.Boxes().empty());
    FForm->WorkObserver = nullptr;
  }
}

}  // namespace
}  // namespace QuorvaneTest
