// quorvane-cli links as a mapper of a distributed run: --keep-going, jsonl
// status objects in their places with an error kind each, NUL-separated
// names, a base per listed input, and HTTP statuses outside 2xx.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/CliRunner.h"
#include "support/LocalServer.h"
#include "support/TempFolder.h"

namespace {

using QuorvaneTest::RunCli;
using QuorvaneTest::TCliRun;
using QuorvaneTest::TTempFolder;

// Each kind of failure in its place among the links, in jsonl; exit 1, or 0
// with --keep-going; the other formats carry links only.
TEST(LinksMapper, StatusObjectsInTheirPlacesWithTheirKinds) {
  QuorvaneTest::TLocalServer server;
  server.Routes().Get("/ok", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("<a href=\"/from-server\">s</a>", "text/html");
  });
  server.Routes().Get("/gone", [](const httplib::Request&, httplib::Response& response) {
    response.status = 404;
    response.set_content("<a href=\"/not-found-page\">n</a>", "text/html");
  });
  server.Start();
  TTempFolder folder("mapper");
  const std::string a = folder.Add("a.html", "<a href=\"/a\">a</a>");
  const std::string broken = folder.Add("broken.html", "<a href=\"/b\">b</a><a href=\"y\"");
  const std::string missing = folder.Path() + "/missing.html";
  const std::string big = folder.Add("big.html", "<a href=\"/big\">" + std::string(3000, 'x') + "</a>");
  const std::string image = folder.Add("image.html", std::string("GIF89a\x01\0\x01\0", 10));
  const std::vector<std::string> inputs{a,   broken, missing, server.Url("/gone"), server.Url("/ok"),
                                        big, image};

  std::vector<std::string> args{"links", "page", "--format", "jsonl", "--max-size", "2K", "-j", "3"};
  args.insert(args.end(), inputs.begin(), inputs.end());
  const std::string expected =
      "{\"input\":\"" + a +
      "\",\"kind\":\"page\",\"link\":\"/a\",\"text\":\"a\",\"line\":1,\"col\":1,\"raw\":\"/a\"}\n"
      "{\"input\":\"" +
      broken +
      "\",\"error\":\"parse\",\"message\":\"LineNum:1无法找到Tag结束点:\"}\n"
      "{\"input\":\"" +
      missing + "\",\"error\":\"read\",\"message\":\"cannot open " + missing +
      ": No such file or directory\"}\n"
      "{\"input\":\"" +
      server.Url("/gone") +
      "\",\"error\":\"http-status\",\"message\":\"HTTP status 404\"}\n"
      "{\"input\":\"" +
      server.Url("/ok") + "\",\"kind\":\"page\",\"link\":\"" + server.Url("/ok") +
      "/from-server\",\"text\":\"s\",\"line\":1,\"col\":1,\"raw\":\"/from-server\"}\n"
      "{\"input\":\"" +
      big + "\",\"error\":\"too-large\",\"message\":\"" + big +
      " is larger than 2048 bytes (--max-size)\"}\n"
      "{\"input\":\"" +
      image + "\",\"error\":\"not-html\",\"message\":\"not HTML but a GIF image: passed over\"}\n";
  const TCliRun failing = RunCli(args);
  EXPECT_EQ(failing.ExitCode, 1);
  EXPECT_EQ(failing.Out, expected);
  EXPECT_EQ(failing.Err.find("from-server"), std::string::npos);

  args.push_back("--keep-going");
  const TCliRun going = RunCli(args);
  EXPECT_EQ(going.ExitCode, 0) << going.Err;
  EXPECT_EQ(going.Out, expected);
  EXPECT_EQ(going.Err, failing.Err);

  args[3] = "tsv";
  const TCliRun tsv = RunCli(args);
  EXPECT_EQ(tsv.ExitCode, 0);
  EXPECT_EQ(tsv.Out, a + "\t/a\ta\n" + server.Url("/ok") + "\t" + server.Url("/ok") + "/from-server\ts\n");
}

