// The fetch command "抓取" against a real web server on 127.0.0.1.

#include <QApplication>
#include <QMetaObject>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>

#include "GuiTestSupport.h"
#include "app/Memo.h"
#include "core/Settings.h"
#include "support/HostileServer.h"
#include "support/LocalServer.h"

namespace QuorvaneTest {
namespace {

using namespace std::chrono_literals;
using TKind = TRecordingDialogs::TKind;

// Counts the events of one type that reach a widget while it lives.
class TEventCounter : public QObject {
 public:
  TEventCounter(QObject* watched, QEvent::Type type, int& count) : FType(type), FCount(count) {
    watched->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == FType) ++FCount;
    return false;
  }

 private:
  QEvent::Type FType;
  int& FCount;
};

// What the window showed while the fetch was under way: read by a queued
// call, which runs when the command lets pending events through right after
// setting the status text, before the request.
struct TSeenDuringFetch {
  bool Seen = false;
  QString Status;
  QString Source;
};

class TFetchCommandTest : public TFormTest {
 protected:
  // Clicks "抓取", records what the window showed during the fetch and waits
  // for its end.
  TSeenDuringFetch ClickFetch() {
    TSeenDuringFetch seen;
    QMetaObject::invokeMethod(
        FForm.get(),
        [this, &seen] {
          seen.Seen = true;
          seen.Status = FForm->StatusText();
          seen.Source = FForm->Memo1->Text();
        },
        Qt::QueuedConnection);
    ClickFetchAndWait();
    return seen;
  }
};

TEST_F(TFetchCommandTest, BodyIsShownAsItCameFollowedByOneCrLf) {
  struct TRow {
    const char* Name;
    const char* Path;
    int Status;
    std::string Body;
  };
  const std::vector<TRow> rows = {
      {"page with CR LF breaks", "/crlf", 200, "<html>\r\n<a href=\"/x\">x</a>\r\n</html>"},
      {"page with LF breaks and a lone CR", "/lf", 200, "line1\nline2\n\nline4\rend"},
      {"a 404 page's body", "/missing", 404, "<h1>Not Found</h1>"},
      {"an empty body", "/empty", 200, ""},
      {"Chinese text in UTF-8", "/chinese", 200, "<p>\xe6\xba\x90\xe4\xbb\xa3\xe7\xa0\x81</p>"},
  };
  TLocalServer server;
  for (const TRow& row : rows) {
    server.Routes().Get(row.Path, [&row](const httplib::Request&, httplib::Response& response) {
      response.status = row.Status;
      response.set_content(row.Body, "text/html; charset=utf-8");
    });
  }
  server.Start();

  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    FDialogs.Clear();
    FForm->Memo1->SetText(QStringLiteral("typed by hand"));
    FForm->EditUrl->setText(QString::fromStdString(server.Url(row.Path)));
    const TSeenDuringFetch seen = ClickFetch();
    EXPECT_TRUE(FDialogs.Boxes().empty()) << FDialogs.Boxes()[0].Text.toStdString();
    EXPECT_TRUE(seen.Seen);
    EXPECT_EQ(seen.Status, "正在抓取请稍后...");
    EXPECT_EQ(seen.Source, QStringLiteral("typed by hand")) << "kept until the body comes";
    EXPECT_EQ(FForm->Memo1->Text(), QString::fromStdString(row.Body) + "\r\n");
    EXPECT_EQ(FForm->StatusText(), "...");
  }
}

