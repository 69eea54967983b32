// The page fetch against real local servers (HTTP and HTTPS on 127.0.0.1).

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "core/fetch/PageFetch.h"
#include "core/fetch/UserAgent.h"
#include "support/LocalServer.h"

using namespace Quorvane;
using QuorvaneTest::TLocalServer;
using QuorvaneTest::TScheme;

namespace {

using httplib::Request;
using httplib::Response;

// "<p>packed</p>" as a gzip stream.
const std::string kGzipBody(
    "\x1F\x8B\x08\x00\x00\x00\x00\x00\x02\x03\xB3\x29\xB0\x2B\x48\x4C\xCE\x4E\x4D\xB1\xD1\x2F\xB0\x03\x00\x7D"
    "\x31\x5C\xF5\x0D\x00\x00\x00",
    33);

// One HTTP server for the whole suite, with every route the tests use.
class PageFetch : public ::testing::Test {
 protected:
  // Runs once before the suite's first test. The handlers keep no state between requests, so the
  // tests can share this one server and run in any order.
  static void SetUpTestSuite() {
    FServer = new TLocalServer(TScheme::Http);
    httplib::Server& routes = FServer->Routes();
    routes.Get("/page", [](const Request&, Response& res) {
      res.set_content("<html><body>Hello, \xE4\xB8\x96\xE7\x95\x8C\r\nline two</body></html>",
                      "text/html; charset=utf-8");
    });
    routes.Get("/missing", [](const Request&, Response& res) {
      res.status = 404;
      res.set_content("<h1>Not here</h1>", "text/html");
    });
    routes.Get("/empty", [](const Request&, Response& res) { res.set_content("", "text/html"); });
    routes.Get("/large", [](const Request&, Response& res) { res.set_content(LargeBody(), "text/plain"); });
    // /hop/N redirects to /hop/N-1; /hop/0 is the page. Each redirect has a
    // body of its own, which must never show.
    routes.Get(R"(/hop/(\d+))", [](const Request& req, Response& res) {
      // The capture group is digits only, so stoi finds a number. For /hop/2 the client is sent to
      // /hop/1, then to /hop/0, which answers: N in the path is the count of redirects followed.
      const int n = std::stoi(req.matches[1]);
      if (n == 0) return res.set_content("arrived", "text/plain");
      res.set_redirect("/hop/" + std::to_string(n - 1));
      res.set_content("redirect body", "text/plain");
    });
    routes.Get("/cookie/set", [](const Request&, Response& res) {
      // No expiry makes this a session cookie, and Path=/ makes it valid for every route, so
      // /cookie/echo would show it on a later fetch if the client kept it.
      res.set_header("Set-Cookie", "session=abc; Path=/");
      res.set_redirect("/cookie/echo");
    });
    routes.Get("/cookie/echo", [](const Request& req, Response& res) {
      // The "(none)" text tells a request without a Cookie header from one whose header is empty.
      res.set_content(req.has_header("Cookie") ? req.get_header_value("Cookie") : "(none)", "text/plain");
    });
    routes.Get("/ua", [](const Request& req, Response& res) {
      res.set_content(req.get_header_value("User-Agent"), "text/plain");
    });
    routes.Get("/gbk", [](const Request&, Response& res) {
      res.set_content("<p>\xC4\xE3\xBA\xC3\xA3\xAC\xCA\xC0\xBD\xE7</p>", "text/html; charset=GBK");
    });
    routes.Get("/arabic", [](const Request&, Response& res) {
      // The charset value stands in quotes, which are header syntax and have to be taken off
      // before the name is looked up.
      res.set_content("<p>\xE3\xD1\xCD\xC8\xC7</p>", "text/html; charset=\"windows-1256\"");
    });
    routes.Get("/meta-only", [](const Request&, Response& res) {
      // The header names no charset while the markup does, so the result shows which of the two
      // the client listens to.
      res.set_content("<meta charset=\"gbk\"><p>\xC4\xE3\xBA\xC3</p>", "text/html");
    });
    routes.Get("/unknown-charset",
               [](const Request&, Response& res) { res.set_content("<p>x</p>", "text/html; charset=foo"); });
    // Hand-made gzip, under a type the server would not compress itself.
    routes.Get("/gzip", [](const Request&, Response& res) {
      res.set_header("Content-Encoding", "gzip");
      res.set_content(kGzipBody, "application/octet-stream");
    });
    routes.Get("/gzip-broken", [](const Request&, Response& res) {
      res.set_header("Content-Encoding", "gzip");
      res.set_content("this is not a gzip stream", "application/octet-stream");
    });
    routes.Get("/gzip-cut", [](const Request&, Response& res) {
      res.set_header("Content-Encoding", "gzip");
      // A gzip header takes 10 bytes and the trailer 8, so 20 of the 33 bytes end inside the
      // compressed data: the start is valid and only the end is absent.
      res.set_content(kGzipBody.substr(0, 20), "application/octet-stream");
    });
    routes.Get("/gzip-twice", [](const Request&, Response& res) {
      res.set_header("Content-Encoding", "gzip");
      // A gzip stream may hold several members in a row. A reader that stops at the end of the
      // first would return half of this body without an error.
      res.set_content(kGzipBody + kGzipBody, "application/octet-stream");
    });
    routes.Get("/gzip-empty", [](const Request&, Response& res) {
      res.set_header("Content-Encoding", "gzip");
      res.set_content("", "application/octet-stream");
    });
    routes.Get("/other-coding", [](const Request&, Response& res) {
      res.set_header("Content-Encoding", "compress");
      res.set_content("as it came", "application/octet-stream");
    });
    // The target is echoed as it stood on the request line, still escaped, so a test can compare
    // the exact spelling the client sent.
    routes.Get(R"(/target/.*)",
               [](const Request& req, Response& res) { res.set_content(req.target, "text/plain"); });
    routes.Get("/encoding-seen", [](const Request& req, Response& res) {
      res.set_content(req.get_header_value("Accept-Encoding"), "application/octet-stream");
    });
    routes.Get("/to-file", [](const Request&, Response& res) { res.set_redirect("file:///etc/hostname"); });
    routes.Get("/to-ftp", [](const Request&, Response& res) { res.set_redirect("ftp://127.0.0.1/x"); });
    // Six pieces a second apart: longer than 5 s in all, never 5 s silent.
    routes.Get("/trickle", [](const Request&, Response& res) {
      // The provider is called again and again with the count of bytes written so far. Offset 0
      // writes at once, offsets 1 to 5 write after a second each, and offset 6 waits once more and
      // ends the body.
      res.set_chunked_content_provider("application/octet-stream",
                                       [](size_t offset, httplib::DataSink& sink) {
                                         if (offset > 0) std::this_thread::sleep_for(std::chrono::seconds(1));
                                         if (offset < 6) {
                                           sink.write("x", 1);
                                         } else {
                                           // Without this call the server would not know that the
                                           // chunked body is complete and would go on asking for
                                           // more.
                                           sink.done();
                                         }
                                         return true;
                                       });
    });
    // Started last, so that no request can arrive while routes are still being added.
    FServer->Start();
  }

