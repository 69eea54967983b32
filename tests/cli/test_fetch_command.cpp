// quorvane-cli fetch: the real program against a local server.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/CliRunner.h"
#include "support/HostileServer.h"
#include "support/LocalServer.h"

namespace {

using QuorvaneTest::RunCli;
using QuorvaneTest::TCliRun;

class FetchCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    FServer.Routes().Get("/gbk", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<p>\xC4\xE3\xBA\xC3</p>\r\n", "text/html; charset=gbk");
    });
    FServer.Routes().Get("/surrogate", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string("\x00\xD8x\x00", 4),
                      "text/plain; charset=utf-16le");  // a lone high surrogate, then "x"
    });
    FServer.Routes().Get(R"(/hop/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      const int n = std::stoi(req.matches[1]);
      if (n == 0) return res.set_content("arrived", "text/plain");
      res.set_redirect("/hop/" + std::to_string(n - 1));
    });
    FServer.Routes().Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.status = std::stoi(req.matches[1]);
      res.set_content("<a href=/error-page-link>error page</a>", "text/html");
    });
    FServer.Start();
  }

  QuorvaneTest::TLocalServer FServer;
};

TEST_F(FetchCommand, PrintsTheBodyAsUtf8WithNothingAdded) {
  const TCliRun run = RunCli({"fetch", FServer.Url("/gbk")});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Out, "<p>\xE4\xBD\xA0\xE5\xA5\xBD</p>\r\n");
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(RunCli({"fetch", FServer.Url("/surrogate")}).Out, "\xEF\xBF\xBDx")
      << "an unpaired surrogate in a UTF-16 body comes out as U+FFFD";
}

TEST_F(FetchCommand, FollowsTwoRedirectsAndNoMore) {
  EXPECT_EQ(RunCli({"fetch", FServer.Url("/hop/2")}).Out, "arrived");
  const TCliRun run = RunCli({"fetch", FServer.Url("/hop/3")});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err, "Number of redirects hit maximum amount: Maximum (2) redirects followed\n");
}

// Outside 2xx the body is an error page, not the page asked for: fetch fails
// with the status, as links does for a fetched input, so that
// "fetch | links" lists nothing of it; --allow-http-errors writes it.
TEST_F(FetchCommand, AStatusOutside2xxFailsUnlessAllowed) {
  struct TCase {
    int Status;
    bool Fails;
  };
  const std::string body = "<a href=/error-page-link>error page</a>";
  for (const TCase& c : {TCase{200, false}, TCase{203, false}, TCase{404, true}, TCase{410, true},
                         TCase{500, true}, TCase{503, true}}) {
    SCOPED_TRACE(c.Status);
    const std::string url = FServer.Url("/status/" + std::to_string(c.Status));
    const TCliRun run = RunCli({"fetch", url});
    EXPECT_EQ(run.ExitCode, c.Fails ? 1 : 0);
    EXPECT_EQ(run.Out, c.Fails ? "" : body);
    EXPECT_EQ(run.Err,
              c.Fails ? "HTTP status " + std::to_string(c.Status) + " (--allow-http-errors writes the body)\n"
                      : "");
    const TCliRun allowed = RunCli({"fetch", "--allow-http-errors", url});
    EXPECT_EQ(allowed.ExitCode, 0) << allowed.Err;
    EXPECT_EQ(allowed.Out, body);
  }
}

// A charset name is the server's text: its message shows it escaped, so it
// cannot write to the terminal or forge a line.
TEST(FetchCommandErrors, AnUnknownCharsetIsShownEscaped) {
  QuorvaneTest::THostileServer server([](QuorvaneTest::THostileConnection& c) {
    c.ReadRequest();
    c.Send(
        "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=x\x1B]0:owned\x07\x1B[2J y\r\n"
        "Content-Length: 2\r\n\r\nhi");
    c.HoldUntilClosed();
  });
  const TCliRun run = RunCli({"fetch", server.Url("/")});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err, "Unknown charset: x\\033]0:owned\\a\\033[2J\\ y\n");
}

