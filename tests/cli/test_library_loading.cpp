// quorvane-cli loads libcurl only for the fetch command, and ICU only for a
// text that its own case folding (or charset table) cannot handle or for a
// host outside ASCII: the other commands start and run without them. Broken
// copies of them placed first on the library path show it: a program that
// loaded them at start-up could not start at all.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/text/IcuLibrary.h"
#include "support/CliRunner.h"
#include "support/LocalServer.h"

namespace {

using QuorvaneTest::TCliRun;

// A folder holding empty files named as libcurl's and ICU's libraries, first
// on the library path of the programs that Run starts. Removed when the
// fixture ends.
class BrokenLibraries : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "libraries_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    FFolder = pattern;
    FLibcurl = FFolder + "/libcurl.so.4";
    FIcu = FFolder + "/" + Quorvane::kIcuLibraryFile;
    for (const std::string& path : {FLibcurl, FIcu}) std::ofstream(path, std::ios::binary).flush();
  }
  void TearDown() override {
    for (const std::string& path : {FLibcurl, FIcu}) std::remove(path.c_str());
    rmdir(FFolder.c_str());
  }

  // Runs quorvane-cli with `args`, `input` on its standard input, the folder
  // first on LD_LIBRARY_PATH.
  TCliRun Run(const std::vector<std::string>& args, const std::string& input = "") {
    QuorvaneTest::TCliOptions options;
    options.Input = input;
    const char* oldPath = std::getenv("LD_LIBRARY_PATH");
    options.Environment = {"LD_LIBRARY_PATH=" + FFolder + (oldPath ? std::string(":") + oldPath : "")};
    return QuorvaneTest::RunCli(args, options);
  }

  std::string FFolder;
  std::string FLibcurl;
  std::string FIcu;
};

// The page's text and links hold Greek, Latin-1 and Chinese; the links'
// letters outside ASCII are Latin-1 and Chinese only, which the link command
// folds without ICU: the two spellings of one address are listed once.
TEST_F(BrokenLibraries, CommandsThatNeverFetchRunWithoutCurlOrIcu) {
  const std::string page =
      "<p title=\"ΣΟΦΙΑ\">Straße ΣΟΦΙΑ 新闻 <a href=\"http://例子.中国/STRASSE/É\">x</a>"
      "<a href=\"http://例子.中国/straße/é\">y</a></p>";
  const std::vector<std::vector<std::string>> commands = {
      {"dump", "-"}, {"select", "a", "-"}, {"markup", "-"}, {"text", "-"}, {"links", "page", "-"},
  };
  for (const std::vector<std::string>& command : commands) {
    const TCliRun run = Run(command, page);
    EXPECT_EQ(run.ExitCode, 0) << command[0] << ": " << run.Err;
    EXPECT_EQ(run.Err, "") << command[0];
    EXPECT_NE(run.Out, "") << command[0];
  }
  EXPECT_EQ(Run({"links", "page", "-"}, page).Out, "http://例子.中国/STRASSE/É\n");
}

// A link whose letters need ICU's folding (Greek here) loads ICU; when it
// cannot be loaded the command names the library and the system's reason, and
// lists nothing.
TEST_F(BrokenLibraries, LinksNamesIcuWhenALinkNeedsIt) {
  const TCliRun run = Run({"links", "page", "-"}, "<a href=\"http://a.gr/ΣΟΦΙΑ\">x</a>");
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err.rfind("Cannot load " + std::string(Quorvane::kIcuLibraryFile) + ": ", 0), 0u) << run.Err;
  EXPECT_NE(run.Err.find(FIcu), std::string::npos) << run.Err;
}

