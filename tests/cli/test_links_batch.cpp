// quorvane-cli links on many inputs: the formats, folders with a broken page,
// live fetches through redirects, charsets of saved pages, the order of the
// output whatever the number of threads, input lists, help and progress.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/CliRunner.h"
#include "support/LocalServer.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using QuorvaneTest::RunCli;
using QuorvaneTest::TCliRun;
using QuorvaneTest::TempPath;
using QuorvaneTest::TTempFolder;
using QuorvaneTest::WriteFile;

const std::string kFixture =
    "<p>\n"
    "<a href=\"/one\" title=x>One  <b>link</b>\n</a>\n"
    "<a href='/ONE'>again</a>\n"
    "  <a href=\"?a=1&amp;b=2\">Q</a>\n"
    "<img src=\"/i.png\" alt=\" An\n image \">\n";

TEST(LinksBatch, EachFormatOnASmallFixture) {
  TTempFolder folder("formats");
  const std::string file = folder.Add("page.html", kFixture);
  struct TRow {
    std::vector<std::string> Options;
    std::string Out;
  };
  const TRow rows[] = {
      {{"page"}, "http://x.de/one\nhttp://x.de?a=1&b=2\n"},
      {{"page", "--format", "lines", "--all"}, "http://x.de/one\nhttp://x.de/ONE\nhttp://x.de?a=1&b=2\n"},
      {{"page", "--format", "tsv"},
       file + "\thttp://x.de/one\tOne link\n" + file + "\thttp://x.de?a=1&b=2\tQ\n"},
      {{"image", "--format", "tsv"}, file + "\thttp://x.de/i.png\tAn image\n"},
      {{"page", "--format", "jsonl", "--all"},
       "{\"input\":\"" + file +
           "\",\"kind\":\"page\",\"link\":\"http://x.de/one\",\"text\":\"One link\",\"line\":2,\"col\":1,"
           "\"raw\":\"/one\"}\n"
           "{\"input\":\"" +
           file +
           "\",\"kind\":\"page\",\"link\":\"http://x.de/ONE\",\"text\":\"again\",\"line\":4,\"col\":1,"
           "\"raw\":\"/ONE\"}\n"
           "{\"input\":\"" +
           file +
           "\",\"kind\":\"page\",\"link\":\"http://x.de?a=1&b=2\",\"text\":\"Q\",\"line\":5,\"col\":3,"
           "\"raw\":\"?a=1&amp;b=2\"}\n"},
      // Resolved: the base's empty path is "/", and a query-only value keeps it.
      {{"page", "--resolve", "--format", "jsonl"},
       "{\"input\":\"" + file +
           "\",\"kind\":\"page\",\"link\":\"http://x.de/"
           "one\",\"host\":\"x.de\",\"domain\":\"x.de\",\"text\":\"One link\",\"line\":2,\"col\":1,"
           "\"raw\":\"/one\"}\n"
           "{\"input\":\"" +
           file +
           "\",\"kind\":\"page\",\"link\":\"http://x.de/"
           "?a=1&b=2\",\"host\":\"x.de\",\"domain\":\"x.de\",\"text\":\"Q\",\"line\":5,\"col\":3,"
           "\"raw\":\"?a=1&amp;b=2\"}\n"},
  };
  for (const TRow& row : rows) {
    std::vector<std::string> args{"links"};
    args.insert(args.end(), row.Options.begin(), row.Options.end());
    args.insert(args.end(), {"--base", "http://x.de", file});
    std::string joined;
    for (const std::string& arg : args) joined += arg + " ";
    SCOPED_TRACE(joined);
    const TCliRun run = RunCli(args);
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.Out, row.Out);
  }
}

