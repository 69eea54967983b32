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

// The message of an unterminated tag quotes the page after it: on standard
// error that text is escaped as names are, so that a page's NUL, line feed or
// ESC can neither cut the message, forge a line of its own nor reach the
// terminal; every character still shows. The message's own text stays.
TEST(ErrorReports, ParseErrorsShowThePagesTextEscapedOnOneLine) {
  const std::string page("<p>x</p>\n<a\0b\nfake.html: forged \\ line\x1B[2J", 42);
  const std::string message =
      "LineNum:2无法找到Tag结束点:\\000b\\nfake.html:\\ forged\\ \\\\\\ line\\033[2J\n";
  for (const std::vector<std::string>& args : kPageCommands) {
    SCOPED_TRACE(Joined(args));
    const TCliRun run = RunCli(args, page);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, message);
  }
  // With several inputs, after the escaped name; in jsonl the message is
  // exact, JSON-escaped.
  const std::string path = QuorvaneTest::TempPath("a b.html");
  QuorvaneTest::WriteFile(path, page);
  const std::string shownPath = path.substr(0, path.size() - 8) + "a\\ b.html";
  const TCliRun select = RunCli({"select", "p", "--text", path, path});
  EXPECT_EQ(select.Err, shownPath + ": " + message + shownPath + ": " + message);
  const TCliRun jsonl = RunCli({"links", "page", "--format", "jsonl"}, page);
  EXPECT_EQ(jsonl.Err, message);
  EXPECT_EQ(jsonl.Out,
            "{\"input\":\"-\",\"error\":\"parse\",\"message\":\"LineNum:2无法找到Tag结束点:"
            "\\u0000b\\nfake.html: forged \\\\ line\\u001b[2J\"}\n");
  std::remove(path.c_str());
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