  // The pointer is set back to null so that a repeated run of the suite in the same process starts
  // again from a fresh server.
  static void TearDownTestSuite() {
    delete FServer;
    FServer = nullptr;
  }

  // Builds the same text at each call, so the handler and the tests can compare without sharing a
  // copy. It stops after the first line that reaches 5,000,000 bytes, so the size is slightly
  // above that. The numbered lines make a lost, doubled or swapped piece visible.
  static std::string LargeBody() {
    std::string body;
    for (int i = 0; body.size() < 5'000'000; ++i) body += "line " + std::to_string(i) + "\n";
    return body;
  }

  static std::u16string Url(std::string_view path) { return FServer->Url16(path); }

  // The message of the failed fetch of `url`; a fetch that succeeds fails the test.
  static std::string FetchError(std::u16string_view url, int maxRedirects = 2,
                                const TFetchOptions& options = {}) {
    // The options are copied because the caller's are const. The maxRedirects argument replaces
    // whatever limit they carried; everything else, such as a body sink, is kept.
    TFetchOptions limited = options;
    limited.MaxRedirects = maxRedirects;
    try {
      // Only EFetchError is caught below. An exception of another type leaves this helper and
      // fails the test, so each message compared through it also proves the type.
      FetchPage(url, limited);
    } catch (const EFetchError& e) {
      return e.what();
    }
    // The ASSERT macros return without a value and cannot be used in a function that returns a
    // string, so the failure is recorded here and an empty message handed back.
    ADD_FAILURE() << "the fetch succeeded";
    return {};
  }

