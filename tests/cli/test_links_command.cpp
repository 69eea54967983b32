// quorvane-cli links: the real program on small pages and a saved real page.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/CliRunner.h"

namespace {

using QuorvaneTest::RunCli;
using QuorvaneTest::TCliRun;
using QuorvaneTest::TempPath;
using QuorvaneTest::WriteFile;

// Each line feed closes one line, so blank lines stay in as empty strings and empty text gives no
// lines. Text after the last line feed is not returned but fails the check below: "a\nb" gives
// {"a"}, with start at 2 and the size 3.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, which a function
  // returning a vector cannot do.
  EXPECT_EQ(start, text.size()) << "output does not end with a line feed";
  return lines;
}

// Holds a near miss for most kinds: an icon beside the stylesheet, an inline script beside one
// with src, and two page addresses that differ only in case.
const std::string kSmallPage =
    "<html><head>\n"
    "<link rel=stylesheet href=\"/main.css\"><link rel=icon href=\"/favicon.ico\">\n"
    "<script src=\"//cdn.example.com/lib.js\"></script><script>var x;</script>\n"
    "</head><body>\n"
    "<a href=\"/one\">1</a><a href=\"/ONE\">2</a><a href=\"javascript:void(0)\">3</a>\n"
    "<a href=\"?a=1&amp;b=2\">4</a><a href=\"http://b.org//p\">5</a>\n"
    "<img src=\"/logo.png\"><img src=\"http://x.de/\xE5\x9B\xBE.png\">\n"
    "</body></html>\n";

TEST(LinksCommand, EachKindOnASmallPage) {
  const std::string file = TempPath("page.html");
  WriteFile(file, kSmallPage);
  struct Row {
    const char* Kind;
    std::string Out;
  };
  const Row rows[] = {
      {"page",
       "http://www.example.com/one\nhttp://www.example.com/\nhttp://www.example.com/?a=1&b=2\nhttp://b.org/"
       "p\n"},
      {"image", "http://www.example.com/logo.png\nhttp://x.de/\xE5\x9B\xBE.png\n"},
      {"script", "//cdn.example.com/lib.js\n"},
      {"css", "http://www.example.com/main.css\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Kind);
    // The base ends in a slash and /one begins with one, yet the output must hold a single slash
    // between them.
    const TCliRun run = RunCli({"links", row.Kind, "--base", "http://www.example.com/", file});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Out, row.Out);
    EXPECT_EQ(run.Err, "");
  }
  // Reached after a mismatch too, since the loop uses only EXPECT, which does not leave the test.
  std::remove(file.c_str());
}

TEST(LinksCommand, ReadsStandardInputAndTakesTheBaseAnywhere) {
  // An option may follow the input, and "-" names standard input, which RunCli fills from its
  // second argument. The icon link must not show up under css.
  const TCliRun dash = RunCli({"links", "css", "-", "--base", "http://www.example.com/"}, kSmallPage);
  EXPECT_EQ(dash.ExitCode, 0);
  EXPECT_EQ(dash.Out, "http://www.example.com/main.css\n");
  // No --base: the address text is empty.
  const TCliRun bare = RunCli({"links", "css"}, kSmallPage);
  EXPECT_EQ(bare.ExitCode, 0);
  EXPECT_EQ(bare.Out, "/main.css\n");
  // An empty source lists nothing.
  const TCliRun empty = RunCli({"links", "page", "--base", "http://x.de/"}, "");
  EXPECT_EQ(empty.ExitCode, 0);
  // Not even an empty line is printed.
  EXPECT_EQ(empty.Out, "");
}

TEST(LinksCommand, TextsOutsideAsciiAndLineBreaks) {
  // A UTF-8 address, a value holding CR LF and a lone surrogate written as a reference.
  const std::string page =
      "<a href=\"\xE6\x96\xB0\xE9\x97\xBB\">1</a>"
      "<a href=\"http://x.de/a&#13;&#10;http://x.de/b\">2</a>"
      "<a href=\"http://x.de/&#xD800;\">3</a>";
  const TCliRun run = RunCli({"links", "page", "--base", "http://\xE4\xB8\xAD.cn/"}, page);
  EXPECT_EQ(run.ExitCode, 0);
  // Three links make four lines: the second value's CR LF is written as a single line feed, so
  // that link spans two lines. A CR left over would fail here, as SplitLines cuts only at line
  // feeds. The lone surrogate becomes U+FFFD, the bytes EF BF BD.
  EXPECT_EQ(SplitLines(run.Out),
            (std::vector<std::string>{"http://\xE4\xB8\xAD.cn/\xE6\x96\xB0\xE9\x97\xBB", "http://x.de/a",
                                      "http://x.de/b", "http://x.de/\xEF\xBF\xBD"}));
}