// The fetch command names the library it could not load, and the system's
// reason, as any failed fetch does: exit code 1, nothing on standard output.
TEST_F(BrokenLibraries, FetchNamesTheLibraryItCannotLoad) {
  const TCliRun run = Run({"fetch", "http://127.0.0.1:" + std::to_string(QuorvaneTest::ClosedPort()) + "/"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err.rfind("Cannot load libcurl.so.4: ", 0), 0u) << run.Err;
  EXPECT_NE(run.Err.find(FLibcurl), std::string::npos) << run.Err;  // the system tells which file failed
}

// With libcurl whole and ICU broken: a UTF-8 page is fetched without ICU; a
// page in a charset that needs ICU's converters fails naming ICU.
TEST_F(BrokenLibraries, FetchNeedsIcuOnlyForCharsetsOutsideUtf8) {
  std::remove(FLibcurl.c_str());
  QuorvaneTest::TLocalServer server(QuorvaneTest::TScheme::Http);
  server.Routes().Get("/utf8", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<p>新闻</p>", "text/html; charset=utf-8");
  });
  server.Routes().Get("/gbk", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<p>\xC4\xE3\xBA\xC3</p>", "text/html; charset=gbk");
  });
  server.Start();

  const TCliRun utf8 = Run({"fetch", server.Url("/utf8")});
  EXPECT_EQ(utf8.ExitCode, 0) << utf8.Err;
  EXPECT_EQ(utf8.Out, "<p>新闻</p>");

  const TCliRun gbk = Run({"fetch", server.Url("/gbk")});
  EXPECT_EQ(gbk.ExitCode, 1);
  EXPECT_EQ(gbk.Out, "");
  EXPECT_EQ(gbk.Err.rfind("Cannot load " + std::string(Quorvane::kIcuLibraryFile) + ": ", 0), 0u) << gbk.Err;
}

// Many UTF-8 pages, resolved and written as jsonl, need neither libcurl nor
// ICU; `--charset auto` loads ICU only for a page in another charset.
TEST_F(BrokenLibraries, BatchLinksNeedIcuOnlyForOtherCharsets) {
  const std::string utf8 = QuorvaneTest::TempPath("utf8.html");
  const std::string gbk = QuorvaneTest::TempPath("gbk.html");
  std::ofstream(utf8, std::ios::binary) << "<a href=\"/\xE6\x96\xB0\">\xE6\x96\xB0</a>";
  std::ofstream(gbk, std::ios::binary) << "<meta charset=gbk><a href=\"/\xD0\xC2\">x</a>";
  const TCliRun batch = Run({"links", "page", "--resolve", "--base", "http://x.de/", "--format", "jsonl",
                             "--charset", "auto", utf8, utf8});
  EXPECT_EQ(batch.ExitCode, 0) << batch.Err;
  EXPECT_EQ(batch.Err, "");
  EXPECT_NE(batch.Out.find("\"link\":\"http://x.de/%E6%96%B0\""), std::string::npos) << batch.Out;

  const TCliRun mixed = Run({"links", "page", "--charset", "auto", utf8, gbk});
  EXPECT_EQ(mixed.ExitCode, 1);
  EXPECT_EQ(mixed.Out, "/\xE6\x96\xB0\n");
  EXPECT_EQ(mixed.Err.rfind(gbk + ": Cannot load " + std::string(Quorvane::kIcuLibraryFile) + ": ", 0), 0u)
      << mixed.Err;
  std::remove(utf8.c_str());
  std::remove(gbk.c_str());
}

// Resolution lower-cases a host in ASCII itself; only a host outside ASCII
// asks ICU's IDNA, and a page that has one fails with the loader's message
// (its link's letters, Latin-1, are folded without ICU).
TEST_F(BrokenLibraries, ResolutionNeedsIcuOnlyForHostsOutsideAscii) {
  const std::string ascii = QuorvaneTest::TempPath("ascii.html");
  const std::string idn = QuorvaneTest::TempPath("idn.html");
  std::ofstream(ascii, std::ios::binary) << "<a href=\"HTTP://WWW.X.DE/a\">a</a>";
  std::ofstream(idn, std::ios::binary) << "<a href=\"http://m\xC3\xBCnchen.de/\">m</a>";
  const TCliRun run = Run({"links", "page", "--resolve", ascii, idn});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Out, "http://www.x.de/a\n");
  EXPECT_EQ(run.Err.rfind(idn + ": Cannot load " + std::string(Quorvane::kIcuLibraryFile) + ": ", 0), 0u)
      << run.Err;
  std::remove(ascii.c_str());
  std::remove(idn.c_str());
}

// The address check comes first and needs no HTTP client.
TEST_F(BrokenLibraries, FetchChecksTheAddressWithoutIt) {
  const TCliRun run = Run({"fetch", "ftp://example.com"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Err, "请输入正确的URL链接. 如: http://www.example.com \n");
}

}  // namespace