// A TAB, a line break and a backslash inside a field are escaped in tsv;
// jsonl escapes as JSON does.
// A saved page without <base href> or --base resolves against its own file:
// address (absolute, percent-encoded); standard input has none, and
// --base goes first. jsonl gives each link's host and registered domain;
// --external keeps the links to other sites.
TEST(LinksBatch, SavedPagesResolveAgainstTheirOwnAddress) {
  TTempFolder folder("own address");
  folder.Add("a b/page.html",
             "<a href=\"next.html\">n</a><a href=\"../up/\">u</a><a href=\"https://WWW.Example.co.uk/\">e</a>"
             "<a href=\"http://docs.example.co.uk/\">d</a><a href=\"mailto:x@y.z\">m</a>");
  const std::string page = folder.Path() + "/a b/page.html";
  // The folder's address: TempPath is absolute, and its name's blank is "%20".
  std::string ownUrl = "file://" + std::filesystem::path(folder.Path()).generic_string();
  ASSERT_NE(ownUrl.find("own address"), std::string::npos);
  ownUrl.replace(ownUrl.find("own address"), 11, "own%20address");
  const TCliRun own = RunCli({"links", "page", "--resolve", page});
  EXPECT_EQ(own.ExitCode, 0) << own.Err;
  EXPECT_EQ(own.Out, ownUrl + "/a%20b/next.html\n" + ownUrl +
                         "/up/\nhttps://www.example.co.uk/\nhttp://docs.example.co.uk/\n");

  const TCliRun standardInput = RunCli({"links", "page", "--resolve", "-"}, "<a href=\"next.html\">n</a>");
  EXPECT_EQ(standardInput.Out, "");
  EXPECT_EQ(standardInput.Err, "1 value could not be resolved, left out\n");

  const TCliRun based = RunCli({"links", "page", "--resolve", "--base", "https://example.co.uk/x/", page});
  EXPECT_EQ(based.Out.substr(0, based.Out.find('\n')), "https://example.co.uk/x/next.html");

  const TCliRun jsonl = RunCli({"links", "page", "--resolve", "--keep-schemes", "--format", "jsonl", page});
  EXPECT_NE(jsonl.Out.find("\"link\":\"https://www.example.co.uk/\",\"host\":\"www.example.co.uk\","
                           "\"domain\":\"example.co.uk\","),
            std::string::npos)
      << jsonl.Out;
  EXPECT_NE(jsonl.Out.find("\"link\":\"" + ownUrl + "/a%20b/next.html\",\"host\":\"\",\"domain\":null,"),
            std::string::npos)
      << jsonl.Out;
  EXPECT_NE(jsonl.Out.find("\"link\":\"mailto:x@y.z\",\"host\":null,\"domain\":null,"), std::string::npos)
      << jsonl.Out;

  const TCliRun external =
      RunCli({"links", "page", "--resolve", "--external", "--base", "http://www.example.co.uk/", page});
  EXPECT_EQ(external.ExitCode, 0) << external.Err;
  EXPECT_EQ(external.Out, "");  // every link is on the page's own site or has no host
  const TCliRun fromFile = RunCli({"links", "page", "--resolve", "--external", page});
  EXPECT_EQ(fromFile.Out, "https://www.example.co.uk/\nhttp://docs.example.co.uk/\n");
}

TEST(LinksBatch, TsvAndJsonlEscapeWhatWouldBreakARecord) {
  const std::string page = "<a href=\"/a&#9;b\\c\">line\\one &quot;two&quot;</a>";
  const TCliRun tsv = RunCli({"links", "page", "--format", "tsv", "-"}, page);
  EXPECT_EQ(tsv.Out, "-\t/a\\tb\\\\c\tline\\\\one \"two\"\n");
  const TCliRun jsonl = RunCli({"links", "page", "--format", "jsonl", "-"}, page);
  EXPECT_EQ(
      jsonl.Out,
      "{\"input\":\"-\",\"kind\":\"page\",\"link\":\"/a\\tb\\\\c\",\"text\":\"line\\\\one \\\"two\\\"\","
      "\"line\":1,\"col\":1,\"raw\":\"/a&#9;b\\\\c\"}\n");
}

// The folder's pages in path order (links to folders not followed); the broken one gets one line on
// standard error, the others' links all come; the exit code says that one failed.
TEST(LinksBatch, AFolderWithABrokenPageAmongGoodOnes) {
  TTempFolder folder("site");
  folder.Add("a.html", "<a href=\"/a\">a</a>");
  const std::string broken = folder.Add("b.htm", "<a href=\"/b\">b</a><a href=\"y\"");
  folder.Add("sub/c.XHTML", "<a href=\"/c\">c</a>");
  folder.Add("notes.txt", "<a href=\"/txt\">not a page</a>");
  fs::create_directory_symlink(folder.Path(), fs::path(folder.Path()) / "loop");  // not followed
  const std::string missing = TempPath("missing.html");
  const TCliRun run = RunCli({"links", "page", "--base", "http://x.de", folder.Path(), missing});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Out, "http://x.de/a\nhttp://x.de/c\n");
  std::istringstream lines(run.Err);
  std::string first, second, third;
  std::getline(lines, first);
  std::getline(lines, second);
  EXPECT_FALSE(std::getline(lines, third)) << run.Err;
  EXPECT_EQ(first.rfind(broken + ": ", 0), 0u) << first;
  EXPECT_GT(first.size(), broken.size() + 2);
  EXPECT_EQ(second, missing + ": cannot open " + missing + ": No such file or directory");
}