  // Owned by the suite: valid from SetUpTestSuite to TearDownTestSuite and null outside that span,
  // so Url() must not be used in a static initializer.
  static TLocalServer* FServer;
};

TLocalServer* PageFetch::FServer = nullptr;

// Widens one char to one UTF-16 unit. That is right only for ASCII; a UTF-8 byte such as 0xE4
// would become a wrong unit instead of part of a character.
std::u16string Ascii(std::string_view text) { return std::u16string(text.begin(), text.end()); }

TEST_F(PageFetch, BodyReturnedExactly) {
  EXPECT_EQ(FetchPage(Url("/page")), u"<html><body>Hello, 世界\r\nline two</body></html>");
  EXPECT_EQ(FetchPage(Url("/missing")), u"<h1>Not here</h1>") << "an error status is no failure";
  EXPECT_EQ(FetchPage(Url("/empty")), u"");
  EXPECT_EQ(FetchPage(Url("/large")), Ascii(LargeBody()));
}

TEST_F(PageFetch, RedirectsUpToTheLimit) {
  // Fetched with the default options, so the default limit has to allow at least two redirects.
  EXPECT_EQ(FetchPage(Url("/hop/2")), u"arrived");
  EXPECT_EQ(FetchPage(Url("/hop/0"), {.MaxRedirects = 0}), u"arrived");
  EXPECT_EQ(FetchPage(Url("/hop/5"), {.MaxRedirects = 5}), u"arrived");
  // One redirect more than the limit is an error, curl's own message.
  EXPECT_EQ(FetchError(Url("/hop/3"), 2),
            "Number of redirects hit maximum amount: Maximum (2) redirects followed");
  EXPECT_EQ(FetchError(Url("/hop/1"), 0),
            "Number of redirects hit maximum amount: Maximum (0) redirects followed");
  // To curl itself a limit of -1 means no limit at all, so the value must not be passed on as it
  // is. The message shows that 0 was used instead.
  EXPECT_EQ(FetchError(Url("/hop/1"), -1),
            "Number of redirects hit maximum amount: Maximum (0) redirects followed")
      << "a negative limit allows no redirect";
}

TEST_F(PageFetch, CookiesReachTheRedirectButNeverTheNextFetch) {
  // One fetch covers both requests: the cookie set by the redirect is sent to its target. The
  // second fetch then has to start without it, so the order of these two lines matters.
  EXPECT_EQ(FetchPage(Url("/cookie/set")), u"session=abc");
  EXPECT_EQ(FetchPage(Url("/cookie/echo")), u"(none)");
}

TEST_F(PageFetch, SendsOneOfTheIdentityTexts) {
  std::set<std::u16string_view> texts;
  for (const TUserAgentList& list : UserAgentLists) texts.insert(list.begin(), list.end());
  // The set drops duplicates, so 37 also proves that no text occurs twice across the lists.
  ASSERT_EQ(texts.size(), 37u);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(texts.count(FetchPage(Url("/ua"))));
}

TEST_F(PageFetch, GzipBodiesAreUnpacked) {
  EXPECT_EQ(FetchPage(Url("/encoding-seen")), u"gzip") << "the client offers gzip";
  EXPECT_EQ(FetchPage(Url("/gzip")), u"<p>packed</p>");
  EXPECT_EQ(FetchPage(Url("/gzip-twice")), u"<p>packed</p><p>packed</p>") << "two gzip members";
  EXPECT_EQ(FetchPage(Url("/gzip-empty")), u"");
  EXPECT_EQ(FetchPage(Url("/other-coding")), u"as it came") << "only gzip is unpacked";
  EXPECT_EQ(FetchError(Url("/gzip-broken")),
            "Unrecognized or bad HTTP Content or Transfer-Encoding: the gzip body is damaged (incorrect "
            "header check)");
  EXPECT_EQ(FetchError(Url("/gzip-cut")),
            "Unrecognized or bad HTTP Content or Transfer-Encoding: the gzip body is cut short")
      << "a cut page is an error, not half a page";
}

TEST_F(PageFetch, DecodesByTheContentTypeCharset) {
  // The server packs these text pages with gzip too: decoding follows unpacking.
  EXPECT_EQ(FetchPage(Url("/gbk")), u"<p>你好，世界</p>");
  EXPECT_EQ(FetchPage(Url("/arabic")), u"<p>مرحبا</p>");
  // Read as UTF-8, the four bytes C4 E3 BA C3 give three replacement characters: C4 lacks its
  // second byte, E3 BA is a sequence cut before its third, and C3 is followed by "<".
  EXPECT_EQ(FetchPage(Url("/meta-only")), u"<meta charset=\"gbk\"><p>\uFFFD\uFFFD\uFFFD</p>")
      << "a charset named only inside the markup has no effect";
  EXPECT_EQ(FetchError(Url("/unknown-charset")), "Unknown charset: foo");
}

// A body sink takes the body as it comes, unpacked when it came packed with
// gzip, with the charset its Content-Type names (a redirect's body, which
// curl does not hand on when it follows, never reaches it); an empty body never reaches it. A packed body
// that is damaged or cut short fails as without a sink, and what the sink raises ends the fetch with its
// message.
TEST_F(PageFetch, ABodySinkTakesEachBodyAsItComes) {
  // Records what the fetch hands over. Begun counts the calls of Begin, which tells "no charset
  // named" from "never begun", as Charset is empty in both cases.
  struct TRecordingSink final : IBodySink {
    int Begun = 0;
    std::optional<std::string> Charset;
    std::string Bytes;
    size_t Writes = 0;
    std::string Fail;  // raised at the first write when set
    void Begin(const std::optional<std::string>& charset) override {
      ++Begun;
      Charset = charset;
      Bytes.clear();
    }
    void Write(std::string_view bytes) override {
      if (!Fail.empty()) throw std::runtime_error(Fail);
      ++Writes;
      Bytes += bytes;
    }
  };
  struct TRow {
    const char* Path;
    bool Streamed;
    int Begun;
    std::optional<std::string> Charset;
    std::string Body;  // in the sink when streamed, else in Bytes
  };
  // The charset is expected in the spelling of the header, "GBK" as well as "utf-8", and the body
  // as undecoded bytes: with a sink, decoding is left to the sink. /hop/2 begins once although two
  // redirects come first.
  const TRow rows[] = {
      {"/page", true, 1, "utf-8", "<html><body>Hello, \xE4\xB8\x96\xE7\x95\x8C\r\nline two</body></html>"},
      {"/large", true, 1, std::nullopt, LargeBody()},
      {"/hop/2", true, 1, std::nullopt, "arrived"},
      {"/gbk", true, 1, "GBK", "<p>\xC4\xE3\xBA\xC3\xA3\xAC\xCA\xC0\xBD\xE7</p>"},
      {"/other-coding", true, 1, std::nullopt, "as it came"},
      {"/gzip", true, 1, std::nullopt, "<p>packed</p>"},
      {"/gzip-twice", true, 1, std::nullopt, "<p>packed</p><p>packed</p>"},
      {"/empty", false, 0, std::nullopt, ""},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Path);
    TRecordingSink sink;
    TFetchOptions options;
    // The options hold a plain pointer, so the sink has to outlive the fetch.
    options.BodySink = &sink;
    const TFetchedBody body = FetchBody(Url(row.Path), options);
    EXPECT_EQ(body.Streamed, row.Streamed);
    EXPECT_EQ(sink.Begun, row.Begun);
    // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both texts on a mismatch, and
    // /large has 5 MB.
    EXPECT_TRUE((row.Streamed ? sink.Bytes : body.Bytes) == row.Body);
    if (row.Streamed) {
      EXPECT_EQ(body.Bytes, "");
      EXPECT_EQ(sink.Charset, row.Charset);
    }
  }
  TRecordingSink large;
  TFetchOptions options;
  options.BodySink = &large;
  // The table above would also pass if the whole body came in a single write, so the number of
  // writes is checked separately.
  FetchBody(Url("/large"), options);
  EXPECT_GT(large.Writes, 1u) << "the body comes in pieces";
  for (const char* path : {"/gzip-broken", "/gzip-cut"}) {
    TRecordingSink sink;
    options.BodySink = &sink;
    // The same address is fetched with and without a sink, and the two messages must be equal.
    EXPECT_EQ(FetchError(Url(path), 2, options), FetchError(Url(path))) << path;
  }
  TRecordingSink failing;
  // The sink throws a std::runtime_error, yet FetchError catches only EFetchError: the fetch has
  // to turn the one into the other and keep the text.
  failing.Fail = "Cannot decode the page";
  options.BodySink = &failing;
  EXPECT_EQ(FetchError(Url("/large"), 2, options), "Cannot decode the page");
}

