// quorvane-cli select, markup and text: the real program on small pages,
// from a file and from standard input, with exact outputs and exit codes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/CliRunner.h"

namespace {

using QuorvaneTest::RunCli;
using QuorvaneTest::TCliRun;
using QuorvaneTest::TempPath;
using QuorvaneTest::WriteFile;

// Pre-order numbers: 0 #DOCUMENT, 1 #DOCTYPE, 2 DIV, 3 P, 4 #TEXT, 5 B, 6 #TEXT,
// 7 #COMMENT, 8 DIV, 9 P, 10 #TEXT, 11 SCRIPT, 12 #SCRIPT, 13 P, 14 #TEXT.
const std::string kPage =
    "<!DOCTYPE html><div id=a><p class=\"x\">Hi <b>\xE4\xB8\xAD</b></p><!--c-->"
    "<div><p>say \"q\"\n</p></div><script>var s='<p>'</script></div><p>last";

}  // namespace

// Compares the whole output for each selector, so numbers, order and escaping are all fixed. The
// numbers are the pre-order ones listed above kPage.
TEST(QueryCommands, SelectPrintsOneLinePerListedNode) {
  const std::string path = TempPath("page.html");
  WriteFile(path, kPage);
  struct TCase {
    std::string Selector;
    std::string Expected;
  };
  // Matches follow the order of the selectors, not of the page: #comment (7) comes before #doctype
  // (1). "div ~ p" finds node 13 alone, the one P after a sibling DIV. A script's code does not
  // count as text, so node 11 shows an empty one. A selector that matches nothing, such as span,
  // still succeeds with no output.
  const std::vector<TCase> cases = {
      {"p",
       "{\"n\":3,\"name\":\"P\",\"text\":\"Hi \xE4\xB8\xAD\"}\n"
       "{\"n\":9,\"name\":\"P\",\"text\":\"say \\\"q\\\"\\n\"}\n"
       "{\"n\":13,\"name\":\"P\",\"text\":\"last\"}\n"},
      {"div > p, b",  // the child-combinator order: outer P, inner P, then B
       "{\"n\":3,\"name\":\"P\",\"text\":\"Hi \xE4\xB8\xAD\"}\n"
       "{\"n\":9,\"name\":\"P\",\"text\":\"say \\\"q\\\"\\n\"}\n"
       "{\"n\":5,\"name\":\"B\",\"text\":\"\xE4\xB8\xAD\"}\n"},
      {"#a > script", "{\"n\":11,\"name\":\"SCRIPT\",\"text\":\"\"}\n"},
      {"div ~ p", "{\"n\":13,\"name\":\"P\",\"text\":\"last\"}\n"},
      {"'#comment', '#doctype'",
       "{\"n\":7,\"name\":\"#COMMENT\",\"text\":\"\"}\n{\"n\":1,\"name\":\"#DOCTYPE\",\"text\":\"\"}\n"},
      {"span", ""},
  };
  for (const TCase& c : cases) {
    const TCliRun run = RunCli({"select", c.Selector, path});
    EXPECT_EQ(run.ExitCode, 0) << c.Selector << ": " << run.Err;
    EXPECT_EQ(run.Out, c.Expected) << c.Selector;
    EXPECT_EQ(run.Err, "");
  }
  // The checks above are EXPECT, not ASSERT, so a failed case still lets the test get here and
  // delete its file.
  std::remove(path.c_str());
}

// The class 中 is given as UTF-8 bytes. The first A has the classes 中 and x and matches by one of
// them; the second has none and gives no line. Leaving the input out and naming "-" must read the
// same standard input.
TEST(QueryCommands, SelectReadsStandardInputAndUtf8Selectors) {
  const std::string page = "<a class=\"\xE4\xB8\xAD x\">1</a><a>2</a>";
  for (const std::vector<std::string>& args : {std::vector<std::string>{"select", ".\xE4\xB8\xAD"},
                                               std::vector<std::string>{"select", ".\xE4\xB8\xAD", "-"}}) {
    const TCliRun run = RunCli(args, page);
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Out, "{\"n\":1,\"name\":\"A\",\"text\":\"1\"}\n");
  }
  // The whole document when the selector is empty.
  const TCliRun all = RunCli({"select", ""}, "x");
  // The document is listed along with its node, and its text is gathered from what it holds, so x
  // shows twice.
  EXPECT_EQ(all.Out,
            "{\"n\":0,\"name\":\"#DOCUMENT\",\"text\":\"x\"}\n{\"n\":1,\"name\":\"#TEXT\",\"text\":\"x\"}\n");
}