// -0: names end at NUL bytes (find -print0), so any name can be listed; a
// NUL inside a line-separated name refuses that name whole, never cuts it.
TEST(LinksMapper, NulSeparatedNames) {
  TTempFolder folder("nul");
  const std::string odd = folder.Add("it's a\nname.html", "<a href=\"/odd\">o</a>");
  const std::string plain = folder.Add("plain.html", "<a href=\"/plain\">p</a>");
  const std::string list = odd + '\0' + plain + '\0';
  const TCliRun nul = RunCli({"links", "page", "-0", "--inputs-from", "-"}, list);
  EXPECT_EQ(nul.ExitCode, 0) << nul.Err;
  EXPECT_EQ(nul.Out, "/odd\n/plain\n");

  // Read as lines, the list is "plain.html", "DIR/it's a" and "name.html" NUL "DIR/plain.html" NUL.
  const TCliRun lines = RunCli({"links", "page", "--inputs-from", "-"}, plain + "\n" + list + "\n");
  const std::string cut = folder.Path() + "/it's\\ a";
  EXPECT_EQ(lines.ExitCode, 1);
  EXPECT_EQ(lines.Out, "/plain\n");
  EXPECT_EQ(lines.Err,
            cut + ": cannot open " + cut + ": No such file or directory\n" + "name.html\\000" + plain +
                "\\000: a name holding a NUL byte cannot name a file (-0 reads names separated by NUL "
                "bytes)\n");
}

// A list line NAME<TAB>ADDRESS gives that input its own base, for the
// window's rules and for --resolve alike; it goes before --base.
TEST(LinksMapper, ABasePerListedInput) {
  TTempFolder folder("bases");
  const std::string page = folder.Add("page.html", "<a href=\"x.html\">x</a><a href=\"/y\">y</a>");
  const std::string list = page + "\thttp://one.de/d/\n" + page + "\n" + page + "\tHTTPS://two.de/e/f\n";
  const TCliRun resolved =
      RunCli({"links", "page", "--resolve", "--base", "http://all.de/", "--inputs-from", "-"}, list);
  EXPECT_EQ(resolved.ExitCode, 0) << resolved.Err;
  EXPECT_EQ(resolved.Out,
            "http://one.de/d/x.html\nhttp://one.de/y\nhttp://all.de/x.html\nhttp://all.de/y\n"
            "https://two.de/e/x.html\nhttps://two.de/y\n");
  const TCliRun joined = RunCli({"links", "page", "--inputs-from", "-"}, list);
  EXPECT_EQ(joined.Out,
            "http://one.de/d/x.html\nhttp://one.de/d//y\nx.html\n/y\nHTTPS://two.de/e/fx.html\nHTTPS://"
            "two.de/e/f/y\n");
}

