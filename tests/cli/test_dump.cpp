// quorvane-cli dump: the real program on small inputs, from a file and from
// standard input, with its exit codes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/CliRunner.h"

namespace {

using QuorvaneTest::RunCli;
using QuorvaneTest::TCliRun;
using QuorvaneTest::TempPath;
using QuorvaneTest::WriteFile;

// Runs the dump command on small pages and compares what it prints with the exact JSON lines, one
// object per node, along with standard error and the exit code. This page and the dump below
// belong together: the file test and the standard input test both expect that same output, so an
// edit to the page means working out the positions again. The other tests bring their own input,
// for open elements, ill-formed bytes, empty input, errors and very deep nesting.
const std::string kPage =
    "<!DOCTYPE html>\n<a href=\"x&amp;y\" Title=t>\xE4\xB8\xAD</a><br>\n<script>if(a<b)</script>";

// "d" is the depth, and columns count characters, not bytes: the link's tag fills columns 1 to 26,
// the Chinese character takes 27 alone, "</a>" ends at 31 and "<br>" starts at 32. An end tag has
// no line of its own but sets "end" on its element. "source" keeps the text as written, while
// attribute names are put in lower case and "&amp;" is decoded. The line with \x escapes is an
// ordinary literal because a raw one would not translate them.
const std::string kPageDump =
    R"j({"d":0,"name":"#DOCUMENT","line":0,"col":0,"closed":true,"end":false,"content":"","source":"","attrs":[]})j"
    "\n"
    R"j({"d":1,"name":"#DOCTYPE","line":1,"col":1,"closed":true,"end":false,"content":"html","source":"<!DOCTYPE html>","attrs":[]})j"
    "\n"
    R"j({"d":1,"name":"#TEXT","line":1,"col":16,"closed":true,"end":false,"content":"\n","source":"\n","attrs":[]})j"
    "\n"
    R"j({"d":1,"name":"A","line":2,"col":1,"closed":true,"end":true,"content":"","source":"<a href=\"x&amp;y\" Title=t>","attrs":[["href","x&y"],["title","t"]]})j"
    "\n"
    "{\"d\":2,\"name\":\"#TEXT\",\"line\":2,\"col\":27,\"closed\":true,\"end\":false,\"content\":"
    "\"\xE4\xB8\xAD\","
    "\"source\":\"\xE4\xB8\xAD\",\"attrs\":[]}\n"
    R"j({"d":1,"name":"BR","line":2,"col":32,"closed":true,"end":false,"content":"","source":"<br>","attrs":[]})j"
    "\n"
    R"j({"d":1,"name":"#TEXT","line":2,"col":36,"closed":true,"end":false,"content":"\n","source":"\n","attrs":[]})j"
    "\n"
    R"j({"d":1,"name":"SCRIPT","line":3,"col":1,"closed":true,"end":true,"content":"","source":"<script>","attrs":[]})j"
    "\n"
    R"j({"d":2,"name":"#SCRIPT","line":3,"col":9,"closed":true,"end":false,"content":"if(a<b)","source":"if(a<b)","attrs":[]})j"
    "\n";

}  // namespace

TEST(DumpCommand, PrintsEveryNodeInPreOrderFromAFile) {
  const std::string path = TempPath("page.html");
  WriteFile(path, kPage);
  const TCliRun run = RunCli({"dump", path});
  // Removed before the checks, since the run has finished with the file by now.
  std::remove(path.c_str());
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Out, kPageDump);
  EXPECT_EQ(run.Err, "");
}

TEST(DumpCommand, ReadsStandardInput) {
  // No operand and "-" both mean standard input.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"dump"}, std::vector<std::string>{"dump", "-"}}) {
    const TCliRun run = RunCli(args, kPage);
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Out, kPageDump);
  }
}