// While a server holds back its answer (until the test lets it go, at most
// four seconds), the window answers: a timer fires, the About page can be
// opened and is painted. A second click on "抓取" (by mouse or queued) sends
// no second request, and a link button takes no click. Then the page comes
// as usual.
TEST_F(TFetchCommandTest, WindowAnswersDuringASlowFetchAndTakesNoSecondFetchOrLinkCommand) {
  std::atomic<bool> answer = false;
  THostileServer server([&answer](THostileConnection& c) {
    c.ReadRequest();
    for (int waited = 0; waited < 400 && !answer; ++waited)
      if (!c.Pause(10ms)) return;
    const std::string page = "<a href=x>a</a>";
    c.Send(ResponseHead(page.size()) + page);
    c.HoldUntilClosed();
  });
  FForm->EditUrl->setText(QString::fromStdString(server.Url("/")));
  FForm->Memo2->SetText(QStringLiteral("listed before"));
  QTest::mouseClick(FForm->Button3, Qt::LeftButton);
  EXPECT_EQ(FForm->StatusText(), "正在抓取请稍后...");
  EXPECT_EQ(FForm->Memo1->Text(), QString());

  bool fired = false;
  QTimer::singleShot(10, [&fired] { fired = true; });
  EXPECT_TRUE(QTest::qWaitFor([&fired] { return fired; }, 500)) << "a timer fires during the fetch";

  int paints = 0;
  TEventCounter painted(FForm->TabSheet2, QEvent::Paint, paints);
  QTest::mouseClick(FForm->PageControl1->tabBar(), Qt::LeftButton, {},
                    FForm->PageControl1->tabBar()->tabRect(1).center());
  EXPECT_EQ(FForm->PageControl1->currentIndex(), 1);
  EXPECT_TRUE(QTest::qWaitFor([&paints] { return paints > 0; }, 500)) << "the About page is painted";
  FForm->PageControl1->setCurrentIndex(0);

  QMetaObject::invokeMethod(FForm->Button3, &QPushButton::click, Qt::QueuedConnection);
  QTest::mouseClick(FForm->Button3, Qt::LeftButton);
  QTest::mouseDClick(FForm->Button3, Qt::LeftButton);
  for (QPushButton* button : {FForm->Button6, FForm->Button4, FForm->Button7, FForm->Button8})
    QTest::mouseClick(button, Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(FForm->Memo2->Text(), QStringLiteral("listed before"));
  EXPECT_EQ(FForm->StatusText(), "正在抓取请稍后...");
  EXPECT_TRUE(fired && FForm->Memo1->Text().isEmpty()) << "all of this happened during the fetch";
  answer = true;

  EXPECT_TRUE(QTest::qWaitFor([this] { return FForm->Button3->isEnabled(); }, 10000));
  EXPECT_EQ(FForm->Memo1->Text(), QStringLiteral("<a href=x>a</a>\r\n"));
  EXPECT_EQ(FForm->StatusText(), "...");
  EXPECT_EQ(server.Connections(), 1);
  EXPECT_TRUE(FDialogs.Boxes().empty());
  for (QPushButton* button : {FForm->Button6, FForm->Button4, FForm->Button7, FForm->Button8})
    EXPECT_TRUE(button->isEnabled());
}

// "退出" or the title bar's close button, pressed while a server holds back
// the rest of its page, ends the fetch at once: the connection closes, no
// box is shown, and the window's next fetch works.
TEST_F(TFetchCommandTest, ClosingTheWindowEndsTheFetchAtOnce) {
  struct TRow {
    const char* Name;
    std::function<void(Quorvane::TForm1&)> Close;
  };
  const std::vector<TRow> rows = {
      {"退出", [](Quorvane::TForm1& form) { QTest::mouseClick(form.Button1, Qt::LeftButton); }},
      {"the title bar's close button", [](Quorvane::TForm1& form) { form.close(); }},
  };
  TLocalServer good;
  good.Routes().Get("/", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("<p>page</p>", "text/html");
  });
  good.Start();
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    std::atomic<bool> peerClosed = false;
    THostileServer trickle([&peerClosed](THostileConnection& c) {
      c.ReadRequest();
      c.Send(ResponseHead(100) + "<p>");
      c.HoldUntilClosed();
      peerClosed = true;
    });
    FForm->show();
    FDialogs.Clear();
    FForm->EditUrl->setText(QString::fromStdString(trickle.Url("/")));
    QTest::mouseClick(FForm->Button3, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&trickle] { return trickle.Connections() == 1; }, 10000));
    QTest::qWait(200);  // the response has begun
    const auto start = std::chrono::steady_clock::now();
    row.Close(*FForm);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1000ms);
    EXPECT_FALSE(FForm->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&peerClosed] { return bool(peerClosed); }, 1000)) << "the connection closed";
    QTest::qWait(50);  // an outcome still on its way would show now
    EXPECT_TRUE(FDialogs.Boxes().empty());
    EXPECT_TRUE(FForm->Button3->isEnabled());

    FForm->show();
    FForm->EditUrl->setText(QString::fromStdString(good.Url("/")));
    ClickFetchAndWait();
    EXPECT_EQ(FForm->Memo1->Text(), QStringLiteral("<p>page</p>\r\n"));
  }
}