// --lenient: a cut page gives the links before the cut, and a script body
// ends at the first "</script" even after a stray quote; without it the
// parser's own rules hold (a cut page fails, the quote hides the end tag).
// A web archive's page is read leniently only with the option too.
TEST(LinksMapper, LenientReadsCutPagesAndStrayQuotesAsABrowser) {
  struct TRow {
    std::string Page, Strict, Lenient;
    int StrictExit;
  };
  const TRow rows[] = {
      {"<a href=\"/a\">a</a><a href=\"/b\">b</a><a href=\"/cut", "", "/a\n/b\n", 1},
      {"<a href=\"/a\">a</a><!-- cut comment <a href=\"/c\">", "", "/a\n", 1},
      {"<script type=\"text/html\">we'll see</script><a href=\"/after\">x</a><script>x</script>", "",
       "/after\n", 0},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Page);
    const TCliRun strict = RunCli({"links", "page", "-"}, row.Page);
    EXPECT_EQ(strict.ExitCode, row.StrictExit) << strict.Err;
    EXPECT_EQ(strict.Out, row.Strict);
    const TCliRun lenient = RunCli({"links", "page", "--lenient", "-"}, row.Page);
    EXPECT_EQ(lenient.ExitCode, 0) << lenient.Err;
    EXPECT_EQ(lenient.Out, row.Lenient);
  }
  // A stray quote that hides every ">" after it: the links before it, a
  // warning that says where the page was cut, and "truncated" on the rows;
  // a script written inside a commented-out script hides its links.
  struct TCutRow {
    std::string Page, Jsonl, Warning;
  };
  const TCutRow cuts[] = {
      {"<a href=ok\"x>y</a><a href=b>", "",
       "warning: the page is cut at line 1, column 1, where a tag, comment or declaration does not end: "
       "nothing after it is read\n"},
      {"<a href=/k>k</a>\n<a href=ok\"x>y</a><a href=b>",
       "{\"input\":\"-\",\"kind\":\"page\",\"link\":\"/k\",\"text\":\"k\",\"line\":1,\"col\":1,\"raw\":\"/"
       "k\","
       "\"truncated\":\"unterminated\"}\n",
       "warning: the page is cut at line 2, column 1, where a tag, comment or declaration does not end: "
       "nothing after it is read\n"},
      {"<script><!--document.write('<script>x</script><a href=/in>');--></script><a href=/after>",
       "{\"input\":\"-\",\"kind\":\"page\",\"link\":\"/after\",\"text\":\"\",\"line\":1,\"col\":74,"
       "\"raw\":\"/after\"}\n",
       ""},
  };
  for (const TCutRow& row : cuts) {
    SCOPED_TRACE(row.Page);
    const TCliRun lenient = RunCli({"links", "page", "--lenient", "--format", "jsonl", "-"}, row.Page);
    EXPECT_EQ(lenient.ExitCode, 0) << lenient.Err;
    EXPECT_EQ(lenient.Out, row.Jsonl);
    EXPECT_EQ(lenient.Err, row.Warning);
  }

  // A record cut short (WARC-Truncated), in a plain .warc.
  TTempFolder folder("lenient");
  const std::string body = "<a href=\"/kept\">k</a><a href=\"/lost";
  const std::string block = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n" + body;
  const std::string record =
      "WARC/1.1\r\nWARC-Type: response\r\nWARC-Target-URI: http://x.example/\r\n"
      "WARC-Date: 2024-01-01T00:00:00Z\r\nWARC-Truncated: length\r\n"
      "Content-Type: application/http; msgtype=response\r\nContent-Length: " +
      std::to_string(block.size()) + "\r\n\r\n" + block + "\r\n\r\n";
  const std::string archive = folder.Add("cut.warc", record);
  const TCliRun strict = RunCli({"links", "page", "--resolve", archive});
  EXPECT_EQ(strict.ExitCode, 1);
  EXPECT_EQ(strict.Out, "");
  const TCliRun lenient = RunCli({"links", "page", "--resolve", "--lenient", "--format", "jsonl", archive});
  EXPECT_EQ(lenient.ExitCode, 0) << lenient.Err;
  EXPECT_TRUE(lenient.Out.starts_with(
      "{\"input\":\"http://x.example/\",\"kind\":\"page\",\"link\":\"http://x.example/"
      "kept\",\"host\":\"x.example\","
      "\"domain\":\"x.example\",\"text\":\"k\","
      "\"line\":1,\"col\":1,\"raw\":\"/kept\",\"archive\":\"" +
      archive + "\",\"record_id\":null,\"date\":\"2024-01-01T00:00:00Z\",\"offset\":0,\"length\":" +
      std::to_string(record.size()) + ",\"status\":200,\"truncated\":\"length\"}\n"))
      << lenient.Out;
}

// A U+0000 ends the page in the default parse: the links before it, a
// warning with its byte, and "truncated":"nul" on the rows; --lenient reads
// past it as U+FFFD. A page without one says nothing.
TEST(LinksMapper, AU0000EndsThePageAndSaysSo) {
  using namespace std::string_literals;
  TTempFolder folder("nul");
  const std::string page = folder.Add("nul.html", "<a href=/before>b</a>\0<a href=/after>a</a>"s);
  const std::string plain = folder.Add("plain.html", "<a href=/p>p</a>");
  const TCliRun strict = RunCli({"links", "page", "--format", "jsonl", page, plain});
  EXPECT_EQ(strict.ExitCode, 0) << strict.Err;
  EXPECT_EQ(strict.Out,
            "{\"input\":\"" + page +
                "\",\"kind\":\"page\",\"link\":\"/before\",\"text\":\"b\",\"line\":1,\"col\":1,\"raw\":\"/"
                "before\",\"truncated\":\"nul\"}\n"
                "{\"input\":\"" +
                plain +
                "\",\"kind\":\"page\",\"link\":\"/p\",\"text\":\"p\",\"line\":1,\"col\":1,\"raw\":\"/p\"}\n");
  EXPECT_EQ(strict.Err, page + ": warning: a U+0000 at byte 21 ends the page; --lenient reads past it\n");
  const TCliRun lenient = RunCli({"links", "page", "--lenient", page});
  EXPECT_EQ(lenient.ExitCode, 0) << lenient.Err;
  EXPECT_EQ(lenient.Out, "/before\n/after\n");
  EXPECT_EQ(lenient.Err, "");
}

}  // namespace