TEST(QueryCommands, ParseErrorsGoToStandardErrorWithExitCodeOne) {
  struct TCase {
    const char* Shows;
    std::vector<std::string> Args;
    std::string Input;
    std::string Message;
  };
  const std::vector<TCase> cases = {
      {"selector operator error", {"select", "[a b]"}, "<p>", "无法解析CSS Attribute操作符[1,4]\n"},
      {"selector value error", {"select", "a[href=x y]"}, "<p>", "无法解析Attribute值[1,10]\n"},
      {"page error", {"select", "p"}, "<p>a\n\n<b class=x", "LineNum:3无法找到Tag结束点:\n"},
      {"both bad: the page's error", {"select", "[a b]"}, "<b class=x", "LineNum:1无法找到Tag结束点:\n"},
      {"markup of a bad page", {"markup"}, "<b class=x", "LineNum:1无法找到Tag结束点:\n"},
      {"text of a bad page", {"text"}, "<style><!--", "未完结的Style行:1;列:12;\n"},
  };
  for (const TCase& c : cases) {
    const TCliRun run = RunCli(c.Args, c.Input);
    EXPECT_EQ(run.ExitCode, 1) << c.Shows;
    // Nothing may reach standard output, even where a matching P came before the broken tag.
    EXPECT_EQ(run.Out, "") << c.Shows;
    EXPECT_EQ(run.Err, c.Message) << c.Shows;
  }
}

TEST(QueryCommands, MarkupAndText) {
  const std::string path = TempPath("page.html");
  WriteFile(path, kPage);
  const TCliRun markup = RunCli({"markup", path});
  EXPECT_EQ(markup.ExitCode, 0) << markup.Err;
  // The markup is written from the parsed page, not copied: id=a gains quotes. The last P was
  // never closed and gets no end tag; the final line end is added.
  EXPECT_EQ(markup.Out,
            "<!DOCTYPE html><div id=\"a\"><p class=\"x\">Hi <b>\xE4\xB8\xAD</b></p><!--c-->"
            "<div><p>say \"q\"\n</p></div><script>var s='<p>'</script></div><p>last\n");
  const TCliRun text = RunCli({"text", path});
  EXPECT_EQ(text.ExitCode, 0) << text.Err;
  // Texts follow one another with nothing between them, so 中 runs straight into "say". The line
  // end after "q" is the page's own, the last one is added.
  EXPECT_EQ(text.Out, "Hi \xE4\xB8\xADsay \"q\"\nlast\n");
  std::remove(path.c_str());

  // Standard input; an attribute value quoted by its content; a lone
  // surrogate from a character reference comes out as U+FFFD.
  const TCliRun fromStdin = RunCli({"markup", "-"}, "<A TITLE='say \"x\"' x=\"&#xD800;\">t</A>");
  EXPECT_EQ(fromStdin.Out, "<a title='say \"x\"' x=\"\xEF\xBF\xBD\">t</a>\n");
  const TCliRun empty = RunCli({"text"}, "");
  EXPECT_EQ(empty.ExitCode, 0);
  EXPECT_EQ(empty.Out, "\n");
}

