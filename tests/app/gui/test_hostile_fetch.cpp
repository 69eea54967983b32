// The fetch command "抓取" against servers that misbehave on purpose (raw
// sockets on 127.0.0.1). Each fetch ends with the error box showing the
// reason or with the body in the source box, and the window then answers
// the next command: a fetch from a sound server works.

#include <chrono>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "Memo.h"
#include "support/HostileServer.h"
#include "support/LocalServer.h"

namespace QuorvaneTest {
namespace {

using namespace std::chrono_literals;
using TKind = TRecordingDialogs::TKind;

std::string Head(size_t contentLength, std::string_view extra = "") {
  return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(contentLength) +
         "\r\n" + std::string(extra) + "\r\n";
}

// A window and a sound server beside the hostile one.
class THostileFetchTest : public TFormTest {
 protected:
  void SetUp() override {
    TFormTest::SetUp();
    FGood.Routes().Get("/", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("<p>sound page</p>", "text/html");
    });
    FGood.Start();
  }

  // Types `address` and clicks "抓取".
  void Fetch(const std::string& address) {
    FDialogs.Clear();
    FForm->Memo1->SetText(QStringLiteral("typed by hand"));
    FForm->EditUrl->setText(QString::fromStdString(address));
    QTest::mouseClick(FForm->Button3, Qt::LeftButton);
  }

  // The fetch of `address` showed exactly one error box, with `message`,
  // and left the source box empty.
  void ExpectError(const std::string& address, const QString& message) {
    Fetch(address);
    ASSERT_EQ(FDialogs.Boxes().size(), 1u);
    EXPECT_EQ(FDialogs.Boxes()[0].Kind, TKind::Error);
    EXPECT_EQ(FDialogs.Boxes()[0].Text, message);
    EXPECT_EQ(FForm->Memo1->Text(), QString());
    EXPECT_EQ(FForm->StatusText(), "正在抓取请稍后...");
  }

  // The window answers the next command: a sound fetch fills the source box.
  void ExpectTheNextFetchWorks() {
    Fetch(FGood.Url("/"));
    EXPECT_TRUE(FDialogs.Boxes().empty());
    EXPECT_EQ(FForm->Memo1->Text(), QStringLiteral("<p>sound page</p>\r\n"));
    EXPECT_EQ(FForm->StatusText(), "...");
  }

