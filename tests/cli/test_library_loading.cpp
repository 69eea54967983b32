// quorvane-cli loads libcurl only for the fetch command, and ICU only for a
// text that its own case folding (or charset table) cannot handle: the other
// commands start and run without them. A broken "libcurl.so.4" and a broken
// ICU library placed first on the library path show it: a program that
// loaded them at start-up could not start at all.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "IcuLibrary.h"
#include "support/LocalServer.h"

extern char** environ;

namespace {

struct TRun {
  int ExitCode = -1;
  std::string Out;
  std::string Err;
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A folder holding empty files named as libcurl's and ICU's libraries, first
// on the library path of the programs that Run starts. Removed when the
// fixture ends.
class BrokenLibraries : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "libraries_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    FFolder = pattern;
    FLibcurl = FFolder + "/libcurl.so.4";
    FIcu = FFolder + "/" + Quorvane::kIcuLibraryFile;
    std::ofstream(FLibcurl, std::ios::binary).flush();
    std::ofstream(FIcu, std::ios::binary).flush();
  }
  void TearDown() override {
    for (const std::string& path : {FLibcurl, FIcu, FFolder + "/in", FFolder + "/out", FFolder + "/err"})
      std::remove(path.c_str());
    rmdir(FFolder.c_str());
  }

  // Runs quorvane-cli with `args`, `input` on its standard input, the folder
  // first on LD_LIBRARY_PATH.
  TRun Run(std::vector<std::string> args, const std::string& input = "") {
    const std::string inPath = FFolder + "/in", outPath = FFolder + "/out", errPath = FFolder + "/err";
    std::ofstream(inPath, std::ios::binary) << input;
    std::vector<std::string> environment;
    const char* oldPath = std::getenv("LD_LIBRARY_PATH");
    environment.push_back("LD_LIBRARY_PATH=" + FFolder + (oldPath ? std::string(":") + oldPath : ""));
    for (char** entry = environ; *entry != nullptr; ++entry)
      if (std::string(*entry).rfind("LD_LIBRARY_PATH=", 0) != 0) environment.push_back(*entry);
    args.insert(args.begin(), QUORVANE_CLI);
    std::vector<char*> argv, envp;
    for (std::string& arg : args) argv.push_back(arg.data());
    for (std::string& entry : environment) envp.push_back(entry.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    TRun run;
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, QUORVANE_CLI, &actions, nullptr, argv.data(), envp.data());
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
    return run;
  }

  std::string FFolder;
  std::string FLibcurl;
  std::string FIcu;
};

// The page's text and links hold Greek, Latin-1 and Chinese; the links'
// letters outside ASCII are Latin-1 and Chinese only, which the link command
// folds without ICU: the two spellings of one address are listed once.
TEST_F(BrokenLibraries, CommandsThatNeverFetchRunWithoutCurlOrIcu) {
  const std::string page =
      "<p title=\"ΣΟΦΙΑ\">Straße ΣΟΦΙΑ 新闻 <a href=\"http://例子.中国/STRASSE/É\">x</a>"
      "<a href=\"http://例子.中国/straße/é\">y</a></p>";
  const std::vector<std::vector<std::string>> commands = {
      {"dump", "-"}, {"select", "a", "-"}, {"markup", "-"}, {"text", "-"}, {"links", "page", "-"},
  };
  for (const std::vector<std::string>& command : commands) {
    const TRun run = Run(command, page);
    EXPECT_EQ(run.ExitCode, 0) << command[0] << ": " << run.Err;
    EXPECT_EQ(run.Err, "") << command[0];
    EXPECT_NE(run.Out, "") << command[0];
  }
  EXPECT_EQ(Run({"links", "page", "-"}, page).Out, "http://例子.中国/STRASSE/É\n");
}

// A link whose letters need ICU's folding (Greek here) loads ICU; when it
// cannot be loaded the command names the library and the system's reason, and
// lists nothing.
TEST_F(BrokenLibraries, LinksNamesIcuWhenALinkNeedsIt) {
  const TRun run = Run({"links", "page", "-"}, "<a href=\"http://a.gr/ΣΟΦΙΑ\">x</a>");
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err.rfind("Cannot load " + std::string(Quorvane::kIcuLibraryFile) + ": ", 0), 0u) << run.Err;
  EXPECT_NE(run.Err.find(FIcu), std::string::npos) << run.Err;
}

// The fetch command names the library it could not load, and the system's
// reason, as any failed fetch does: exit code 1, nothing on standard output.
TEST_F(BrokenLibraries, FetchNamesTheLibraryItCannotLoad) {
  const TRun run = Run({"fetch", "http://127.0.0.1:" + std::to_string(QuorvaneTest::ClosedPort()) + "/"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err.rfind("Cannot load libcurl.so.4: ", 0), 0u) << run.Err;
  EXPECT_NE(run.Err.find(FLibcurl), std::string::npos) << run.Err;  // the system tells which file failed
}

// With libcurl whole and ICU broken: a UTF-8 page is fetched without ICU; a
// page in a charset that needs ICU's converters fails naming ICU.
TEST_F(BrokenLibraries, FetchNeedsIcuOnlyForCharsetsOutsideUtf8) {
  std::remove(FLibcurl.c_str());
  QuorvaneTest::TLocalServer server(QuorvaneTest::TScheme::Http);
  server.Routes().Get("/utf8", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<p>新闻</p>", "text/html; charset=utf-8");
  });
  server.Routes().Get("/gbk", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<p>\xC4\xE3\xBA\xC3</p>", "text/html; charset=gbk");
  });
  server.Start();

  const TRun utf8 = Run({"fetch", server.Url("/utf8")});
  EXPECT_EQ(utf8.ExitCode, 0) << utf8.Err;
  EXPECT_EQ(utf8.Out, "<p>新闻</p>");

  const TRun gbk = Run({"fetch", server.Url("/gbk")});
  EXPECT_EQ(gbk.ExitCode, 1);
  EXPECT_EQ(gbk.Out, "");
  EXPECT_EQ(gbk.Err.rfind("Cannot load " + std::string(Quorvane::kIcuLibraryFile) + ": ", 0), 0u) << gbk.Err;
}

// The address check comes first and needs no HTTP client.
TEST_F(BrokenLibraries, FetchChecksTheAddressWithoutIt) {
  const TRun run = Run({"fetch", "ftp://example.com"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Err, "请输入正确的URL链接. 如: http://www.example.com \n");
}

}  // namespace