TEST(DumpCommand, OpenElementsLoneSurrogatesAndIllFormedBytes) {
  // "&#xD800;" decodes to a lone surrogate in an attribute value: it comes out
  // as an escape. The ill-formed byte becomes U+FFFD.
  const TCliRun run = RunCli({"dump"}, "<p x=\"&#xD800;\tq\"><img>\xFF");
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  // P has no end tag, so "closed" is false and what follows lies inside it at depth 2; IMG counts
  // as closed without one. The tab takes a single column: the first tag is 18 characters long, so
  // IMG starts at 19. The replacement for the ill-formed byte shows in "source" as well as in
  // "content".
  EXPECT_EQ(
      run.Out,
      R"j({"d":0,"name":"#DOCUMENT","line":0,"col":0,"closed":true,"end":false,"content":"","source":"","attrs":[]})j"
      "\n"
      R"j({"d":1,"name":"P","line":1,"col":1,"closed":false,"end":false,"content":"","source":"<p x=\"&#xD800;\tq\">","attrs":[["x","\ud800\tq"]]})j"
      "\n"
      R"j({"d":2,"name":"IMG","line":1,"col":19,"closed":true,"end":false,"content":"","source":"<img>","attrs":[]})j"
      "\n"
      "{\"d\":2,\"name\":\"#TEXT\",\"line\":1,\"col\":24,\"closed\":true,\"end\":false,\"content\":"
      "\"\xEF\xBF\xBD\","
      "\"source\":\"\xEF\xBF\xBD\",\"attrs\":[]}\n");
}

TEST(DumpCommand, EmptyInputGivesTheDocumentAlone) {
  const TCliRun run = RunCli({"dump"}, "");
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(
      run.Out,
      R"j({"d":0,"name":"#DOCUMENT","line":0,"col":0,"closed":true,"end":false,"content":"","source":"","attrs":[]})j"
      "\n");
}

TEST(DumpCommand, ParseErrorsGoToStandardErrorWithExitCodeOne) {
  struct TCase {
    std::string Input;
    std::string Message;
  };
  const TCase cases[] = {
      {"<p>a\n\n<b class=x", "LineNum:3无法找到Tag结束点:\n"},
      {"<script>\n<!-- x", "未完结的Script行:2;列:7;\n"},
      {"<style><!--", "未完结的Style行:1;列:12;\n"},
  };
  for (const TCase& c : cases) {
    const TCliRun run = RunCli({"dump"}, c.Input);
    EXPECT_EQ(run.ExitCode, 1);
    // Nothing may be printed, not even for the nodes before the error, such as the "<p>a" of the
    // first case.
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, c.Message);
  }
}

TEST(DumpCommand, WrongUsageExitsWithTwoAndAMissingFileWithOne) {
  const TCliRun extra = RunCli({"dump", "a.html", "b.html"});
  EXPECT_EQ(extra.ExitCode, 2);
  EXPECT_EQ(extra.Out, "");
  EXPECT_NE(extra.Err.find("usage:"), std::string::npos);

  // A file that cannot be found is no usage error, so the code is 1, and the message must name the
  // file.
  const TCliRun missing = RunCli({"dump", TempPath("no-such-file.html")});
  EXPECT_EQ(missing.ExitCode, 1);
  EXPECT_EQ(missing.Out, "");
  EXPECT_NE(missing.Err.find("no-such-file.html"), std::string::npos);
}

TEST(DumpCommand, AMillionNestedDivs) {
  // At this depth, code that called itself once per level would risk running out of stack, in
  // parsing, printing or freeing the tree.
  std::string source;
  for (int i = 0; i < 1000000; ++i) source += "<div>";
  const TCliRun run = RunCli({"dump"}, source);
  // An ASSERT, because counting the lines of a failed run would only add noise.
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  size_t lines = 0;
  for (char c : run.Out) lines += c == '\n';
  // One line for each div and one for the document.
  EXPECT_EQ(lines, 1000001u);
  // The innermost div follows 999999 tags of five characters, so its column is 999999 * 5 + 1 =
  // 4999996. It is not closed because the input has no end tags.
  const std::string last = R"j({"d":1000000,"name":"DIV","line":1,"col":4999996,"closed":false,)j";
  // The search runs from the end, where this line is expected, and so need not go through the
  // whole output.
  EXPECT_NE(run.Out.rfind(last), std::string::npos);
}
