// quorvane-cli loads libcurl only for the fetch command: the other commands
// start without it. A broken "libcurl.so.4" placed first on the library path
// shows it: a program that loaded it at start-up could not start at all.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/CliRunner.h"
#include "support/LocalServer.h"

namespace {

using QuorvaneTest::TCliRun;

// A folder holding an empty file named as libcurl's, first on the library
// path of the programs that Run starts. Removed when the fixture ends.
class BrokenLibcurl : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "libcurl_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    FFolder = pattern;
    FLibrary = FFolder + "/libcurl.so.4";
    std::ofstream(FLibrary, std::ios::binary).flush();
  }
  void TearDown() override {
    std::remove(FLibrary.c_str());
    rmdir(FFolder.c_str());
  }

  // Runs quorvane-cli with `args`, `input` on its standard input, the folder
  // first on LD_LIBRARY_PATH.
  TCliRun Run(const std::vector<std::string>& args, const std::string& input = "") {
    QuorvaneTest::TCliOptions options;
    options.Input = input;
    const char* oldPath = std::getenv("LD_LIBRARY_PATH");
    options.Environment = {"LD_LIBRARY_PATH=" + FFolder + (oldPath ? std::string(":") + oldPath : "")};
    return QuorvaneTest::RunCli(args, options);
  }

  std::string FFolder;
  std::string FLibrary;
};

TEST_F(BrokenLibcurl, CommandsThatNeverFetchRunWithoutIt) {
  const std::string page = "<p><a href=\"http://example.com/\">x</a></p>";
  const std::vector<std::vector<std::string>> commands = {
      {"dump", "-"}, {"select", "a", "-"}, {"markup", "-"}, {"text", "-"}, {"links", "page", "-"},
  };
  for (const std::vector<std::string>& command : commands) {
    const TCliRun run = Run(command, page);
    EXPECT_EQ(run.ExitCode, 0) << command[0] << ": " << run.Err;
    EXPECT_EQ(run.Err, "") << command[0];
    EXPECT_NE(run.Out, "") << command[0];
  }
}

// The fetch command names the library it could not load, and the system's
// reason, as any failed fetch does: exit code 1, nothing on standard output.
TEST_F(BrokenLibcurl, FetchNamesTheLibraryItCannotLoad) {
  const TCliRun run = Run({"fetch", "http://127.0.0.1:" + std::to_string(QuorvaneTest::ClosedPort()) + "/"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err.rfind("Cannot load libcurl.so.4: ", 0), 0u) << run.Err;
  EXPECT_NE(run.Err.find(FLibrary), std::string::npos) << run.Err;  // the system tells which file failed
}

// The address check comes first and needs no HTTP client.
TEST_F(BrokenLibcurl, FetchChecksTheAddressWithoutIt) {
  const TCliRun run = Run({"fetch", "ftp://example.com"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Err, "请输入正确的URL链接. 如: http://www.example.com \n");
}

}  // namespace