TEST_F(PageFetch, OnlyHttpAndHttps) {
  // The first two fetches start at an HTTP address and are refused at the redirect; the last two
  // are refused as given. A rule applied only to the first address would miss the redirects.
  EXPECT_NE(FetchError(Url("/to-file")).find("Protocol \"file\" not supported"), std::string::npos);
  EXPECT_NE(FetchError(Url("/to-ftp")).find("Protocol \"ftp\" not supported"), std::string::npos);
  EXPECT_NE(FetchError(u"file:///etc/hostname").find("Protocol \"file\" not supported"), std::string::npos);
  EXPECT_NE(FetchError(u"ftp://127.0.0.1/x").find("Protocol \"ftp\" not supported"), std::string::npos);
}

TEST_F(PageFetch, BlanksAndWideCharactersInTheAddressAreEncoded) {
  // A blank becomes %20 in the path but + in the query.
  EXPECT_EQ(FetchPage(Url("/target/a b?q=1 2")), u"/target/a%20b?q=1+2");
  // Each wide character is sent as its UTF-8 bytes in lower-case hex, so 中 becomes %e4%b8%ad. The
  // fragment after # is not sent to the server.
  EXPECT_EQ(FetchPage(Url("/target/") + u"中文?q=中#part"), u"/target/%e4%b8%ad%e6%96%87?q=%e4%b8%ad");
  EXPECT_EQ(FetchPage(Url("/target/%41")), u"/target/%41") << "escapes stay as written";
}

