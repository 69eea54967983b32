// quorvane-cli links on web archives (WARC): each 2xx HTML response is a
// page named by its target address and listed as the page itself would be
// with that address as --base; the other records are counted; a malformed
// record is one error and the archive goes on; records are parsed in
// parallel and come out in archive order, from a file or standard input.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/CliRunner.h"
#include "support/TempFolder.h"
#include "support/WarcMaker.h"

namespace {

using QuorvaneTest::Pack;
using QuorvaneTest::RunCli;
using QuorvaneTest::TCliRun;
using QuorvaneTest::TTempFolder;

// One WARC/1.0 record.
std::string Record(const std::string& type, const std::string& uri, const std::string& block,
                   const std::string& extra = "",
                   const std::string& contentType = "application/http; msgtype=response") {
  std::string record = "WARC/1.0\r\nWARC-Type: " + type + "\r\n";
  if (!uri.empty()) record += "WARC-Target-URI: " + uri + "\r\n";
  record += "WARC-Date: 2024-05-06T07:08:09Z\r\nWARC-Record-ID: <urn:uuid:" + std::to_string(block.size()) +
            "-" + type + ">\r\n" + extra + "Content-Type: " + contentType +
            "\r\nContent-Length: " + std::to_string(block.size()) + "\r\n\r\n" + block + "\r\n\r\n";
  return record;
}

std::string Response(const std::string& uri, const std::string& status, const std::string& contentType,
                     const std::string& body, const std::string& extra = "") {
  return Record("response", uri,
                "HTTP/1.1 " + status + "\r\nContent-Type: " + contentType +
                    "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body,
                extra);
}

// The pages of the test archive, by target address.
struct TPage {
  std::string Uri, Body, ContentType;
};
const std::vector<TPage> kPages = {
    {"http://a.example/dir/index.html",
     "<a href=\"x.html\">x</a><a href=\"/abs\">abs</a><a href=\"http://other.example/\">o</a><img "
     "src=\"i.png\">",
     "text/html; charset=utf-8"},
    {"https://b.example/",
     "<base href=\"/docs/\"><a href=\"intro.html#s\">i</a><a href=\"mailto:me@b.example\">m</a>",
     "text/html"},
    // "新闻" in GBK, named by the Content-Type's charset only.
    {"http://c.example/gbk", "<a href=\"/\xD0\xC2\xCE\xC5\">\xD0\xC2\xCE\xC5</a>", "text/html; charset=gbk"},
};

// The records of the test archive: warcinfo, then for each page a request
// and its response, with a 404, an image, a revisit and a metadata record
// among them.
std::vector<std::string> TestRecords() {
  std::vector<std::string> records = {
      Record("warcinfo", "", "software: test\r\n", "", "application/warc-fields")};
  for (const TPage& page : kPages) {
    records.push_back(Record("request", page.Uri, "GET / HTTP/1.1\r\nHost: x\r\n\r\n", "",
                             "application/http; msgtype=request"));
    records.push_back(Response(page.Uri, "200 OK", page.ContentType, page.Body));
  }
  records.push_back(
      Response("http://a.example/gone", "404 Not Found", "text/html", "<a href=\"/nf\">nf</a>"));
  records.push_back(Response("http://a.example/i.png", "200 OK", "image/png", "\x89PNG\r\n\x1A\n"));
  records.push_back(Record("revisit", kPages[0].Uri, "HTTP/1.1 200 OK\r\n\r\n"));
  records.push_back(Record("metadata", kPages[0].Uri, "outlink: x\r\n", "", "application/warc-fields"));
  return records;
}

// The test archive as one gzip member per record.
std::string TestArchive() {
  std::string archive;
  for (const std::string& record : TestRecords()) archive += Pack(record);
  return archive;
}

// Each page of an archive lists what the page itself lists with its
// address as --base, in the window's rules and with --resolve alike, in
// archive order, whatever the number of threads; the other records are
// counted in the summary.
TEST(LinksArchives, EachResponsePageListsAsItsExtractedPage) {
  TTempFolder folder("archive");
  const std::string archive = folder.Add("crawl.warc.gz", TestArchive());
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{}, std::vector<std::string>{"--resolve"},
        std::vector<std::string>{"--all", "--lazy"}}) {
    std::string expected;
    for (size_t i = 0; i < kPages.size(); ++i) {
      const std::string page = folder.Add("page" + std::to_string(i) + ".html", kPages[i].Body);
      std::vector<std::string> args{"links", "page", "--base", kPages[i].Uri};
      if (i == 2) args.insert(args.end(), {"--charset", "gbk"});
      args.insert(args.end(), options.begin(), options.end());
      args.push_back(page);
      expected += RunCli(args).Out;
    }
    for (const char* jobs : {"1", "3"}) {
      std::vector<std::string> args{"links", "page", "-j", jobs};
      args.insert(args.end(), options.begin(), options.end());
      args.push_back(archive);
      SCOPED_TRACE(args.size());
      const TCliRun run = RunCli(args);
      EXPECT_EQ(run.ExitCode, 0) << run.Err;
      EXPECT_EQ(run.Out, expected);
      EXPECT_EQ(run.Err,
                archive + ": 3 pages, 8 records passed over (1 not-2xx, 1 not-html, 6 not-response)\n");
    }
  }
}