TEST(FetchCommandErrors, AddressCheckUsesTheWindowsTexts) {
  struct TCase {
    const char* Shows;
    std::string Address;
    std::string Err;
  };
  const std::string invalid = "请输入正确的URL链接. 如: http://www.example.com \n";
  const TCase cases[] = {
      {"empty address", "", "空空如也\n"},
      {"a single blank is not empty", " ", invalid},
      {"scheme in capitals", "HTTP://www.example.com", invalid},
      {"two characters after the scheme", "http://ab", invalid},
  };
  for (const TCase& c : cases) {
    const TCliRun run = RunCli({"fetch", c.Address});
    EXPECT_EQ(run.ExitCode, 1) << c.Shows;
    EXPECT_EQ(run.Out, "") << c.Shows;
    EXPECT_EQ(run.Err, c.Err) << c.Shows;
  }
}

TEST(FetchCommandErrors, FailedFetchPrintsTheClientsMessage) {
  const std::string port = std::to_string(QuorvaneTest::ClosedPort());
  const TCliRun run = RunCli({"fetch", "http://127.0.0.1:" + port + "/"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err.rfind("Couldn't connect to server: Failed to connect to 127.0.0.1 port " + port, 0), 0u)
      << run.Err;
}

TEST(FetchCommandErrors, WrongUsage) {
  EXPECT_EQ(RunCli({"fetch"}).ExitCode, 2);
  EXPECT_EQ(RunCli({"fetch", "http://a.b.c", "extra"}).ExitCode, 2);
}

// --max-time: a server that trickles a byte a second is left after SECONDS,
// with a message that says bytes came; links takes the option too.
TEST(FetchCommandErrors, MaxTimeEndsASlowFetch) {
  QuorvaneTest::THostileServer server([](QuorvaneTest::THostileConnection& c) {
    c.ReadRequest();
    if (!c.Send(QuorvaneTest::ResponseHead(1000) + "<a href=/x>")) return;
    while (c.Send("x") && c.Pause(std::chrono::seconds(1))) {
    }
  });
  const TCliRun fetch = RunCli({"fetch", "--max-time", "1.5", server.Url("/")});
  EXPECT_EQ(fetch.ExitCode, 1);
  EXPECT_EQ(fetch.Out, "");
  EXPECT_TRUE(fetch.Err.starts_with("Operation timed out: the fetch did not end within 1.5 s; "))
      << fetch.Err;
  EXPECT_TRUE(fetch.Err.ends_with(" bytes arrived meanwhile\n")) << fetch.Err;
  const TCliRun links = RunCli({"links", "page", "--max-time=1", server.Url("/")});
  EXPECT_EQ(links.ExitCode, 1);
  EXPECT_TRUE(links.Err.starts_with("Operation timed out: the fetch did not end within 1 s; ")) << links.Err;
}

TEST(FetchCommandErrors, MaxTimeValues) {
  for (const char* wrong : {"x", "-1", "", "1.", ".5", "1.2345", "1e3", "1000001", "99999999"}) {
    for (const char* command : {"fetch", "links"}) {
      std::vector<std::string> args = {command, "--max-time", wrong, "http://127.0.0.1:9/"};
      if (std::string(command) == "links") args.insert(args.begin() + 1, "page");
      const TCliRun run = RunCli(args);
      EXPECT_EQ(run.ExitCode, 2) << command << " " << wrong;
      EXPECT_TRUE(run.Err.starts_with(
          std::string(command) +
          ": --max-time needs a number of seconds from 0 (no limit) to 1000000, not '" + wrong + "'\n"))
          << run.Err;
    }
  }
  // 0 is no limit; the help names the default.
  QuorvaneTest::THostileServer server(QuorvaneTest::RepeatedPage("ok", 2));
  const TCliRun none = RunCli({"fetch", "--max-time", "0", server.Url("/")});
  EXPECT_EQ(none.ExitCode, 0) << none.Err;
  EXPECT_EQ(none.Out, "ok");
  for (const char* command : {"fetch", "links"})
    EXPECT_NE(RunCli({command, "--help"}).Out.find("--max-time SECONDS"), std::string::npos) << command;
}

}  // namespace
