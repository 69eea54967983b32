// Archives written by a real writer: GNU wget crawls a loopback server that
// serves the sample pages, a redirect, a 404, an image, a GBK page, a
// gzip-encoded page and a chunked one, and writes them as a .warc.gz (one
// member per record) and as a plain .warc; the plain one is also packed as
// one gzip stream. Every record read back must be what the server served:
// its type, target, status and payload, and its offset must lead back to it.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "core/batch/WarcReader.h"
#include "core/text/Charset.h"
#include "support/LocalServer.h"
#include "support/WarcMaker.h"

namespace {

using Quorvane::TWarcRecord;

// Reads in binary mode so archive bytes arrive unchanged. A file that cannot be opened gives an
// empty string rather than an error, so the tests check the size of an archive before they parse
// it.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// What the server answers for a path: status, Content-Type, and the payload
// as a client sees it once the codings are undone.
struct TServed {
  int Status;
  std::string ContentType;
  // Holds the decoded bytes, not what travels on the wire: for /gzip.html this is the text before
  // packing. For the redirect it stays empty and is not compared.
  std::string Payload;
};

// Keeps two things in step for each path: the route the server answers with, and the FServed entry
// that CheckArchive later compares the archive against. A new path needs both, plus a link in the
// index page, or the crawl will not reach it.
class TCrawledSite {
 public:
  TCrawledSite() {
    std::string index = "<html><body>";
    for (const auto& entry : std::filesystem::directory_iterator(QUORVANE_CORPUS_DIR)) {
      if (entry.path().extension() != ".html") continue;
      const std::string path = "/pages/" + entry.path().filename().string();
      Serve(path, 200, "text/html; charset=utf-8", ReadFile(entry.path()));
      index += "<a href=\"" + path + "\">" + path + "</a>\n";
    }
    const std::string gbk =
        "<html><head><title>\xD6\xD0\xCE\xC4</title></head><body><a "
        "href=\"/gbk-target\">\xB0\xD9\xB6\xC8</a></body></html>";
    Serve("/gbk.html", 200, "text/html; charset=GBK", gbk);
    // The length is given explicitly because the bytes contain NULs, at which a plain C string
    // would end: 8 signature bytes, 4 length bytes and the 4 letters IHDR make 16.
    Serve("/image.png", 200, "image/png", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
    Serve("/missing", 404, "text/html", "<html><body>not here</body></html>");
    const std::string zipped =
        "<html><body><a href=\"/z\">packed</a>" + std::string(2000, ' ') + "</body></html>";
    // Registered by hand instead of through Serve, because here the body sent (packed) differs
    // from the payload expected (unpacked).
    FServed["/gzip.html"] = {200, "text/html", zipped};
    FServer.Routes().Get("/gzip.html", [zipped](const httplib::Request&, httplib::Response& res) {
      res.set_header("Content-Encoding", "gzip");
      res.set_content(QuorvaneTest::Pack(zipped), "text/html");
    });
    const std::string chunked =
        "<html><body>" + std::string(5000, 'c') + "<a href=\"/c\">c</a></body></html>";
    FServed["/chunked.html"] = {200, "text/html", chunked};
    FServer.Routes().Get("/chunked.html", [chunked](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/html", [chunked](size_t, httplib::DataSink& sink) {
        // The page is 5044 bytes long, so it goes out in four writes: three of 1500 bytes and a
        // last one of 544. The min keeps that last write inside the string.
        for (size_t at = 0; at < chunked.size(); at += 1500)
          sink.write(chunked.data() + at, std::min<size_t>(1500, chunked.size() - at));
        sink.done();
        return true;
      });
    });
    // The empty type and payload say that a redirect is expected to carry no Content-Type;
    // CheckArchive skips the payload comparison for status 301.
    FServed["/redirect"] = {301, "", ""};
    FServer.Routes().Get("/redirect", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("/pages/hacker_news.html", 301);
    });
    for (const char* path :
         {"/gbk.html", "/image.png", "/missing", "/gzip.html", "/chunked.html", "/redirect"})
      index += "<a href=\"" + std::string(path) + "\">x</a>\n";
    // Comes last because the index must already link every other path: the crawl goes only one
    // level deep from here, so a path without a link would be missing from the archive.
    Serve("/", 200, "text/html", index + "</body></html>");
    FServer.Start();
  }

  const std::map<std::string, TServed>& Served() const { return FServed; }
  std::string Url(const std::string& path) const { return FServer.Url(path); }

 private:
  void Serve(const std::string& path, int status, const std::string& type, const std::string& body) {
    FServed[path] = {status, type, body};
    // The handler captures copies, since it runs long after the referenced arguments of this call
    // are gone.
    FServer.Routes().Get(path, [status, type, body](const httplib::Request&, httplib::Response& res) {
      res.status = status;
      res.set_content(body, type);
    });
  }

  std::map<std::string, TServed> FServed;
  QuorvaneTest::TLocalServer FServer;
};