// A .warc.zst lists what its .warc.gz lists, in each form: as the zstd tool
// writes it (one frame for the file; one frame a record, concatenated), and
// with a dictionary frame first (the dictionary as it is, and zstd-packed);
// its name in any letter case, or read by its first bytes with
// --input-format warc, from standard input too.
TEST(LinksArchives, ZstdArchivesListAsTheirGzipForm) {
  if (std::system("command -v zstd >/dev/null 2>&1") != 0) GTEST_SKIP() << "zstd is missing";
  TTempFolder folder("archive-zstd");
  const std::vector<std::string> records = TestRecords();
  const TCliRun gzip = RunCli({"links", "page", "-j", "2", folder.Add("crawl.warc.gz", TestArchive())});
  ASSERT_EQ(gzip.ExitCode, 0) << gzip.Err;
  const std::string summary = gzip.Err.substr(gzip.Err.find(':'));

  std::string plain;
  for (size_t i = 0; i < records.size(); ++i) {
    plain += records[i];
    folder.Add("r" + std::to_string(i), records[i]);
  }
  const std::string plainFile = folder.Add("plain.warc", plain);
  std::string perRecord;
  for (size_t i = 0; i < records.size(); ++i)
    perRecord += " '" + folder.Path() + "/r" + std::to_string(i) + "'";
  const std::string whole = folder.Path() + "/whole.warc.zst", frames = folder.Path() + "/FRAMES.WARC.ZST";
  ASSERT_EQ(std::system(("zstd -q -c '" + plainFile + "' >'" + whole + "'").c_str()), 0);
  ASSERT_EQ(std::system(("for r in" + perRecord + "; do zstd -q -c \"$r\"; done >'" + frames + "'").c_str()),
            0);
  const std::string dictionary = "WARC/1.0\r\nWARC-Type: response\r\nContent-Type: application/http";
  std::vector<std::string> archives = {whole, frames};
  for (bool packed : {false, true}) {
    std::string archive = QuorvaneTest::ZstdDictionaryFrame(dictionary, packed);
    for (const std::string& record : records) archive += QuorvaneTest::PackZstd(record, dictionary);
    archives.push_back(folder.Add(packed ? "packed-dictionary.warc.zst" : "dictionary.warc.Zst", archive));
  }
  for (const std::string& archive : archives) {
    SCOPED_TRACE(archive);
    for (const char* jobs : {"1", "3"}) {
      const TCliRun run = RunCli({"links", "page", "-j", jobs, archive});
      EXPECT_EQ(run.ExitCode, 0) << run.Err;
      EXPECT_EQ(run.Out, gzip.Out);
      EXPECT_EQ(run.Err, archive + summary);
    }
    const std::string unnamed =
        folder.Add("unnamed-" + std::to_string(archive.size()), QuorvaneTest::ReadFile(archive));
    const TCliRun byBytes = RunCli({"links", "page", "--input-format", "warc", unnamed});
    EXPECT_EQ(byBytes.Out, gzip.Out);
    EXPECT_EQ(byBytes.Err, unnamed + summary);
  }
  const TCliRun piped = RunCli({"links", "page", "--input-format", "warc"}, QuorvaneTest::ReadFile(frames));
  EXPECT_EQ(piped.Out, gzip.Out);
  EXPECT_EQ(piped.Err, "-" + summary);
}