TEST(LinksCommand, SavedRealPage) {
  const std::string file = std::string(QUORVANE_CORPUS_DIR) + "/hacker_news.html";
  const std::string base = "https://news.ycombinator.com/";

  const TCliRun page = RunCli({"links", "page", "--base", base, file});
  ASSERT_EQ(page.ExitCode, 0) << page.Err;
  const std::vector<std::string> lines = SplitLines(page.Out);
  // 173 links, one of which appears twice.
  ASSERT_EQ(lines.size(), 172u);
  // The asserted count above keeps this range and the one taken from the end inside the vector.
  const std::vector<std::string> first(lines.begin(), lines.begin() + 12);
  // The first address has no final slash, while the list of last links has the same one with it.
  // Both are kept, so repeats are not matched across that difference. Escapes such as %6e also
  // stay as written.
  EXPECT_EQ(first,
            (std::vector<std::string>{
                "http://www.ycombinator.com",
                base + "news",
                base + "newest",
                base + "threads?id=nostrademons",
                base + "newcomments",
                base + "show",
                base + "ask",
                base + "jobs",
                base + "submit",
                base + "user?id=nostrademons",
                base + "logout?whence=%6e%65%77%73",
                base + "vote?for=8280889&dir=up&by=nostrademons&auth=5734b8d6e9ac9b20af205c865bcb6908caf9b5e2"
                       "&whence=%6e%65%77%73",
            }));
  const std::vector<std::string> last(lines.end() - 5, lines.end());
  EXPECT_EQ(last, (std::vector<std::string>{
                      "https://github.com/HackerNews/HN/issues", "http://www.ycombinator.com/",
                      "http://www.ycombinator.com/apply/", "http://www.ycombinator.com/resources/",
                      "http://www.ycombinator.com/contact/"}));

  const TCliRun image = RunCli({"links", "image", "--base", base, file});
  EXPECT_EQ(image.ExitCode, 0);
  EXPECT_EQ(image.Out, base + "y18.gif\n" + base + "s.gif\n");

  const TCliRun script = RunCli({"links", "script", "--base", base, file});
  EXPECT_EQ(script.ExitCode, 0);
  EXPECT_EQ(script.Out, "");  // one inline script, and the address holds no ".js"

  const TCliRun css = RunCli({"links", "css", "--base", base, file});
  EXPECT_EQ(css.ExitCode, 0);
  // The query after .css is part of the link and must be kept.
  EXPECT_EQ(css.Out, base + "news.css?SNUAvmQJKiQ0dluCDSIq\n");
}

TEST(LinksCommand, ParseErrorAndUnreadableFileExitWithOne) {
  // The second tag is never closed. The good link before it is not printed either: a page that
  // fails to parse gives no partial output.
  const TCliRun parse = RunCli({"links", "page"}, "<a href=\"x\">ok</a>\n<a href=\"y\"");
  EXPECT_EQ(parse.ExitCode, 1);
  EXPECT_EQ(parse.Out, "");
  EXPECT_NE(parse.Err, "");

  const TCliRun missing = RunCli({"links", "page", TempPath("no-such-file.html")});
  EXPECT_EQ(missing.ExitCode, 1);
  // Only the file name is sought, as the folder in front of it comes from TempPath.
  EXPECT_NE(missing.Err.find("no-such-file.html"), std::string::npos);
}

// Exit code 2 sets a wrong command line apart from an input that failed, which gives 1.
TEST(LinksCommand, WrongUsageExitsWithTwo) {
  const std::vector<std::vector<std::string>> rows = {
      {"links"},                       // no KIND
      {"links", "pages"},              // unknown KIND
      {"links", "Page"},               // KIND is case-sensitive
      {"links", "page", "--base"},     // --base without its ADDRESS
      {"links", "page", "-", "-"},     // standard input twice
      {"links", "page", "--verbose"},  // unknown option
      {"links", "page", "--all=yes"},  // --all takes no argument
  };
  for (const std::vector<std::string>& args : rows) {
    std::string joined;
    for (const std::string& arg : args) joined += arg + " ";
    SCOPED_TRACE(joined);
    // The page on standard input holds a link, so a command line accepted by mistake would have
    // something to print and fail the check for empty output.
    const TCliRun run = RunCli(args, "<a href=x>");
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find("usage:"), std::string::npos);
  }
}

}  // namespace