TEST_F(PageFetch, BadAddresses) {
  // The length is given because a string built from the bare literal would end at the NUL: 17
  // characters of address, the NUL and the x make 19.
  EXPECT_EQ(FetchError(std::u16string(u"http://127.0.0.1/\0x", 19)),
            "URL using bad/illegal format or missing URL: the address holds a NUL character");
  EXPECT_EQ(FetchError(u"http://"), "URL using bad/illegal format or missing URL: No host part in the URL");
  EXPECT_EQ(FetchError(u"http://a b.com/"), "URL using bad/illegal format or missing URL: Bad hostname");
  // No scheme is guessed for an address that lacks one.
  EXPECT_EQ(FetchError(u"www.example.com"), "URL using bad/illegal format or missing URL: Bad scheme");
}

TEST_F(PageFetch, ConnectionRefused) {
  const std::string port = std::to_string(QuorvaneTest::ClosedPort());
  const std::string message = FetchError(Ascii("http://127.0.0.1:" + port + "/"));
  // rfind with position 0 tests for a prefix. The rest of curl's message varies from run to run,
  // for example in the elapsed time.
  EXPECT_EQ(message.rfind("Couldn't connect to server: Failed to connect to 127.0.0.1 port " + port, 0), 0u)
      << message;
}

TEST_F(PageFetch, SlowButSteadyDownloadIsNotCut) {
  // About six seconds: the response wait counts silence, not the whole time.
  EXPECT_EQ(FetchPage(Url("/trickle")), u"xxxxxx");
}

TEST(PageFetchTimeOut, SilentServerEndsAfterFiveSeconds) {
  QuorvaneTest::TSilentServer silent;
  const auto start = std::chrono::steady_clock::now();
  try {
    FetchPage(Ascii(silent.Url("/")));
    ADD_FAILURE() << "the fetch succeeded";
  } catch (const EFetchError& e) {
    EXPECT_STREQ(e.what(), "Operation timed out: no data received for 5000 ms");
  }
  // Only the lower bound is checked, so a slow machine cannot fail the test. The steady clock is
  // not moved by changes of the system time.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kResponseTimeoutMs));
}

TEST(PageFetchHttps, TrustedCertificateOnlyWhenGiven) {
  TLocalServer server(TScheme::Https);
  server.Routes().Get("/secure", [](const Request& req, Response& res) {
    // Without a cookie the header value is empty, which leaves the blank after "secret" in the
    // expected text.
    res.set_content("<p>secret " + req.get_header_value("Cookie") + "</p>", "text/html");
  });
  server.Routes().Get("/login", [](const Request&, Response& res) {
    // A Secure cookie goes out only over HTTPS, so its arrival at /secure shows that the redirect
    // kept the encrypted connection.
    res.set_header("Set-Cookie", "token=t1; Secure; Path=/");
    res.set_redirect("/secure");
  });
  server.Start();
  const TFetchOptions trusted{.CaFile = server.CaFile()};
  EXPECT_EQ(FetchPage(server.Url16("/secure"), trusted), u"<p>secret </p>");
  EXPECT_EQ(FetchPage(server.Url16("/login"), trusted), u"<p>secret token=t1</p>");

  // The system's store does not know the self-signed certificate.
  std::string message;
  try {
    // If this fetch succeeded, the message would stay empty and the prefix check below would fail,
    // so no separate failure call is needed.
    FetchPage(server.Url16("/secure"));
  } catch (const EFetchError& e) {
    message = e.what();
  }
  EXPECT_EQ(message.rfind("SSL peer certificate or SSH remote key was not OK: SSL certificate problem:", 0),
            0u)
      << message;

  // A trusted certificate still has to name the host.
  message.clear();
  try {
    // The same server and the same CA file as in the fetches that succeeded; only the host name
    // differs, so the name check alone can cause the error.
    FetchPage(Ascii("https://localhost:" + std::to_string(server.Port()) + "/secure"), trusted);
  } catch (const EFetchError& e) {
    message = e.what();
  }
  EXPECT_NE(message.find("no alternative certificate subject name matches target host name 'localhost'"),
            std::string::npos)
      << message;
}

}  // namespace