// jsonl: each link names its page by address, with the fields that join it
// back to its record: the archive as given, WARC-Record-ID, date, offset
// (where its gzip member begins), length (the member's compressed bytes)
// and HTTP status; the archive's counts close it.
TEST(LinksArchives, JsonlNamesPagesByAddressWithDateAndOffset) {
  TTempFolder folder("archive-jsonl");
  const std::string bytes = TestArchive();
  const std::string archive = folder.Add("crawl.warc.gz", bytes);
  const TCliRun run = RunCli({"links", "page", "--format", "jsonl", archive});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  // The second page's response record is the fifth member (warcinfo, then request and response).
  std::vector<size_t> starts;
  for (size_t at = 0; (at = bytes.find("\x1F\x8B\x08", at)) != std::string::npos; ++at) starts.push_back(at);
  ASSERT_GE(starts.size(), 6u);
  const size_t offset = starts[4];
  EXPECT_NE(
      run.Out.find(
          "{\"input\":\"https://b.example/\",\"kind\":\"page\",\"link\":\"https://b.example/"
          "intro.html#s\",\"text\":\"i\",\"line\":1,\"col\":21,\"raw\":\"intro.html#s\",\"archive\":\"" +
          archive +
          "\",\"record_id\":\"<urn:uuid:147-response>\",\"date\":\"2024-05-06T07:08:09Z\","
          "\"offset\":" +
          std::to_string(offset) + ",\"length\":" + std::to_string(starts[5] - offset) +
          ",\"status\":200}\n"),
      std::string::npos)
      << run.Out;
  EXPECT_TRUE(run.Out.ends_with("{\"input\":\"" + archive +
                                "\",\"records\":11,\"pages\":3,\"skipped\":{\"not-2xx\":1,\"not-html\":1,"
                                "\"not-response\":6},\"failed\":0,\"malformed\":0}\n"))
      << run.Out;
}

// links all: every link of a page with its path, and a stored redirect's
// Location (HTTP@/Location), as written or resolved against its target.
TEST(LinksArchives, AllListsEveryLinkAndARedirectsLocation) {
  TTempFolder folder("archive-all");
  const std::string archive = folder.Add(
      "all.warc.gz",
      Pack(Response(
          "http://a.example/", "200 OK", "text/html",
          "<iframe src=\"/f\"></iframe><form action=\"/send\"></form><a href=\"/f\" rel=nofollow>f</a>")) +
          Pack(Response("http://a.example/old", "301 Moved Permanently", "text/html", "no Location")) +
          Pack(Record("response", "http://a.example/old2",
                      "HTTP/1.1 302 Found\r\nLocation: /new?x=1\r\nContent-Length: 0\r\n\r\n")));
  const TCliRun run = RunCli({"links", "all", "--format", "tsv", archive});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Out,
            "http://a.example/\t/f\t\tIFRAME@/src\t\t\n"
            "http://a.example/\t/send\t\tFORM@/action\t\t\n"
            "http://a.example/\t/f\tf\tA@/href\tnofollow\t\n"
            "http://a.example/old2\t/new?x=1\t\tHTTP@/Location\t\t\n");
  const TCliRun resolved = RunCli({"links", "all", "--resolve", "--format", "jsonl", archive});
  EXPECT_NE(
      resolved.Out.find("{\"input\":\"http://a.example/old2\",\"kind\":\"all\",\"link\":\"http://"
                        "a.example/new?x=1\",\"host\":\"a.example\",\"domain\":\"a.example\",\"text\":\"\","
                        "\"line\":null,\"col\":null,\"raw\":\"/new?x=1\",\"path\":\"HTTP@/Location\","),
      std::string::npos)
      << resolved.Out;
  EXPECT_NE(resolved.Out.find(",\"status\":302}"), std::string::npos) << resolved.Out;
  // The four kinds list no Location.
  EXPECT_EQ(RunCli({"links", "page", archive}).Out, "http://a.example//f\n");
}