// A fetched page through two redirects: the window's rules join to the
// address as given; resolution takes the address it came from at last. One
// redirect too many fails that input only.
TEST(LinksBatch, LiveFetchThroughRedirects) {
  QuorvaneTest::TLocalServer server(QuorvaneTest::TScheme::Http);
  server.Routes().Get("/start",
                      [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/mid"); });
  server.Routes().Get(
      "/mid", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/dir/page.html"); });
  server.Routes().Get("/dir/page.html", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(
        "<a href=\"next.html\">n</a><a href=\"/abs\">a</a><a href=\"mailto:me@x.de\">m</a>"
        "<a href=\"http://[::1\">bad</a>",
        "text/html; charset=utf-8");
  });
  server.Routes().Get("/loop",
                      [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
  server.Start();
  const std::string start = server.Url("/start");

  const TCliRun joined = RunCli({"links", "page", start});
  EXPECT_EQ(joined.ExitCode, 0) << joined.Err;
  EXPECT_EQ(joined.Out, start + "next.html\n" + start + "/abs\n" + start + "mailto:me@x.de\nhttp://[::1\n");

  const TCliRun resolved =
      RunCli({"links", "page", "--resolve", "--format", "tsv", start, server.Url("/loop")});
  EXPECT_EQ(resolved.ExitCode, 1);
  EXPECT_EQ(resolved.Out, start + "\t" + server.Url("/dir/next.html") + "\tn\n" + start + "\t" +
                              server.Url("/abs") + "\ta\n");
  EXPECT_NE(resolved.Err.find(start + ": 1 value could not be resolved, left out\n"), std::string::npos)
      << resolved.Err;
  EXPECT_NE(resolved.Err.find(server.Url("/loop") + ": "), std::string::npos) << resolved.Err;
  EXPECT_NE(resolved.Err.find("redirect"), std::string::npos) << resolved.Err;
}

// `--charset auto`: a GBK page that says so only in <meta>, and a UTF-16
// page that only its byte-order mark names; `--charset NAME` decodes every input by NAME.
TEST(LinksBatch, CharsetsOfSavedPages) {
  TTempFolder folder("charsets");
  // "新闻" in GBK.
  const std::string gbk =
      folder.Add("gbk.html",
                 "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\"></head>"
                 "<body><a href=\"/\xD0\xC2\xCE\xC5\">\xD0\xC2\xCE\xC5</a></body></html>");
  const std::u16string utf16 = u"<a href=\"/\u65B0\">\u65B0</a>";
  std::string bytes = "\xFF\xFE";
  for (char16_t c : utf16) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  const std::string bom = folder.Add("utf16.html", bytes);
  const std::string plain = folder.Add("plain.html", "<a href=\"/\xE6\x96\xB0\">x</a>");

  const TCliRun run = RunCli({"links", "page", "--charset", "auto", "--format", "tsv", gbk, bom, plain});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Out, gbk + "\t/\xE6\x96\xB0\xE9\x97\xBB\t\xE6\x96\xB0\xE9\x97\xBB\n" + bom +
                         "\t/\xE6\x96\xB0\t\xE6\x96\xB0\n" + plain + "\t/\xE6\x96\xB0\tx\n");

  const TCliRun named = RunCli({"links", "page", "--charset", "gbk", gbk});
  EXPECT_EQ(named.Out, "/\xE6\x96\xB0\xE9\x97\xBB\n");
  const TCliRun unknown = RunCli({"links", "page", "--charset", "no-such-charset", gbk});
  EXPECT_EQ(unknown.ExitCode, 1);
  EXPECT_EQ(unknown.Err, "Unknown charset: no-such-charset\n");
}

// The same inputs give the same output with one thread and with four, and
// it is each input's own output, in input order.
TEST(LinksBatch, OrderIsTheSameWithOneThreadAndWithFour) {
  const std::vector<std::string> pages = {"wikipedia.html", "hacker_news.html", "baidu.html", "bbc.html",
                                          "google.html",    "xinhua.html",      "yahoo.html"};
  std::vector<std::string> inputs;
  std::string expected;
  for (int round = 0; round < 4; ++round)
    for (const std::string& page : pages) inputs.push_back(std::string(QUORVANE_CORPUS_DIR) + "/" + page);
  for (const std::string& path : inputs) expected += RunCli({"links", "image", "--format", "tsv", path}).Out;
  ASSERT_FALSE(expected.empty());
  for (const char* jobs : {"1", "4"}) {
    SCOPED_TRACE(jobs);
    std::vector<std::string> args{"links", "image", "--format", "tsv", "-j", jobs};
    args.insert(args.end(), inputs.begin(), inputs.end());
    const TCliRun run = RunCli(args);
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Out, expected);
  }
}

// `--inputs-from`: names one per line (CR LF too, empty lines passed over),
// from a file or from standard input, in their place among the INPUTs.
TEST(LinksBatch, InputsFromAList) {
  TTempFolder folder("list");
  const std::string a = folder.Add("a.html", "<a href=\"/a\">a</a>");
  const std::string b = folder.Add("b.html", "<a href=\"/b\">b</a>");
  const std::string c = folder.Add("c.html", "<a href=\"/c\">c</a>");
  const std::string list = folder.Add("list.txt", b + "\r\n\n" + a + "\n");
  const TCliRun fromFile = RunCli({"links", "page", c, "--inputs-from", list, c});
  EXPECT_EQ(fromFile.ExitCode, 0) << fromFile.Err;
  EXPECT_EQ(fromFile.Out, "/c\n/b\n/a\n/c\n");
  const TCliRun fromStdin = RunCli({"links", "page", "--inputs-from", "-"}, a + "\n" + folder.Path() + "\n");
  EXPECT_EQ(fromStdin.Out, "/a\n/a\n/b\n/c\n");
  const TCliRun noList = RunCli({"links", "page", "--inputs-from", TempPath("no-list.txt")});
  EXPECT_EQ(noList.ExitCode, 1);
  EXPECT_NE(noList.Err.find("no-list.txt"), std::string::npos);
}

TEST(LinksBatch, HelpListsEveryOption) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"links", "--help"},
        std::vector<std::string>{"links", "page", "--all", "--help"}}) {
    const TCliRun run = RunCli(args);
    EXPECT_EQ(run.ExitCode, 0);
    for (const char* option :
         {"--base",     "--format",       "lines",      "tsv",     "jsonl",          "--all",
          "--resolve",  "--keep-schemes", "--external", "--lazy",  "--charset",      "auto",
          "-j",         "--inputs-from",  "--null",     "-0",      "--input-format", "warc",
          "--max-size", "--keep-going",   "--lenient",  "--quiet", "--help"})
      EXPECT_NE(run.Out.find(option), std::string::npos) << option;
  }
  // Wrong usage says what was wrong before the usage text.
  const std::vector<std::pair<std::vector<std::string>, std::string>> wrong = {
      {{"links", "page", "-j", "0"}, "links: -j needs a number from 1 to 1024, not '0'\n"},
      {{"links", "page", "--format", "xml"}, "links: unknown format 'xml' (lines, tsv, jsonl, csv)\n"},
      {{"links", "page", "--charset"}, "links: --charset needs a NAME|auto\n"},
      {{"links", "page", "--inputs-from", "-", "-"}, "links: standard input can be read only once\n"},
      {{"links", "page", "--input-format", "zip"}, "links: unknown input format 'zip' (auto, html, warc)\n"},
      {{"links", "page", "--external"}, "links: --external needs --resolve\n"},
  };
  for (const auto& [args, message] : wrong) {
    const TCliRun run = RunCli(args);
    EXPECT_EQ(run.ExitCode, 2) << args[2];
    EXPECT_TRUE(run.Err.starts_with(message + "usage:")) << run.Err;
  }
}