// Drains the reader from the first byte of the given string until Next() returns no record.
// CheckArchive also passes it the tail of an archive, to see which record starts at an offset.
std::vector<TWarcRecord> ReadAll(const std::string& archive) {
  QuorvaneTest::TStringSource source(archive, 4096);
  Quorvane::TWarcReader reader(source);
  std::vector<TWarcRecord> records;
  while (std::optional<TWarcRecord> record = reader.Next()) records.push_back(std::move(*record));
  return records;
}

class WarcFromWget : public testing::Test {
 protected:
  // Runs once for the whole suite, so the three tests share two crawls. The site is built first
  // because its constructor starts the server whose address goes into the command. The process id
  // in the folder name keeps simultaneous runs apart.
  static void SetUpTestSuite() {
    Folder = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                       ("quorvane-wget-" + std::to_string(::getpid())));
    std::filesystem::create_directories(*Folder);
    Site = new TCrawledSite();
    // The same crawl twice: compressed (wget's default: a gzip member per record) and plain.
    for (const char* name : {"crawl", "plain"}) {
      // The cd makes the archive and the log land in Folder. With robots=off wget does not ask for
      // /robots.txt, which the site does not serve, and --delete-after drops the downloaded pages,
      // as only the archive matters.
      const std::string command = "cd '" + Folder->string() + "' && wget --quiet --recursive --level=1 " +
                                  "--no-directories --delete-after -e robots=off --tries=1 --timeout=20 " +
                                  "--warc-file=" + name +
                                  (std::string(name) == "plain" ? " --no-warc-compression" : "") + " '" +
                                  Site->Url("/") + "' > wget-" + name + ".log 2>&1";
      // The exit status is not consulted: wget reports failure when a server answers with an
      // error, and /missing does so by design. Whether a crawl worked shows in the archive size
      // each test asserts.
      std::system(command.c_str());
    }
  }
  static void TearDownTestSuite() {
    delete Site;
    std::error_code ignored;
    std::filesystem::remove_all(*Folder, ignored);
    delete Folder;
  }

  // Checks each record against the server and against a reading from its offset.
  void CheckArchive(const std::string& archive, bool offsetsInFile) {
    const std::vector<TWarcRecord> records = ReadAll(archive);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.front().Type, "warcinfo");
    const std::string root = Site->Url("");
    std::set<std::string> requested;
    std::set<std::string> answered;
    std::set<std::string> pages;
    for (const TWarcRecord& record : records) {
      SCOPED_TRACE(record.Type + " " + record.TargetUri);
      EXPECT_EQ(record.Version, "WARC/1.0");
      EXPECT_FALSE(record.Date.empty());
      // With one gzip stream around the whole file, reading can only begin at its start, so just
      // the first record is read back from its offset; later ones must report the Stream kind
      // instead.
      if (offsetsInFile || &record == &records.front()) {
        // Cuts the archive at the record's offset and reads the rest as an archive of its own; its
        // first record must be the same one.
        const std::vector<TWarcRecord> again = ReadAll(archive.substr(record.Offset));
        ASSERT_FALSE(again.empty());
        EXPECT_EQ(again.front().Type, record.Type);
        EXPECT_EQ(again.front().TargetUri, record.TargetUri);
        EXPECT_EQ(again.front().Block, record.Block);
      } else {
        EXPECT_EQ(record.OffsetKind, Quorvane::TWarcOffsetKind::Stream);
      }
      if (record.Type == "request") {
        requested.insert(record.TargetUri);
        EXPECT_EQ(record.Block.substr(0, 4), "GET ");
        continue;
      }
      if (record.Type != "response") {
        EXPECT_TRUE(record.Type == "warcinfo" || record.Type == "metadata" || record.Type == "resource");
        continue;
      }
      // Must stop the check on a mismatch, because the next line strips the root by length. What
      // remains, such as /gbk.html, is the key into Served().
      ASSERT_EQ(record.TargetUri.substr(0, root.size()), root);
      const std::string path = record.TargetUri.substr(root.size());
      const auto served = Site->Served().find(path);
      if (served == Site->Served().end()) {
        // A link of a sample page to this server that it does not serve.
        EXPECT_EQ(Quorvane::ReadHttpResponse(record.Block).Status, 404);
        continue;
      }
      answered.insert(path);
      const Quorvane::THttpResponse response = Quorvane::ReadHttpResponse(record.Block);
      EXPECT_EQ(response.Status, served->second.Status);
      EXPECT_EQ(response.ContentType, served->second.ContentType);
      if (served->second.Status != 301) {
        EXPECT_EQ(response.Payload(), served->second.Payload);
      }
      EXPECT_EQ(response.Charset, Quorvane::CharsetFromContentType(served->second.ContentType));
      const Quorvane::TWarcPageCheck check = Quorvane::CheckWarcPage(record, response);
      if (check == Quorvane::TWarcPageCheck::Page) pages.insert(path);
      // The image has status 200 but is not HTML, while /missing is HTML with status 404, so the
      // two refusals are told apart by different causes.
      const Quorvane::TWarcPageCheck want = path == "/image.png" ? Quorvane::TWarcPageCheck::NotHtml
                                            : path == "/missing" || path == "/redirect"
                                                ? Quorvane::TWarcPageCheck::NotSuccess
                                                : Quorvane::TWarcPageCheck::Page;
      EXPECT_EQ(check, want);
    }
    // Every path was asked for and answered; all but the image, the 404 and the redirect are pages.
    std::set<std::string> htmlPaths;
    // The loop above only judges records that exist; this pass goes the other way and catches a
    // served path that the archive lacks. The answered set holds paths, the requested set full
    // addresses.
    for (const auto& [path, served] : Site->Served()) {
      EXPECT_TRUE(answered.count(path)) << path;
      EXPECT_TRUE(requested.count(Site->Url(path))) << path;
      if (served.Status == 200 && path != "/image.png") htmlPaths.insert(path);
    }
    EXPECT_EQ(pages, htmlPaths);
  }

  static std::filesystem::path* Folder;
  static TCrawledSite* Site;
};

std::filesystem::path* WarcFromWget::Folder = nullptr;
TCrawledSite* WarcFromWget::Site = nullptr;

TEST_F(WarcFromWget, GzipMemberPerRecord) {
  const std::string archive = ReadFile(*Folder / "crawl.warc.gz");
  // If wget produced nothing, ReadFile returns an empty string, this fails, and the log is printed
  // as the reason.
  ASSERT_GT(archive.size(), 1000u) << ReadFile(*Folder / "wget-crawl.log");
  CheckArchive(archive, true);
}

TEST_F(WarcFromWget, Plain) {
  const std::string archive = ReadFile(*Folder / "plain.warc");
  ASSERT_GT(archive.size(), 1000u) << ReadFile(*Folder / "wget-plain.log");
  CheckArchive(archive, true);
}

TEST_F(WarcFromWget, WholeFileGzipStream) {
  const std::string archive = ReadFile(*Folder / "plain.warc");
  ASSERT_GT(archive.size(), 1000u);
  // Packing the finished plain archive puts all records into a single gzip stream, hence false for
  // offsetsInFile.
  CheckArchive(QuorvaneTest::Pack(archive), false);
}

}  // namespace
