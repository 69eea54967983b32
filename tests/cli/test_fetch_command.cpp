// quorvane-cli fetch: the real program against a local server.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/LocalServer.h"

extern char** environ;

namespace {

struct TRun {
  int ExitCode = -1;
  std::string Out;
  std::string Err;
};

std::string TempPath(const std::string& name) {
  static std::atomic<int> counter{0};
  return testing::TempDir() + "fetch_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + "_" +
         name;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs "quorvane-cli fetch ARGS..." with empty standard input.
TRun RunFetch(const std::vector<std::string>& args) {
  const std::string outPath = TempPath("out"), errPath = TempPath("err");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<std::string> all{QUORVANE_CLI, "fetch"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);
  TRun run;
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, QUORVANE_CLI, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << QUORVANE_CLI;
    return run;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.Out = ReadFile(outPath);
  run.Err = ReadFile(errPath);
  unlink(outPath.c_str());
  unlink(errPath.c_str());
  return run;
}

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
  const TRun run = RunFetch({FServer.Url("/gbk")});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Out, "<p>\xE4\xBD\xA0\xE5\xA5\xBD</p>\r\n");
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(RunFetch({FServer.Url("/surrogate")}).Out, "\xEF\xBF\xBDx")
      << "an unpaired surrogate in a UTF-16 body comes out as U+FFFD";
}

TEST_F(FetchCommand, FollowsTwoRedirectsAndNoMore) {
  EXPECT_EQ(RunFetch({FServer.Url("/hop/2")}).Out, "arrived");
  const TRun run = RunFetch({FServer.Url("/hop/3")});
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
    const TRun run = RunFetch({c.Address});
    EXPECT_EQ(run.ExitCode, 1) << c.Shows;
    EXPECT_EQ(run.Out, "") << c.Shows;
    EXPECT_EQ(run.Err, c.Err) << c.Shows;
  }
}

TEST(FetchCommandErrors, FailedFetchPrintsTheClientsMessage) {
  const std::string port = std::to_string(QuorvaneTest::ClosedPort());
  const TRun run = RunFetch({"http://127.0.0.1:" + port + "/"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err.rfind("Couldn't connect to server: Failed to connect to 127.0.0.1 port " + port, 0), 0u)
      << run.Err;
}

TEST(FetchCommandErrors, WrongUsage) {
  EXPECT_EQ(RunFetch({}).ExitCode, 2);
  EXPECT_EQ(RunFetch({"http://a.b.c", "extra"}).ExitCode, 2);
}

}  // namespace