// A malformed record is one error line with the file and its offset; the
// records after it are read; the exit code says so (--keep-going: 0). A page
// that fails to parse is a status object with its address.
TEST(LinksArchives, AMalformedRecordIsOneErrorAndTheArchiveGoesOn) {
  TTempFolder folder("archive-bad");
  const std::string first =
      Pack(Response("http://a.example/", "200 OK", "text/html", "<a href=\"/one\">1</a>"));
  std::string cut = Pack(Response("http://a.example/cut", "200 OK", "text/html", "<a href=\"/cut\">c</a>"));
  cut.resize(cut.size() / 2);
  const std::string broken =
      Pack(Response("http://a.example/broken", "200 OK", "text/html", "<a href=\"/b\">b</a><a href=\"y\""));
  const std::string last =
      Pack(Response("http://a.example/last", "200 OK", "text/html", "<a href=\"/last\">l</a>"));
  const std::string archive = folder.Add("bad.warc.gz", first + cut + broken + last);
  const TCliRun run = RunCli({"links", "page", "--format", "jsonl", archive});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_NE(run.Out.find("\"raw\":\"/one\""), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("\"raw\":\"/last\""), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("{\"input\":\"" + archive + "\",\"archive\":\"" + archive +
                         "\",\"record_id\":null,\"date\":\"\",\"offset\":" + std::to_string(first.size()) +
                         ",\"length\":0,\"status\":null,\"error\":\"warc\""),
            std::string::npos)
      << run.Out;
  // The page that fails to parse: its status was read before.
  EXPECT_NE(run.Out.find(
                "{\"input\":\"http://a.example/broken\",\"archive\":\"" + archive +
                "\",\"record_id\":\"<urn:uuid:93-response>\",\"date\":\"2024-05-06T07:08:09Z\",\"offset\":" +
                std::to_string(first.size() + cut.size()) + ",\"length\":" + std::to_string(broken.size()) +
                ",\"status\":200,\"error\":\"parse\",\"message\":\"LineNum:1无法找到Tag结束点:\"}\n"),
            std::string::npos)
      << run.Out;
  EXPECT_NE(run.Err.find(archive + " at " + std::to_string(first.size()) + ": "), std::string::npos)
      << run.Err;
  EXPECT_NE(run.Err.find(archive + " at " + std::to_string(first.size() + cut.size()) +
                         " (http://a.example/broken): LineNum:1"),
            std::string::npos)
      << run.Err;
  EXPECT_EQ(RunCli({"links", "page", "--keep-going", archive}).ExitCode, 0);
}

// An archive on standard input with --input-format warc, a plain .warc, and
// an archive among pages in a folder.
TEST(LinksArchives, FromStandardInputAPlainFileAndAFolder) {
  TTempFolder folder("archive-kinds");
  std::string plain;
  for (const TPage& page : kPages) plain += Response(page.Uri, "200 OK", page.ContentType, page.Body);
  const std::string expected =
      "http://a.example/dir/index.htmlx.html\nhttp://a.example/dir/index.html/abs\nhttp://other.example/\n"
      "https://b.example/intro.html#s\nhttps://b.example/mailto:me@b.example\n"
      "http://c.example/gbk/\xE6\x96\xB0\xE9\x97\xBB\n";
  const TCliRun fromStdin = RunCli({"links", "page", "--input-format", "warc"}, Pack(plain));
  EXPECT_EQ(fromStdin.ExitCode, 0) << fromStdin.Err;
  EXPECT_EQ(fromStdin.Out, expected);
  EXPECT_EQ(fromStdin.Err, "-: 3 pages, 0 records passed over\n");
  const std::string file = folder.Add("site/b.warc", plain);
  folder.Add("site/a.html", "<a href=\"/a\">a</a>");
  const TCliRun run = RunCli({"links", "page", folder.Path() + "/site"});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Out, "/a\n" + expected);
}

}  // namespace

namespace {

// --progress writes the progress as lines of their own where standard error
// is no terminal (a log): for an archive its pages and records and the bytes
// of the file's size; without it, a run that is not on a terminal shows none.
TEST(LinksArchives, ProgressForALogCountsPagesAndRecordsOfTheFilesBytes) {
  TTempFolder folder("archive-progress");
  const std::string bytes = TestArchive();
  const std::string archive = folder.Add("crawl.warc.gz", bytes);
  const std::string page = folder.Add("page.html", "<a href=x>x</a>");
  const TCliRun run = RunCli({"links", "page", "--progress", archive, page});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  const std::string last = run.Err.substr(run.Err.rfind('\n', run.Err.size() - 2) + 1);
  const std::string megabytes = [&] {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(bytes.size() + 15) / 1e6);
    return std::string(text);
  }();
  EXPECT_EQ(last.substr(0, last.find("  ", last.find(" MB"))),
            "4 pages  11 records  " + megabytes + " of " + megabytes + " MB")
      << run.Err;
  EXPECT_EQ(run.Err.find('\r'), std::string::npos);
  EXPECT_EQ(run.Err.find('\x1b'), std::string::npos);
  EXPECT_EQ(RunCli({"links", "page", archive, page}).Err.find("records  "), std::string::npos);
}

}  // namespace