// A failed fetch loses nothing: the source box keeps what was typed there,
// and the status says the fetch failed (the error box says why).
TEST_F(TFetchCommandTest, FailedFetchShowsTheClientsMessageAndKeepsTheSourceBox) {
  FForm->Memo1->SetText(QStringLiteral("typed\nby hand"));
  FForm->EditUrl->setText(QStringLiteral("http://127.0.0.1:%1/").arg(ClosedPort()));
  ClickFetch();
  ASSERT_EQ(FDialogs.Boxes().size(), 1u);
  EXPECT_EQ(FDialogs.Boxes()[0].Kind, TKind::Error);
  const QString text = FDialogs.Boxes()[0].Text;
  ASSERT_FALSE(text.isEmpty());
  // The client's message, ending in "." or in a character that needs none.
  EXPECT_TRUE(text.back() == u'.' || text.back().unicode() <= 46) << text.toStdString();
  EXPECT_EQ(FForm->Memo1->Text(), QStringLiteral("typed\nby hand"));
  EXPECT_EQ(FForm->StatusText(), "抓取失败");
}

// Escape stops a fetch that a trickling server would hold for as long as it
// trickles, wherever the focus is: at once the buttons take clicks, the
// status says the fetch was stopped, the connection closes, the source box
// keeps its text and no box is shown; nothing of the stopped fetch comes
// later, and the next fetch works. Escape with no fetch running changes
// nothing.
TEST_F(TFetchCommandTest, EscapeStopsARunningFetch) {
  TLocalServer good;
  good.Routes().Get("/", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("<p>page</p>", "text/html");
  });
  good.Start();
  struct TRow {
    const char* Name;
    std::function<QWidget*(Quorvane::TForm1&)> Focus;
  };
  const std::vector<TRow> rows = {
      {"in the address box", [](Quorvane::TForm1& form) -> QWidget* { return form.EditUrl; }},
      {"in the source box", [](Quorvane::TForm1& form) -> QWidget* { return form.Memo1; }},
      {"on the link box", [](Quorvane::TForm1& form) -> QWidget* { return form.Memo2; }},
      {"on a button", [](Quorvane::TForm1& form) -> QWidget* { return form.Button9; }},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    std::atomic<bool> peerClosed = false;
    THostileServer trickle([&peerClosed](THostileConnection& c) {
      c.ReadRequest();
      c.Send(ResponseHead(100));
      for (int i = 0; i < 100; ++i)
        if (!c.PauseWhileOpen(4s) || !c.Send("x")) break;
      peerClosed = true;
    });
    FDialogs.Clear();
    FForm->Memo1->SetText(QStringLiteral("typed by hand"));
    FForm->EditUrl->setText(QString::fromStdString(trickle.Url("/")));
    QTest::mouseClick(FForm->Button3, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&trickle] { return trickle.Connections() == 1; }, 10000));
    QTest::qWait(200);  // the response has begun
    ASSERT_TRUE(FForm->Busy());
    QWidget* focus = row.Focus(*FForm);
    focus->setFocus();
    const auto start = std::chrono::steady_clock::now();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1000ms);
    EXPECT_FALSE(FForm->Busy());
    EXPECT_EQ(FForm->StatusText(), "已停止抓取");
    for (QPushButton* button :
         {FForm->Button3, FForm->Button6, FForm->Button4, FForm->Button7, FForm->Button8})
      EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&peerClosed] { return bool(peerClosed); }, 5000)) << "the connection closed";
    QTest::qWait(50);  // an outcome still on its way would show now
    EXPECT_TRUE(FDialogs.Boxes().empty());
    EXPECT_EQ(FForm->Memo1->Text(), QStringLiteral("typed by hand"));
    EXPECT_EQ(FForm->StatusText(), "已停止抓取");

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);  // no fetch runs
    EXPECT_EQ(FForm->StatusText(), "已停止抓取");
    EXPECT_EQ(FForm->Memo1->Text(), QStringLiteral("typed by hand"));
    FForm->EditUrl->setText(QString::fromStdString(good.Url("/")));
    ClickFetchAndWait();
    EXPECT_EQ(FForm->Memo1->Text(), QStringLiteral("<p>page</p>\r\n"));
    EXPECT_EQ(FForm->StatusText(), "...");
  }
}

