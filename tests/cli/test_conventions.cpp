// The conventions every command of quorvane-cli keeps, through the real
// program: help on standard output with exit 0, usage errors on standard
// error with exit 2 and the command's own usage, --version, "--" and
// "--option=value".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/CliRunner.h"

namespace {

using QuorvaneTest::RunCli;
using QuorvaneTest::TCliRun;
using QuorvaneTest::TempPath;
using QuorvaneTest::WriteFile;
using Args = std::vector<std::string>;

// Runs the program through RunCli and compares its exit code, standard output and standard error.
// Code 0 goes with an answer on standard output, 2 with a usage error that leaves standard output
// empty, and 1 with a well-formed command line whose file cannot be read. Tables of argument lists
// drive the tests, and the trace or the message names the row that failed. The last test writes
// one temporary page, shares it among its runs and removes it at the end.
TEST(CliConventions, HelpGoesToStandardOutputWithExitZero) {
  const Args commands[] = {{"dump"},   {"fetch"},  {"links"}, {"links", "page"},
                           {"markup"}, {"select"}, {"text"}};
  for (const Args& command : commands) {
    for (const char* help : {"--help", "-h"}) {
      // Copied because the table is const and each command is run once per spelling of help.
      Args args = command;
      args.push_back(help);
      SCOPED_TRACE(args.front() + " " + help);
      const TCliRun run = RunCli(args);
      EXPECT_EQ(run.ExitCode, 0);
      EXPECT_EQ(run.Err, "");
      // Only the first word is expected in the usage, so "links page --help" must answer as "links
      // --help" does. The space after it makes sure the whole name was matched.
      EXPECT_TRUE(run.Out.starts_with("usage: quorvane-cli " + command.front() + " ")) << run.Out;
      EXPECT_NE(run.Out.find("-h, --help"), std::string::npos);
    }
  }
  // Help for the whole program is held only to naming each command and --version, so its wording
  // can change freely.
  for (const Args& args : {Args{"--help"}, Args{"-h"}, Args{"help"}}) {
    const TCliRun run = RunCli(args);
    EXPECT_EQ(run.ExitCode, 0);
    for (const char* command : {"dump", "fetch", "links", "markup", "select", "text", "--version"})
      EXPECT_NE(run.Out.find(command), std::string::npos) << command;
  }
  const TCliRun helpLinks = RunCli({"help", "links"});
  EXPECT_EQ(helpLinks.ExitCode, 0);
  // Both ways of asking must give the same text, byte for byte.
  EXPECT_EQ(helpLinks.Out, RunCli({"links", "--help"}).Out);
}

TEST(CliConventions, VersionNamesTheProgramAndItsVersion) {
  const TCliRun run = RunCli({"--version"});
  EXPECT_EQ(run.ExitCode, 0);
  // Only the leading "1." is fixed; what follows may change without touching this test.
  EXPECT_TRUE(run.Out.starts_with("quorvane-cli 1.")) << run.Out;
  EXPECT_TRUE(run.Out.ends_with("\n"));
}

// Each wrong usage: exit 2, nothing on standard output, the message first
// and then the usage of the command (not of the whole program).
TEST(CliConventions, UsageErrorsSayWhatWasWrongAndTheCommandsUsage) {
  // Message and Usage are joined before the comparison, so nothing may stand between them. An
  // empty Message means that standard error begins with the usage itself.
  struct Row {
    Args Arguments;
    std::string Message;
    std::string Usage;  // the usage's first line
  };
  // The first three rows name no known command, so the usage expected begins with the line for
  // dump. The others carry the command's name before the message and show that command's usage.
  const Row rows[] = {
      {{}, "", "usage: quorvane-cli dump"},
      {{"frobnicate"}, "unknown command 'frobnicate'\n", "usage: quorvane-cli dump"},
      {{"--frobnicate"}, "unknown option '--frobnicate'\n", "usage: quorvane-cli dump"},
      {{"links", "iframe"},
       "links: unknown kind 'iframe' (page, image, script, css, all)\n",
       "usage: quorvane-cli links KIND"},
      {{"links"}, "links: KIND missing (page, image, script, css, all)\n", "usage: quorvane-cli links KIND"},
      {{"links", "page", "--format=xml"},
       "links: unknown format 'xml' (lines, tsv, jsonl, csv)\n",
       "usage: quorvane-cli links KIND"},
      {{"links", "page", "--quiet=1"},
       "links: --quiet takes no argument\n",
       "usage: quorvane-cli links KIND"},
      {{"links", "page", "-x"}, "links: unknown option -x\n", "usage: quorvane-cli links KIND"},
      {{"dump", "a.html", "b.html"}, "dump: at most one input (FILE or -)\n", "usage: quorvane-cli dump "},
      {{"select"}, "select: SELECTOR missing\n", "usage: quorvane-cli select "},
      {{"fetch", "--max"}, "fetch: unknown option --max\n", "usage: quorvane-cli fetch "},
  };
  for (const Row& row : rows) {
    std::string joined;
    for (const std::string& arg : row.Arguments) joined += arg + " ";
    SCOPED_TRACE(joined);
    // The input is a page with a link, so a command that went on in spite of the error would have
    // something to read, and the check for empty output would mean something.
    const TCliRun run = RunCli(row.Arguments, "<a href=x>");
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_TRUE(run.Err.starts_with(row.Message + row.Usage)) << run.Err;
  }
}

TEST(CliConventions, OptionValuesAfterEqualsSignsAndADoubleDashBeforeNamesLikeOptions) {
  const std::string dashed = TempPath("-x.html");
  WriteFile(dashed, "<a href=\"/a\">a</a><img src=\"i.png\">");
  // The root-relative address is joined to the base, and the image is left out because the kind
  // asked for is "page".
  const std::string expected = "https://x.de/a\n";
  // The options in any place among the operands, in every spelling.
  const Args spellings[] = {
      {"links", "page", "--base", "https://x.de", "--", dashed},
      {"links", "page", "--base=https://x.de", "--", dashed},
      {"links", "--base=https://x.de", "page", "-j1", "--", dashed},
      {"links", "page", "--", dashed, "--base=https://x.de"},  // after "--" it is a name: no such file
  };
  // The first three spellings must agree; the fourth fails by design and is run by itself below.
  for (size_t i = 0; i < 3; ++i) {
    const TCliRun run = RunCli(spellings[i]);
    EXPECT_EQ(run.ExitCode, 0) << i << run.Err;
    EXPECT_EQ(run.Out, expected) << i;
  }
  // The code is 1 and not 2: the command line is in order, but the word after "--" is taken as a
  // file name, and the message must show that name.
  const TCliRun late = RunCli(spellings[3]);
  EXPECT_EQ(late.ExitCode, 1);
  EXPECT_NE(late.Err.find("--base=https://x.de"), std::string::npos) << late.Err;
  // The parser commands take "--" too.
  const TCliRun markup = RunCli({"markup", "--", dashed});
  EXPECT_EQ(markup.ExitCode, 0) << markup.Err;
  // The markup comes back as written, with one newline added at the end.
  EXPECT_EQ(markup.Out, "<a href=\"/a\">a</a><img src=\"i.png\">\n");
  // The checks above are EXPECTs, which do not leave the test, so the file is removed even when
  // one of them fails.
  std::remove(dashed.c_str());
}

}  // namespace
