// quorvane-cli fetch: the real program against a local server.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/CliRunner.h"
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

}  // namespace