  TLocalServer FGood;
};

TEST_F(THostileFetchTest, BrokenResponsesShowTheirReason) {
  struct TRow {
    const char* Name;
    THostileServer::TScript Script;
    QString Message;
  };
  // "<p>packed</p>" packed by gzip, cut after its first 20 bytes.
  const std::string cutGzip(
      "\x1F\x8B\x08\x00\x00\x00\x00\x00\x02\x03\xB3\x29\xB0\x2B\x48\x4C\xCE\x4E\x4D\xB1", 20);
  const std::vector<TRow> rows = {
      {"redirects in a loop",
       [](THostileConnection& c) {
         while (!c.ReadRequest().empty())
           if (!c.Send("HTTP/1.1 302 Found\r\nLocation: /loop\r\nContent-Length: 0\r\n\r\n")) return;
       },
       "Number of redirects hit maximum amount: Maximum (2) redirects followed."},
      {"a redirect to a file: address",
       [](THostileConnection& c) {
         c.ReadRequest();
         c.Send("HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\n\r\n");
         c.HoldUntilClosed();
       },
       "Unsupported protocol: Protocol \"file\" not supported or disabled in libcurl."},
      {"a broken gzip body",
       [&cutGzip](THostileConnection& c) {
         c.ReadRequest();
         c.Send(Head(cutGzip.size(), "Content-Encoding: gzip\r\n") + cutGzip);
         c.HoldUntilClosed();
       },
       "Unrecognized or bad HTTP Content or Transfer-Encoding: the gzip body is cut short."},
      {"an unknown charset",
       [](THostileConnection& c) {
         c.ReadRequest();
         c.Send(
             "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=x-martian\r\nContent-Length: 2\r\n\r\nhi");
         c.HoldUntilClosed();
       },
       "Unknown charset: x-martian."},
      {"a header line of 1 MB",
       [](THostileConnection& c) {
         c.ReadRequest();
         c.Send("HTTP/1.1 200 OK\r\nX-Big: " + std::string(1 << 20, 'a') + "\r\nContent-Length: 2\r\n\r\nok");
         c.HoldUntilClosed();
       },
       "Response header too large: a header line is longer than 100 KB."},
      {"connection reset halfway through the body",
       [](THostileConnection& c) {
         c.ReadRequest();
         c.Send(Head(100) + std::string(10, 'x'));
         c.Pause(100ms);
         c.Reset();
       },
       "Failure when receiving data from the peer: Recv failure: Connection reset by peer."},
      {"a body announced larger than a fetch takes",
       [](THostileConnection& c) {
         c.ReadRequest();
         c.Send(Head(size_t{1} << 30));
         c.HoldUntilClosed();
       },
       "Maximum file size exceeded: the page is larger than 256 MB."},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    THostileServer server(row.Script);
    ExpectError(server.Url("/loop"), row.Message);
    ExpectTheNextFetchWorks();
  }
}

TEST_F(THostileFetchTest, ServerThatNeverAnswersEndsInFiveSeconds) {
  THostileServer server([](THostileConnection& c) {
    c.ReadRequest();
    c.HoldUntilClosed();
  });
  ExpectError(server.Url("/"), "Operation timed out: no data received for 5000 ms.");
  ExpectTheNextFetchWorks();
}

TEST_F(THostileFetchTest, SilenceInTheMiddleOfTheBodyEndsInFiveSeconds) {
  THostileServer server([](THostileConnection& c) {
    c.ReadRequest();
    c.Send(Head(10) + "12345");
    if (c.Pause(6s)) c.Send("67890");
    c.HoldUntilClosed();
  });
  ExpectError(server.Url("/"), "Operation timed out: no data received for 5000 ms.");
  ExpectTheNextFetchWorks();
}

TEST_F(THostileFetchTest, TrickleOfAByteEveryFourSecondsIsShown) {
  THostileServer server([](THostileConnection& c) {
    c.ReadRequest();
    c.Send(Head(3));
    for (const char* byte : {"a", "b", "c"})
      if (!c.Pause(4s) || !c.Send(byte)) return;
    c.HoldUntilClosed();
  });
  Fetch(server.Url("/"));
  EXPECT_TRUE(FDialogs.Boxes().empty());
  EXPECT_EQ(FForm->Memo1->Text(), QStringLiteral("abc\r\n"));
  EXPECT_EQ(FForm->StatusText(), "...");
  ExpectTheNextFetchWorks();
}

// A 20 MB page is shown whole. (A 200 MB one works the same way, in about
// 45 seconds and 2.4 GB here, most of it in the text box; the fetch alone is
// tested at that size in tests/app/core.)
TEST_F(THostileFetchTest, LargePageIsShownWhole) {
  constexpr size_t kSize = size_t{20} << 20;
  const std::string line = "<p><a href=\"/x\">a line of the page</a></p>\r\n";
  std::string piece;
  while (piece.size() < (1u << 20)) piece += line;
  piece.resize(1u << 20);
  THostileServer server([&piece](THostileConnection& c) {
    c.ReadRequest();
    if (!c.Send(Head(kSize))) return;
    for (size_t sent = 0; sent < kSize; sent += piece.size())
      if (!c.Send(piece)) return;
    c.HoldUntilClosed();
  });
  Fetch(server.Url("/"));
  EXPECT_TRUE(FDialogs.Boxes().empty());
  const QString text = FForm->Memo1->Text();
  ASSERT_EQ(text.size(), kSize + 2);
  EXPECT_EQ(text.left(1000), QString::fromStdString(piece.substr(0, 1000)));
  EXPECT_TRUE(text.endsWith(QString::fromStdString(piece.substr(piece.size() - 100)) + "\r\n"));
  EXPECT_EQ(FForm->StatusText(), "...");
  ExpectTheNextFetchWorks();
}

}  // namespace
}  // namespace QuorvaneTest
