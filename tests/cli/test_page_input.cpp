// How dump, select, markup and text read their page: as links reads each
// page, within --max-size, a device refused and a pipe nobody writes to
// given up after a wait, with links' messages and names escaped.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <future>
#include <string>
#include <vector>

#include "support/CliRunner.h"
#include "support/TempFolder.h"

namespace {

using QuorvaneTest::RunCli;
using QuorvaneTest::TCliRun;
using QuorvaneTest::TTempFolder;

// The commands that parse one page, each with what comes before its input.
const std::vector<std::vector<std::string>> kCommands = {{"dump"}, {"select", "a"}, {"markup"}, {"text"}};

std::vector<std::string> With(std::vector<std::string> command, const std::vector<std::string>& rest) {
  command.insert(command.end(), rest.begin(), rest.end());
  return command;
}

TEST(PageInput, InputsThatAreNotReadFailWithLinksMessages) {
  TTempFolder folder("page-input");
  const std::string big = folder.Add("big page.html", "<a href=/big>" + std::string(2000, 'x') + "</a>");
  const std::string shownBig = folder.Path() + "/big\\ page.html";
  const std::string missing = folder.Path() + "/gone\nforged: line.html";
  const std::string shownMissing = folder.Path() + "/gone\\nforged:\\ line.html";
  struct TCase {
    const char* Shows;
    std::vector<std::string> Args;  // after the command
    std::string Input;              // standard input
    std::string Err;
  };
  const TCase cases[] = {
      {"a missing file, its name escaped",
       {missing},
       "",
       "cannot open " + shownMissing + ": No such file or directory\n"},
      {"a character device", {"/dev/zero"}, "", "a character device, not a page: not read\n"},
      {"a file above the bound, before it is read",
       {"--max-size", "1K", big},
       "",
       shownBig + " is larger than 1024 bytes (--max-size)\n"},
      {"standard input once it passes the bound",
       {"--max-size=100"},
       std::string(200, 'x'),
       "standard input is larger than 100 bytes (--max-size)\n"},
  };
  for (const std::vector<std::string>& command : kCommands)
    for (const TCase& c : cases) {
      SCOPED_TRACE(command.front() + ": " + c.Shows);
      const TCliRun run = RunCli(With(command, c.Args), c.Input);
      EXPECT_EQ(run.ExitCode, 1);
      EXPECT_EQ(run.Out, "");
      EXPECT_EQ(run.Err, c.Err);
    }
  // Within the bound a page reads as before; a wrong SIZE is wrong usage.
  for (const std::vector<std::string>& command : kCommands) {
    SCOPED_TRACE(command.front());
    EXPECT_EQ(RunCli(With(command, {"--max-size", "3K", big})).ExitCode, 0);
    const TCliRun wrong = RunCli(With(command, {"--max-size", "10X"}));
    EXPECT_EQ(wrong.ExitCode, 2);
    EXPECT_TRUE(wrong.Err.starts_with(command.front() + ": --max-size needs a size such as 256M"))
        << wrong.Err;
    EXPECT_NE(RunCli(With(command, {"--help"})).Out.find("--max-size SIZE"), std::string::npos);
  }
}

// A named pipe no program writes to fails after the wait instead of hanging
// the command (the four wait at once).
TEST(PageInput, APipeWithoutAWriterFailsAfterTheWait) {
  TTempFolder folder("page-input-fifo");
  const std::string fifo = folder.Path() + "/pipe.html";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::vector<std::future<TCliRun>> runs;
  for (const std::vector<std::string>& command : kCommands)
    runs.push_back(std::async(std::launch::async, [&] { return RunCli(With(command, {fifo})); }));
  for (size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(kCommands[i].front());
    const TCliRun run = runs[i].get();
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, "nothing came through the pipe " + fifo + " in 10 s (no program writes to it)\n");
  }
}

// select --attr and --text name each failing input, escaped, before its message.
TEST(PageInput, SelectNamesEachFailingInputEscaped) {
  TTempFolder folder("page-input-select");
  const std::string page = folder.Add("page.html", "<a href=/x>x</a>");
  const std::string missing = folder.Path() + "/a\x1B[2Jb.html";
  const TCliRun run = RunCli({"select", "a", "--attr", "href", page, missing});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Out, "/x\n");
  const std::string shown = folder.Path() + "/a\\033[2Jb.html";
  EXPECT_EQ(run.Err, shown + ": cannot open " + shown + ": No such file or directory\n");
}

}  // namespace
