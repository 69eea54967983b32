// --html5 and --scripting on the commands that parse pages: the real
// program on small pages, and dump --html5 --format html5lib on every case
// of the html5lib tree-construction suites, which must print what the
// library's writer prints (so the command is as conformant as the parse).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "htmlparser/Html5TestTree.h"
#include "support/CliRunner.h"
#include "support/Html5libTreeCases.h"

namespace {

using QuorvaneTest::RunCli;
using QuorvaneTest::TCliRun;

const std::string kPage =
    "<!DOCTYPE html><p>a<div>b</div><table><tr><td><a href=t>t</a></table>"
    "<svg><a xlink:href=s>s</a></svg><template><a href=m>m</a></template>"
    "<noscript><a href=n>n</a></noscript>";

struct TCommandCase {
  std::vector<std::string> Args;
  std::string Out;
};

TEST(Html5Commands, ParseByTheStandardWithTheOption) {
  const TCommandCase cases[] = {
      {{"select", "div", "--html5", "--attr", "x"}, ""},
      {{"select", "body > div", "--html5"}, "{\"n\":7,\"name\":\"DIV\",\"text\":\"b\"}\n"},
      {{"select", "body > div"}, ""},
      {{"select", "tbody > tr > td > a", "--html5", "--attr", "href"}, "t\n"},
      {{"select", "svg a", "--html5", "--attr", "xlink:href"}, "s\n"},
      {{"select", "noscript a", "--html5", "--attr", "href"}, "n\n"},
      {{"select", "noscript a", "--html5", "--scripting", "--attr", "href"}, ""},
      {{"text", "--html5"}, "abtsmn\n"},
      {{"text", "--html5", "--scripting"}, "abtsm<a href=n>n</a>\n"},
      {{"markup", "--html5"},
       "<!DOCTYPE html><html><head></head><body><p>a</p><div>b</div><table><tbody><tr><td><a href=\"t\">t</a>"
       "</td></tr></tbody></table><svg><a xlink:href=\"s\">s</a></svg><template><a "
       "href=\"m\">m</a></template>"
       "<noscript><a href=\"n\">n</a></noscript></body></html>\n"},
      // The a of SVG has no href: the link rules list it as an A without one.
      {{"links", "page", "--html5"}, "t\n\nm\nn\n"},
      {{"links", "page", "--html5", "--scripting"}, "t\n\nm\n"},
  };
  for (const TCommandCase& c : cases) {
    std::string shown;
    for (const std::string& arg : c.Args) shown += arg + " ";
    SCOPED_TRACE(shown);
    const TCliRun run = RunCli(c.Args, kPage);
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Out, c.Out);
  }
}

TEST(Html5Commands, DumpWritesTheHtml5libTree) {
  const TCommandCase cases[] = {
      {{"dump", "--html5", "--format", "html5lib"},
       "| <!DOCTYPE html>\n| <html>\n|   <head>\n|   <body>\n|     <p>\n|       \"a\"\n|     <div>\n|       "
       "\"b\"\n"},
      {{"dump", "--html5", "--format", "html5lib", "--fragment", "td"},
       "| <p>\n|   \"a\"\n| <div>\n|   \"b\"\n"},
  };
  for (const TCommandCase& c : cases) {
    const TCliRun run = RunCli(c.Args, "<!DOCTYPE html><p>a<div>b</div>");
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Out, c.Out);
  }
}

TEST(Html5Commands, RefusesOptionsThatDoNotGoTogether) {
  const TCommandCase cases[] = {
      {{"dump", "--scripting"}, "dump: --scripting needs --html5"},
      {{"links", "page", "--scripting"}, "links: --scripting needs --html5"},
      {{"select", "a", "--scripting"}, "select: --scripting needs --html5"},
      {{"dump", "--format", "html5lib"}, "dump: --format html5lib needs --html5"},
      {{"dump", "--html5", "--fragment", "td"}, "dump: --fragment needs --format html5lib"},
      {{"dump", "--html5", "--format", "html5lib", "--fragment", "svg"}, ""},
      {{"dump", "--html5", "--format", "html5lib", "--fragment", "svg "},
       "dump: --fragment needs a CONTEXT such as td, svg path or math annotation-xml, not 'svg '"},
      {{"dump", "--html5", "--format", "xml"}, "dump: unknown"},
  };
  for (const TCommandCase& c : cases) {
    SCOPED_TRACE(c.Args.back());
    const TCliRun run = RunCli(c.Args, "<p>");
    if (c.Out.empty()) {
      EXPECT_EQ(run.ExitCode, 0) << run.Err;
      continue;
    }
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Err.substr(0, c.Out.size()), c.Out) << run.Err;
    EXPECT_EQ(run.Out, "");
  }
}

// Every case, with scripting off and on as it asks, through the command: its
// output is the tree the library's writer gives, which the library's own
// runner (tests/htmlparser/html5) compares with the case's expected tree.
TEST(Html5Commands, DumpIsTheSuitesWriterOnEveryTreeConstructionCase) {
  const std::filesystem::path suites = std::filesystem::path(QUORVANE_HTML5LIB_DIR) / "tree-construction";
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(suites))
    if (entry.path().extension() == ".dat") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  int passed = 0, failed = 0;
  for (const std::filesystem::path& file : files) {
    for (const QuorvaneTest::Case& c : QuorvaneTest::ReadCases(file)) {
      for (const bool scripting : {false, true}) {
        if (scripting ? !c.scriptingOn : !c.scriptingOff) continue;
        std::vector<std::string> args{"dump", "--html5", "--format", "html5lib"};
        if (scripting) args.push_back("--scripting");
        if (!c.context.empty()) args.insert(args.end(), {"--fragment", c.context});
        const TCliRun run = RunCli(args, c.data);
        const std::string library =
            HtmlTree::Html5TestTree(c.data, {.Html5 = true, .Scripting = scripting}, c.context);
        const bool ok = run.ExitCode == 0 && run.Out == library;
        EXPECT_TRUE(ok) << file.stem().string() << " #" << c.number << "\n" << c.data << "\n" << run.Err;
        ok ? ++passed : ++failed;
      }
    }
  }
  std::cout << "html5lib tree construction through the cli: " << passed << " passed, " << failed
            << " failed\n";
}

}  // namespace
