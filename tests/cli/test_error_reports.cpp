// How every command of quorvane-cli reports an error: its message whole on
// standard error, nothing on standard output, exit code 1.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/CliRunner.h"
#include "support/LocalServer.h"

namespace {

using QuorvaneTest::RunCli;
using QuorvaneTest::TCliRun;

// The commands that parse a page from standard input.
const std::vector<std::vector<std::string>> kPageCommands = {
    {"dump"}, {"select", "p"}, {"markup"}, {"text"}, {"links", "page"},
};

std::string Joined(const std::vector<std::string>& args) {
  std::string joined;
  for (const std::string& arg : args) joined += arg + " ";
  return joined;
}

// The message of an unterminated tag quotes the source after it, U+0000
// included (as a UTF-16 file read as UTF-8 has it everywhere): every
// character comes out, none is cut at the first U+0000.
TEST(ErrorReports, ParseErrorsComeOutWholeEvenWithU0000) {
  const std::string page("<p>x</p>\n<a\0b\0c", 15);
  const std::string message = "LineNum:2无法找到Tag结束点:" + std::string("\0b\0c\n", 5);
  for (const std::vector<std::string>& args : kPageCommands) {
    SCOPED_TRACE(Joined(args));
    const TCliRun run = RunCli(args, page);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, message);
  }
}

// Standard output that cannot be written (a full disk) is an error of every
// command, the fetch included, with one message.
TEST(ErrorReports, OutputThatCannotBeWrittenIsAnError) {
  QuorvaneTest::TLocalServer server;
  server.Routes().Get("/", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("<p>page</p>", "text/html");
  });
  server.Start();
  std::vector<std::vector<std::string>> commands = kPageCommands;
  commands.push_back({"fetch", server.Url("/")});
  QuorvaneTest::TCliOptions full;
  full.Input = "<p><a href=x>x</a></p>";
  full.OutputFile = "/dev/full";
  for (const std::vector<std::string>& args : commands) {
    SCOPED_TRACE(Joined(args));
    const TCliRun run = RunCli(args, full);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, "cannot write standard output\n");
  }
}

}  // namespace
