// The fetch command "抓取" against servers that misbehave on purpose (raw
// sockets on 127.0.0.1). Each fetch ends with the error box showing the
// reason or with the body in the source box, and the window then answers
// the next command: a fetch from a sound server works.

#include <chrono>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "app/Memo.h"
#include "support/HostileServer.h"
#include "support/LocalServer.h"

namespace QuorvaneTest {
namespace {

using namespace std::chrono_literals;
using TKind = TRecordingDialogs::TKind;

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
    ClickFetchAndWait();
  }

  // The fetch of `address` showed exactly one error box, with `message`,
  // said so in the status and left the source box as it was.
  void ExpectError(const std::string& address, const QString& message) {
    Fetch(address);
    ASSERT_EQ(FDialogs.Boxes().size(), 1u);
    EXPECT_EQ(FDialogs.Boxes()[0].Kind, TKind::Error);
    EXPECT_EQ(FDialogs.Boxes()[0].Text, message);
    EXPECT_EQ(FForm->Memo1->Text(), QStringLiteral("typed by hand"));
    EXPECT_EQ(FForm->StatusText(), "抓取失败");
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

// Each broken server's message, in the error box by its rule (a final ".").
TEST_F(THostileFetchTest, BrokenResponsesShowTheirReason) {
  for (const TBrokenServerCase& row : BrokenServerCases()) {
    SCOPED_TRACE(row.Name);
    THostileServer server(row.Script);
    ExpectError(server.Url("/loop"), Quorvane::ErrorBoxText(QString::fromStdString(row.Message)));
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
    c.Send(ResponseHead(10) + "12345");
    if (c.Pause(6s)) c.Send("67890");
    c.HoldUntilClosed();
  });
  ExpectError(server.Url("/"), "Operation timed out: no data received for 5000 ms.");
  ExpectTheNextFetchWorks();
}

TEST_F(THostileFetchTest, TrickleOfAByteEveryFourSecondsIsShown) {
  THostileServer server([](THostileConnection& c) {
    c.ReadRequest();
    c.Send(ResponseHead(3));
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
// tested at that size in tests/core/fetch.)
TEST_F(THostileFetchTest, LargePageIsShownWhole) {
  constexpr size_t kSize = size_t{20} << 20;
  const std::string line = "<p><a href=\"/x\">a line of the page</a></p>\r\n";
  std::string piece;
  while (piece.size() < (1u << 20)) piece += line;
  piece.resize(1u << 20);
  THostileServer server(RepeatedPage(piece, kSize));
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