// Exit code 2 stands for a wrong command line, 1 for a run that failed. The test creates none of
// the files named in the loop: too many arguments must be noticed before a missing file is.
TEST(QueryCommands, WrongUsageExitsWithTwoAndAMissingFileWithOne) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"select"}, std::vector<std::string>{"select", "p", "a.html", "b.html"},
        std::vector<std::string>{"markup", "a.html", "b.html"}, std::vector<std::string>{"text", "a", "b"}}) {
    const TCliRun run = RunCli(args);
    EXPECT_EQ(run.ExitCode, 2) << args[0];
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find("usage:"), std::string::npos);
  }
  const TCliRun missing = RunCli({"select", "p", TempPath("no-such-file.html")});
  EXPECT_EQ(missing.ExitCode, 1);
  EXPECT_EQ(missing.Out, "");
  EXPECT_NE(missing.Err.find("no-such-file.html"), std::string::npos);
}

// select --attr and --text: one value per match in each format; a match
// without the attribute gives nothing, an empty value an empty line.
TEST(QueryCommands, SelectAttributeValuesAndTexts) {
  const std::string path = TempPath("values.html");
  WriteFile(path,
            "<div>\n"
            "<iframe src=\"/one?a=1&amp;b=2\"></iframe><iframe></iframe>\n"
            "<IFRAME SRC=\"\"></IFRAME><iframe src=\"x\ny\t\\z\"></iframe>\n"
            "<p>Tom &amp;\n  Jerry <b>!</b> </p></div>");
  struct TCase {
    std::vector<std::string> Args;  // the input's path follows them
    std::string Expected;           // "@" stands for the input's path
  };
  // The src with a line end, a TAB and a backslash tells the formats apart: lines turns the line
  // end into a space and keeps the rest, tsv and jsonl escape all three. SRC finds src, and
  // options may stand before the selector. Texts have runs of white space made one space and their
  // ends trimmed.
  const std::vector<TCase> cases = {
      {{"iframe", "--attr", "src"}, "/one?a=1&b=2\n\nx y\t\\z\n"},
      {{"iframe", "--attr=SRC", "--format", "lines"}, "/one?a=1&b=2\n\nx y\t\\z\n"},
      {{"iframe", "--attr", "src", "--format", "tsv"},
       "@\t2\t1\t/one?a=1&b=2\n@\t3\t1\t\n@\t3\t25\tx\\ny\\t\\\\z\n"},
      {{"--format=jsonl", "iframe", "--attr", "src"},
       "{\"input\":\"@\",\"name\":\"IFRAME\",\"line\":2,\"col\":1,\"value\":\"/one?a=1&b=2\"}\n"
       "{\"input\":\"@\",\"name\":\"IFRAME\",\"line\":3,\"col\":1,\"value\":\"\"}\n"
       "{\"input\":\"@\",\"name\":\"IFRAME\",\"line\":3,\"col\":25,\"value\":\"x\\ny\\t\\\\z\"}\n"},
      {{"iframe", "--attr", "title"}, ""},
      {{"p, b", "--text"}, "Tom & Jerry !\n!\n"},
      {{"p", "--text", "--format", "tsv"}, "@\t5\t1\tTom & Jerry !\n"},
      {{"p", "--text", "--format", "jsonl"},
       "{\"input\":\"@\",\"name\":\"P\",\"line\":5,\"col\":1,\"text\":\"Tom & Jerry !\"}\n"},
  };
  for (const TCase& c : cases) {
    std::vector<std::string> args = {"select"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    args.push_back(path);
    std::string expected = c.Expected;
    // The search goes on behind the path just put in, so an "@" within the path itself is not
    // replaced again, which would never end.
    for (size_t at = expected.find('@'); at != std::string::npos; at = expected.find('@', at + path.size()))
      expected.replace(at, 1, path);
    const TCliRun run = RunCli(args);
    // Reads Args[1] unchecked, so a new case needs at least two arguments.
    SCOPED_TRACE(c.Args.front() + " " + c.Args[1]);
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Out, expected);
    EXPECT_EQ(run.Err, "");
  }
  std::remove(path.c_str());
}