// While a long page comes, what the source box holds stays until the page
// has come, with one exception: a long page shown there (read-only, as a
// fetch brought it) gives way as soon as the new page has grown long too,
// so that two such pages never take memory at once.
TEST_F(TFetchCommandTest, ALongPageInTheSourceBoxGivesWayToTheNextLongPage) {
  const std::string page = std::string(5u << 20, 'p');
  struct TRow {
    const char* Name;
    QString Before;
    bool GivesWay;
  };
  const TRow rows[] = {
      {"text typed by hand stays", QStringLiteral("typed by hand"), false},
      {"a long page gives way", QString(3000000, u'y'), true},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    std::atomic<bool> release = false;
    THostileServer server([&](THostileConnection& c) {
      c.ReadRequest();
      if (!c.Send(ResponseHead(page.size()) + page.substr(0, 3u << 20))) return;
      while (!release)
        if (!c.Pause(10ms)) return;
      c.Send(page.substr(3u << 20));
      c.HoldUntilClosed();
    });
    FForm->Memo1->SetText(row.Before);
    ASSERT_EQ(FForm->Memo1->ShowsLongText(), row.GivesWay);
    FForm->EditUrl->setText(QString::fromStdString(server.Url("/")));
    QTest::mouseClick(FForm->Button3, Qt::LeftButton);
    if (row.GivesWay) {
      EXPECT_TRUE(QTest::qWaitFor([this] { return !FForm->Memo1->ShowsLongText(); }, 10000));
      EXPECT_EQ(FForm->Memo1->Text(), QString());
    } else {
      QTest::qWait(500);  // three megabytes of the page have come
      EXPECT_EQ(FForm->Memo1->Text(), row.Before);
    }
    EXPECT_TRUE(FForm->Busy()) << "the page has not come yet";
    release = true;
    EXPECT_TRUE(QTest::qWaitFor([this] { return !FForm->Busy(); }, 20000));
    EXPECT_TRUE(FForm->Memo1->Text() == QString::fromStdString(page) + QStringLiteral("\r\n"));
    EXPECT_TRUE(FDialogs.Boxes().empty());
  }
}

TEST_F(TFetchCommandTest, EmptyOrMalformedAddressGetsTheInformationBoxAndChangesNothing) {
  const QString invalid = QStringLiteral("请输入正确的URL链接. 如: ") +
                          QString::fromUtf16(Quorvane::Settings::kExampleAddress) + QStringLiteral(" ");
  struct TRow {
    const char* Name;
    QString Address;
    QString Message;
  } rows[] = {
      {"empty", QString(), QStringLiteral("空空如也")},
      {"a single blank is not empty", QStringLiteral(" "), invalid},
      {"scheme in capitals", QStringLiteral("HTTP://h.com"), invalid},
      {"leading blank", QStringLiteral(" http://h.com"), invalid},
      {"two characters after the scheme", QStringLiteral("http://ab"), invalid},
      {"another scheme", QStringLiteral("ftp://h.com/"), invalid},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    FDialogs.Clear();
    FForm->Memo1->SetText(QStringLiteral("typed\nby hand"));
    FForm->EditUrl->setText(row.Address);
    QTest::mouseClick(FForm->Button3, Qt::LeftButton);
    ASSERT_EQ(FDialogs.Boxes().size(), 1u);
    EXPECT_EQ(FDialogs.Boxes()[0].Kind, TKind::Information);
    EXPECT_EQ(FDialogs.Boxes()[0].Text, row.Message);
    EXPECT_EQ(FForm->Memo1->Text(), QStringLiteral("typed\nby hand"));
    EXPECT_TRUE(FForm->StatusText().isEmpty());
  }
}

}  // namespace
}  // namespace QuorvaneTest
