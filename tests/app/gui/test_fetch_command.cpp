// The fetch command "抓取" against a real web server on 127.0.0.1.

#include <QMetaObject>
#include <atomic>

#include "GuiTestSupport.h"
#include "Memo.h"
#include "Settings.h"
#include "support/LocalServer.h"

namespace QuorvaneTest {
namespace {

using TKind = TRecordingDialogs::TKind;

// What the window showed while the fetch was under way: read by a queued
// call, which runs when the command lets pending events through right after
// setting the status text, before the request.
struct TSeenDuringFetch {
  // Tells a queued call that never ran from one that read empty texts: Source is expected to be
  // empty, so its check alone would pass either way.
  bool Seen = false;
  QString Status;
  QString Source;
};

class TFetchCommandTest : public TFormTest {
 protected:
  // Clicks "抓取" and records what the window showed during the fetch.
  TSeenDuringFetch ClickFetch() {
    TSeenDuringFetch seen;
    // Posted ahead of the click, so that it is already waiting when the command lets events
    // through; called directly, it would read the window before the fetch had begun.
    QMetaObject::invokeMethod(
        FForm.get(),
        [this, &seen] {
          seen.Seen = true;
          seen.Status = FForm->StatusText();
          seen.Source = FForm->Memo1->Text();
        },
        Qt::QueuedConnection);
    QTest::mouseClick(FForm->Button3, Qt::LeftButton);
    return seen;
  }
};

// Neither the status code nor the kind of line break changes what is shown: the 404 row gets its
// body and no box, the /lf row keeps its lone CR and its LFs, and the empty body leaves just
// "\r\n".
TEST_F(TFetchCommandTest, BodyIsShownAsItCameFollowedByOneCrLf) {
  struct TRow {
    const char* Name;
    const char* Path;
    int Status;
    std::string Body;
  };
  // Declared before the server, so the rows outlive the handlers, which hold references to them.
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
    // With text already in the box, an empty Source during the fetch means that the command
    // cleared it, not that it was empty anyway.
    FForm->Memo1->SetText(QStringLiteral("typed by hand"));
    FForm->EditUrl->setText(QString::fromStdString(server.Url(row.Path)));
    const TSeenDuringFetch seen = ClickFetch();
    // The part after << is evaluated only when the check fails, so Boxes()[0] is not reached with
    // an empty list.
    EXPECT_TRUE(FDialogs.Boxes().empty()) << FDialogs.Boxes()[0].Text.toStdString();
    EXPECT_TRUE(seen.Seen);
    EXPECT_EQ(seen.Status, "正在抓取请稍后...");
    EXPECT_EQ(seen.Source, QString());
    EXPECT_EQ(FForm->Memo1->Text(), QString::fromStdString(row.Body) + "\r\n");
    EXPECT_EQ(FForm->StatusText(), "...");
  }
}

TEST_F(TFetchCommandTest, FetchStartedByQueuedInputDuringTheFirstLeavesThePageOnce) {
  // A second click waiting in the queue runs while the first fetch lets
  // pending events through; both fetch, and the box holds the page once.
  std::atomic<int> requests = 0;
  TLocalServer server;
  server.Routes().Get("/", [&requests](const httplib::Request&, httplib::Response& response) {
    ++requests;
    response.set_content("<p>page</p>", "text/html");
  });
  server.Start();
  FForm->EditUrl->setText(QString::fromStdString(server.Url("/")));
  // Stays in the queue until the click on the next line has started the first fetch, then runs
  // inside it.
  QMetaObject::invokeMethod(FForm->Button3, &QPushButton::click, Qt::QueuedConnection);
  QTest::mouseClick(FForm->Button3, Qt::LeftButton);
  // Two requests show that the second click was not dropped. Had each fetch appended its page, the
  // box would hold "<p>page</p>\r\n" twice.
  EXPECT_EQ(requests, 2);
  EXPECT_EQ(FForm->Memo1->Text(), QStringLiteral("<p>page</p>\r\n"));
  EXPECT_EQ(FForm->StatusText(), "...");
  EXPECT_TRUE(FDialogs.Boxes().empty());
}

TEST_F(TFetchCommandTest, FailedFetchShowsTheClientsMessageAndLeavesTheSourceBoxEmpty) {
  FForm->Memo1->SetText(QStringLiteral("typed by hand"));
  FForm->EditUrl->setText(QStringLiteral("http://127.0.0.1:%1/").arg(ClosedPort()));
  ClickFetch();
  ASSERT_EQ(FDialogs.Boxes().size(), 1u);
  EXPECT_EQ(FDialogs.Boxes()[0].Kind, TKind::Error);
  const QString text = FDialogs.Boxes()[0].Text;
  ASSERT_FALSE(text.isEmpty());
  // The client's message, ending in "." or in a character that needs none.
  EXPECT_TRUE(text.back() == u'.' || text.back().unicode() <= 46) << text.toStdString();
  // The box is cleared before the request, so a failure does not bring the typed text back; the
  // status likewise keeps the fetching text instead of turning to "...".
  EXPECT_EQ(FForm->Memo1->Text(), QString());
  EXPECT_EQ(FForm->StatusText(), "正在抓取请稍后...");
}

TEST_F(TFetchCommandTest, EmptyOrMalformedAddressGetsTheInformationBoxAndChangesNothing) {
  const QString invalid = QStringLiteral("请输入正确的URL链接. 如: ") +
                          QString::fromUtf16(Quorvane::Settings::kExampleAddress) + QStringLiteral(" ");
  // The address is judged as typed, without trimming: " " gets the format message, not the one for
  // an empty box, and a blank before the scheme is enough for a refusal.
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
    // The lone LF lets the check below catch a rewrite of the text, such as a change to CR LF, as
    // well as a clearing.
    FForm->Memo1->SetText(QStringLiteral("typed\nby hand"));
    FForm->EditUrl->setText(row.Address);
    QTest::mouseClick(FForm->Button3, Qt::LeftButton);
    ASSERT_EQ(FDialogs.Boxes().size(), 1u);
    EXPECT_EQ(FDialogs.Boxes()[0].Kind, TKind::Information);
    EXPECT_EQ(FDialogs.Boxes()[0].Text, row.Message);
    EXPECT_EQ(FForm->Memo1->Text(), QStringLiteral("typed\nby hand"));
    // The rows share one window, so a status text set by an earlier row would still show here: a
    // refusal has to come before the fetching text is set.
    EXPECT_TRUE(FForm->StatusText().isEmpty());
  }
}

}  // namespace
}  // namespace QuorvaneTest