// Many inputs in order, standard input among them as "-"; a broken one gets
// its line on standard error and the others go on; a wrong selector fails
// before any input is read.
TEST(QueryCommands, SelectValuesOfManyInputs) {
  const std::string good = TempPath("good.html"), bad = TempPath("bad.html");
  WriteFile(good, "<a href=g1></a><a href=g2>");
  WriteFile(bad, "<a href=b1></a><b class=x");
  const TCliRun run =
      RunCli({"select", "a", "--attr", "href", "--format", "tsv", good, bad, "-"}, "<a href=s>");
  EXPECT_EQ(run.ExitCode, 1);
  // Nothing of the bad page is printed, though its first link is whole. Its failure sets the exit
  // code to 1 while the other inputs still give their values. In the good page the first link
  // takes 15 characters, so the second starts at column 16.
  EXPECT_EQ(run.Out, good + "\t1\t1\tg1\n" + good + "\t1\t16\tg2\n-\t1\t1\ts\n");
  EXPECT_EQ(run.Err, bad + ": LineNum:1无法找到Tag结束点:\n");
  const TCliRun one = RunCli({"select", "a", "--attr", "href", bad});
  EXPECT_EQ(one.ExitCode, 1);
  EXPECT_EQ(one.Err, "LineNum:1无法找到Tag结束点:\n");
  // The second file does not exist, yet the selector's error is all that is reported, so the
  // selector is judged first.
  const TCliRun selector = RunCli({"select", "a[x y]", "--text", good, TempPath("no-such-file.html")});
  EXPECT_EQ(selector.ExitCode, 1);
  EXPECT_EQ(selector.Out, "");
  EXPECT_EQ(selector.Err, "无法解析CSS Attribute操作符[1,5]\n");
  std::remove(good.c_str());
  std::remove(bad.c_str());
}

TEST(QueryCommands, SelectOptionsThatDoNotGoTogether) {
  struct TCase {
    std::vector<std::string> Args;
    std::string Message;
  };
  // Several inputs are accepted with --attr or --text; plain select takes one, which makes the two
  // file names of the last case wrong usage.
  const std::vector<TCase> cases = {
      {{"select", "a", "--attr", "href", "--text"}, "select: --attr and --text do not go together\n"},
      {{"select", "a", "--format", "tsv"}, "select: --format needs --attr or --text\n"},
      {{"select", "a", "--text", "--format", "csv"}, "select: unknown format 'csv' (lines, tsv, jsonl)\n"},
      {{"select", "a", "--attr="}, "select: --attr needs an attribute NAME\n"},
      {{"select", "a", "--text", "-", "-"}, "select: standard input can be read only once\n"},
      {{"select", "a", "x.html", "y.html"}, "select: a SELECTOR and at most one input (FILE or -)\n"},
  };
  for (const TCase& c : cases) {
    const TCliRun run = RunCli(c.Args, "<a>");
    EXPECT_EQ(run.ExitCode, 2) << c.Message;
    EXPECT_EQ(run.Out, "");
    EXPECT_TRUE(run.Err.starts_with(c.Message + "usage: quorvane-cli select ")) << run.Err;
  }
}

// Depth is what counts here: code that calls itself once per level would need a million stack
// frames. The DIVs are nodes 1 to 1000000 and a match needs three DIVs above it, so node 4 is the
// first and 1000000 - 3 = 999997 lines come out.
TEST(QueryCommands, AMillionNestedDivs) {
  std::string source;
  for (int i = 0; i < 1000000; ++i) source += "<div>";
  source += "x";
  const TCliRun select = RunCli({"select", "div div div > div"}, source);
  ASSERT_EQ(select.ExitCode, 0) << select.Err;
  size_t lines = 0;
  for (char c : select.Out) lines += c == '\n';
  EXPECT_EQ(lines, 999997u);
  // The first line has 31 characters; its line end and the brace of the next line make 33.
  EXPECT_EQ(select.Out.substr(0, 33), "{\"n\":4,\"name\":\"DIV\",\"text\":\"x\"}\n{");
  const TCliRun markup = RunCli({"markup"}, source);
  ASSERT_EQ(markup.ExitCode, 0) << markup.Err;
  EXPECT_EQ(markup.Out, source + "\n");
  const TCliRun text = RunCli({"text"}, source);
  EXPECT_EQ(text.Out, "x\n");
}