// The progress line shows only on a terminal, and --quiet hides it there
// too. The terminal is a pseudo-terminal made by script(1).
TEST(LinksBatch, ProgressOnlyOnATerminal) {
  TTempFolder folder("progress");
  for (int i = 0; i < 3; ++i) folder.Add("p" + std::to_string(i) + ".html", "<a href=\"/x\">x</a>");
  const TCliRun piped = RunCli({"links", "page", folder.Path()});
  EXPECT_EQ(piped.Err, "");
  EXPECT_EQ(piped.Out, "/x\n/x\n/x\n");

  if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "script(1) is missing";
  const std::string transcript = TempPath("transcript");
  auto onTerminal = [&](const std::string& options) {
    const std::string command = "script -qec '" + std::string(QUORVANE_BUILD_DIR) +
                                "/cli/quorvane-cli links page " + options + " " + folder.Path() +
                                " >/dev/null' /dev/null > " + transcript;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(transcript, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string shown = onTerminal("");
  EXPECT_NE(shown.find("3/3 inputs"), std::string::npos) << shown;
  EXPECT_NE(shown.find("MB/s"), std::string::npos) << shown;
  EXPECT_EQ(onTerminal("--quiet").find("inputs"), std::string::npos);
  std::remove(transcript.c_str());
}

}  // namespace
