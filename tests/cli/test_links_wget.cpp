// quorvane-cli links on an archive written by a real writer: GNU wget crawls
// a loopback server (sample pages, a redirect, a 404, an image, a GBK page, a
// gzip-encoded page, a page with an iframe and a link rel) into a .warc.gz;
// every response page of the archive lists exactly what a run on the page
// itself lists with --base its address; `links all` lists the redirect's
// Location, the iframe and the link with its rel, and each row's offset and
// length cut out of the file the gzip member of its record.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/CliRunner.h"
#include "support/LocalServer.h"
#include "support/TempFolder.h"
#include "support/WarcMaker.h"

namespace {

using QuorvaneTest::Pack;
using QuorvaneTest::ReadFile;
using QuorvaneTest::RunCli;
using QuorvaneTest::TCliRun;
using QuorvaneTest::TTempFolder;

// The tsv records of `tsv` grouped by their first field, in order.
std::map<std::string, std::string> ByInput(const std::string& tsv) {
  std::map<std::string, std::string> groups;
  std::istringstream lines(tsv);
  for (std::string line; std::getline(lines, line);) groups[line.substr(0, line.find('\t'))] += line + "\n";
  return groups;
}

TEST(LinksWget, EachPageOfAWgetArchiveListsAsThePageItself) {
  if (std::system("command -v wget >/dev/null 2>&1") != 0) GTEST_SKIP() << "wget is missing";
  struct TServedPage {
    std::string Path, Body, Charset;  // Charset: what --charset the page itself needs
  };
  std::vector<TServedPage> pages;
  QuorvaneTest::TLocalServer server;
  std::string index = "<html><body>";
  for (const char* name : {"wikipedia.html", "hacker_news.html", "bbc.html", "xinhua.html"}) {
    const std::string body = ReadFile(std::string(QUORVANE_CORPUS_DIR) + "/" + name);
    const std::string path = std::string("/pages/") + name;
    pages.push_back({path, body, ""});
    server.Routes().Get(path, [body](const httplib::Request&, httplib::Response& res) {
      res.set_content(body, "text/html; charset=utf-8");
    });
    index += "<a href=\"" + path + "\">x</a>";
  }
  const std::string gbk =
      "<html><body><a href=\"/\xD0\xC2\xCE\xC5\">\xB0\xD9\xB6\xC8</a> <a href=\"sub/x\">x</a></body></html>";
  pages.push_back({"/gbk.html", gbk, "gbk"});
  server.Routes().Get("/gbk.html", [gbk](const httplib::Request&, httplib::Response& res) {
    res.set_content(gbk, "text/html; charset=GBK");
  });
  const std::string zipped =
      "<html><body><a href=\"packed.html\">packed</a>" + std::string(3000, ' ') + "</body></html>";
  pages.push_back({"/gzip.html", zipped, ""});
  server.Routes().Get("/gzip.html", [zipped](const httplib::Request&, httplib::Response& res) {
    res.set_header("Content-Encoding", "gzip");
    res.set_content(Pack(zipped), "text/html");
  });
  server.Routes().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_content("<a href=\"/never\">x</a>", "text/html");
  });
  server.Routes().Get("/image.png", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), "image/png");
  });
  server.Routes().Get("/redirect", [](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("/pages/bbc.html", 301);
  });
  const std::string framed =
      "<html><head><link rel=\"next nofollow\" href=\"/gbk.html\" title=\"Next page\"></head><body>"
      "<iframe src=\"/pages/xinhua.html\"></iframe><a href=\"gzip.html\">g</a></body></html>";
  pages.push_back({"/framed.html", framed, ""});
  server.Routes().Get("/framed.html", [framed](const httplib::Request&, httplib::Response& res) {
    res.set_content(framed, "text/html");
  });
  for (const char* path : {"/gbk.html", "/gzip.html", "/missing", "/image.png", "/redirect", "/framed.html"})
    index += "<a href=\"" + std::string(path) + "\">x</a>";
  const std::string indexBody = index + "</body></html>";
  pages.push_back({"/", indexBody, ""});
  server.Routes().Get("/", [indexBody](const httplib::Request&, httplib::Response& res) {
    res.set_content(indexBody, "text/html");
  });
  server.Start();

  TTempFolder folder("wget");
  const std::string command =
      "cd '" + folder.Path() +
      "' && wget --quiet --recursive --level=1 --no-directories --delete-after -e robots=off "
      "--tries=1 --timeout=20 --warc-file=crawl '" +
      server.Url("/") + "' > wget.log 2>&1";
  std::system(command.c_str());
  const std::string archive = folder.Path() + "/crawl.warc.gz";
  ASSERT_TRUE(std::filesystem::exists(archive)) << ReadFile(folder.Path() + "/wget.log");

  for (const std::vector<std::string>& options :
       {std::vector<std::string>{}, std::vector<std::string>{"--resolve"}}) {
    std::vector<std::string> args{"links", "page", "--format", "tsv"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(archive);
    const TCliRun run = RunCli(args);
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_NE(run.Err.find(archive + ": "), std::string::npos) << run.Err;
    const std::map<std::string, std::string> listed = ByInput(run.Out);
    for (const TServedPage& page : pages) {
      const std::string uri = server.Url(page.Path);
      SCOPED_TRACE(uri);
      const std::string file = folder.Add("page.html", page.Body);
      std::vector<std::string> own{"links", "page", "--format", "tsv", "--base", uri};
      if (!page.Charset.empty()) own.insert(own.end(), {"--charset", page.Charset});
      own.insert(own.end(), options.begin(), options.end());
      own.push_back(file);
      std::string expected;
      for (const auto& [input, lines] : ByInput(RunCli(own).Out)) {
        std::istringstream in(lines);
        for (std::string line; std::getline(in, line);) expected += uri + line.substr(input.size()) + "\n";
      }
      ASSERT_FALSE(expected.empty());
      const auto found = listed.find(uri);
      ASSERT_NE(found, listed.end());
      // A page wget fetched twice (once through the redirect) is listed twice.
      std::string repeated = expected;
      while (repeated.size() < found->second.size()) repeated += expected;
      EXPECT_TRUE(found->second == repeated) << found->second.substr(0, 2000) << "\n---\n"
                                             << expected.substr(0, 2000);
    }
  }

  // links all: the redirect's Location and the framed page's links, each
  // row joined back to its record.
  const TCliRun all = RunCli({"links", "all", "--resolve", "--format", "jsonl", archive});
  EXPECT_EQ(all.ExitCode, 0) << all.Err;
  const std::string at = "\"archive\":\"" + archive + "\",\"record_id\":\"<urn:uuid:";
  EXPECT_NE(all.Out.find("{\"input\":\"" + server.Url("/redirect") + "\",\"kind\":\"all\",\"link\":\"" +
                         server.Url("/pages/bbc.html") +
                         "\",\"host\":\"127.0.0.1\",\"domain\":null,\"text\":\"\",\"line\":null,\"col\":null,"
                         "\"raw\":\"/pages/bbc.html\",\"path\":\"HTTP@/Location\"," +
                         at),
            std::string::npos)
      << all.Out.substr(0, 3000);
  EXPECT_NE(
      all.Out.find("\"link\":\"" + server.Url("/gbk.html") +
                   "\",\"host\":\"127.0.0.1\",\"domain\":null,\"text\":\"\",\"line\":1,\"col\":13,\"raw\":\"/"
                   "gbk.html\",\"path\":\"LINK@/href\",\"rel\":\"next nofollow\",\"title\":\"Next page\"," +
                   at),
      std::string::npos);
  EXPECT_NE(all.Out.find("\"link\":\"" + server.Url("/pages/xinhua.html") +
                         "\",\"host\":\"127.0.0.1\",\"domain\":null,\"text\":\"\",\"line\":1,\"col\":87,"
                         "\"raw\":\"/pages/xinhua.html\",\"path\":\"IFRAME@/src\"," +
                         at),
            std::string::npos);
  // Each row's offset and length are its record's gzip member: inflated
  // alone, it is that record, with that WARC-Record-ID.
  const std::string bytes = ReadFile(archive);
  const std::regex fields(
      R"x("record_id":"([^"]*)","date":"[^"]*","offset":(\d+),"length":(\d+),"status":(\d+))x");
  size_t rows = 0;
  std::istringstream lines(all.Out);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("\"kind\":\"all\"") == std::string::npos) continue;
    std::smatch match;
    ASSERT_TRUE(std::regex_search(line, match, fields)) << line;
    ++rows;
    const size_t offset = std::stoul(match[2]), length = std::stoul(match[3]);
    ASSERT_LE(offset + length, bytes.size());
    std::string record(1 << 20, '\0');
    z_stream stream{};
    ASSERT_EQ(inflateInit2(&stream, 16 + MAX_WBITS), Z_OK);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + offset));
    stream.avail_in = static_cast<uInt>(length);
    stream.next_out = reinterpret_cast<Bytef*>(record.data());
    stream.avail_out = static_cast<uInt>(record.size());
    EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END) << line;
    EXPECT_EQ(stream.avail_in, 0u) << line;  // the member ends where the length says
    record.resize(stream.total_out);
    inflateEnd(&stream);
    EXPECT_TRUE(record.starts_with("WARC/1.")) << line;
    EXPECT_NE(record.find("WARC-Record-ID: " + match[1].str() + "\r\n"), std::string::npos) << line;
    EXPECT_NE(record.find("HTTP/1.1 " + match[4].str() + " "), std::string::npos) << line;
  }
  EXPECT_GT(rows, 100u);
}

}  // namespace
