// The page fetch against servers that misbehave on purpose (raw sockets on
// 127.0.0.1): slow, stalling, cut off, reset, garbled, looping, oversized.
// Each fetch ends with the body or with an error whose message says what
// went wrong; none crashes or hangs. (test_page_fetch.cpp covers the server
// that never answers, the redirect limit, file: and ftp: redirects, broken
// gzip bodies and unknown charsets.)

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "core/fetch/PageFetch.h"
#include "support/HostileServer.h"

using namespace Quorvane;
using QuorvaneTest::RepeatedPage;
using QuorvaneTest::ResponseHead;
using QuorvaneTest::THostileConnection;
using QuorvaneTest::THostileServer;
using namespace std::chrono_literals;

namespace {

using TClock = std::chrono::steady_clock;

// The message of the failed fetch of `url`; a fetch that succeeds fails the test.
std::string FetchError(std::u16string_view url, const TFetchOptions& options = {}) {
  try {
    const std::u16string body = FetchPage(url, options);
    ADD_FAILURE() << "the fetch succeeded with " << body.size() << " characters";
  } catch (const EFetchError& e) {
    return e.what();
  }
  return {};
}

// `size` bytes of zeros packed as one gzip member.
std::string GzipZeros(size_t size) {
  z_stream stream{};
  if (deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  const std::string zeros(size, '\0');
  std::string packed(deflateBound(&stream, static_cast<uLong>(size)), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
  stream.avail_in = static_cast<uInt>(size);
  stream.next_out = reinterpret_cast<Bytef*>(packed.data());
  stream.avail_out = static_cast<uInt>(packed.size());
  deflate(&stream, Z_FINISH);
  packed.resize(stream.total_out);
  deflateEnd(&stream);
  return packed;
}

// Servers that break off or garble the response: each fetch fails at once
// with curl's message for what happened (or ours, where curl's would mislead).
TEST(HostileServer, BrokenResponsesFailWithTheirReason) {
  for (const QuorvaneTest::TBrokenServerCase& row : QuorvaneTest::BrokenServerCases()) {
    SCOPED_TRACE(row.Name);
    THostileServer server(row.Script);
    EXPECT_EQ(FetchError(server.Url16("/")), row.Message);
  }
}

TEST(HostileServer, HeaderLinesJustBelowCurlsLimitAreFine) {
  THostileServer server([](THostileConnection& c) {
    c.ReadRequest();
    c.Send("HTTP/1.1 200 OK\r\nX-Big: " + std::string(90 * 1024, 'a') + "\r\n" +
           "Content-Length: 2\r\n\r\nok");
    c.HoldUntilClosed();
  });
  EXPECT_EQ(FetchPage(server.Url16("/")), u"ok");
}

TEST(HostileServer, RedirectLoopEndsAtTheLimit) {
  std::atomic<int> requests = 0;
  THostileServer server([&requests](THostileConnection& c) {
    while (!c.ReadRequest().empty()) {
      ++requests;
      if (!c.Send("HTTP/1.1 302 Found\r\nLocation: /again\r\nContent-Length: 0\r\n\r\n")) return;
    }
  });
  EXPECT_EQ(FetchError(server.Url16("/again")),
            "Number of redirects hit maximum amount: Maximum (2) redirects followed");
  server.Stop();
  EXPECT_EQ(requests, 3) << "the first request and two redirects, no more";
}

// A server that never stops sending, and a small gzip body that unpacks to
// more than the limit: both end at the limit with an error, holding no more
// than it. (The limit is lowered to 1 MB to spare the transfer.)
TEST(HostileServer, EndlessBodiesEndAtTheLimit) {
  TFetchOptions limited;
  limited.MaxBodyBytes = 1 << 20;
  THostileServer endless(RepeatedPage(std::string(64 * 1024, 'x')));  // no length: no end
  EXPECT_EQ(FetchError(endless.Url16("/"), limited),
            "Maximum file size exceeded: the page is larger than 1 MB");

  const std::string bomb = GzipZeros(2 << 20);
  ASSERT_LT(bomb.size(), 10000u);
  THostileServer packed([&bomb](THostileConnection& c) {
    c.ReadRequest();
    c.Send(ResponseHead(bomb.size(), "Content-Encoding: gzip\r\n") + bomb);
    c.HoldUntilClosed();
  });
  EXPECT_EQ(FetchError(packed.Url16("/"), limited),
            "Maximum file size exceeded: the page is larger than 1 MB");
  // The same body under a limit that holds it unpacks whole.
  TFetchOptions enough;
  enough.MaxBodyBytes = 2 << 20;
  const std::u16string whole = FetchPage(packed.Url16("/"), enough);
  EXPECT_EQ(whole.size(), size_t{2} << 20);
  EXPECT_EQ(whole.find_first_not_of(u'\0'), std::u16string::npos);
}

// Peak resident memory of this process so far, in MB.
long PeakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

// A 200 MB page comes whole. The peak memory it takes is reported (about
// three times the body: its bytes, then its UTF-16 text).
TEST(HostileServer, A200MegabytePageComesWhole) {
  constexpr size_t kSize = size_t{200} << 20;
  const std::string line = "<p><a href=\"/x\">a line of the page</a></p>\n";
  std::string piece;
  while (piece.size() < (1u << 20)) piece += line;
  piece.resize(1u << 20);
  THostileServer server([&piece](THostileConnection& c) {
    c.ReadRequest();
    if (!c.Send(ResponseHead(kSize))) return;
    for (size_t sent = 0; sent < kSize; sent += piece.size())
      if (!c.Send(piece)) return;
    c.HoldUntilClosed();
  });
  const long before = PeakRssMb();
  const std::u16string body = FetchPage(server.Url16("/"));
  const long growth = PeakRssMb() - before;
  ASSERT_EQ(body.size(), kSize);
  EXPECT_TRUE(std::equal(body.begin(), body.begin() + 1000, piece.begin()));
  EXPECT_EQ(body.back(), static_cast<char16_t>(piece.back()));
  std::cout << "peak memory growth for a 200 MB page: " << growth << " MB\n";
  RecordProperty("PeakRssGrowthMB", static_cast<int>(growth));
}

// A byte every four seconds: never five seconds without data, so the
// download is slow (about 12 s) but never cut.
TEST(HostileServer, TrickleOfAByteEveryFourSecondsFinishes) {
  THostileServer server([](THostileConnection& c) {
    c.ReadRequest();
    c.Send(ResponseHead(3));
    for (const char* byte : {"a", "b", "c"})
      if (!c.Pause(4s) || !c.Send(byte)) return;
    c.HoldUntilClosed();
  });
  EXPECT_EQ(FetchPage(server.Url16("/")), u"abc");
}

// The cancel flag, set by another thread while the server holds back its
// answer, ends the fetch at once (within kCancelWaitMs, here with ample
// slack) and closes the connection; a flag set before the call ends it too.
TEST(HostileServer, CancelEndsTheFetchAtOnce) {
  struct TRow {
    const char* Name;
    std::string Sent;  // what the server sends before it holds back the rest
    std::chrono::milliseconds CancelAfter;
  };
  const TRow rows[] = {
      {"waiting for the answer", "", 300ms},
      {"in the middle of the body", ResponseHead(100) + "<p>", 300ms},
      {"flag set before the call", "", 0ms},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    std::atomic<bool> peerClosed = false;
    THostileServer server([&row, &peerClosed](THostileConnection& c) {
      c.ReadRequest();
      c.Send(row.Sent);
      c.HoldUntilClosed();
      peerClosed = true;
    });
    std::atomic<bool> cancel = row.CancelAfter == 0ms;
    TFetchOptions options;
    options.Cancel = &cancel;
    std::thread canceller([&cancel, &row] {
      std::this_thread::sleep_for(row.CancelAfter);
      cancel = true;
    });
    const auto start = TClock::now();
    EXPECT_EQ(FetchError(server.Url16("/"), options),
              "Operation was aborted by an application callback: the fetch was cancelled");
    EXPECT_LT(TClock::now() - start, row.CancelAfter + 500ms);
    canceller.join();
    const auto deadline = TClock::now() + 1s;
    while (server.Connections() > 0 && !peerClosed && TClock::now() < deadline)
      std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(server.Connections() == 0 || peerClosed) << "the connection stays open";
  }
}

// Half the body, then six seconds of silence: the response wait ends the
// fetch after five, with an error and no half page.
TEST(HostileServer, SilenceInTheMiddleOfTheBodyTimesOut) {
  THostileServer server([](THostileConnection& c) {
    c.ReadRequest();
    c.Send(ResponseHead(10) + "12345");
    if (c.Pause(6s)) c.Send("67890");
    c.HoldUntilClosed();
  });
  const auto start = TClock::now();
  EXPECT_EQ(FetchError(server.Url16("/")), "Operation timed out: no data received for 5000 ms");
  EXPECT_GE(TClock::now() - start, std::chrono::milliseconds(kResponseTimeoutMs));
}

// The fetch's deadline ends a fetch however steadily its data comes, and its
// message says what came: a server trickling a byte a second, one sending a
// header line a second, one that says nothing (within the response wait).
TEST(HostileServer, TheDeadlineEndsAFetchHoweverSteadilyItsDataComes) {
  struct TRow {
    const char* Name;
    THostileServer::TScript Script;
    std::string Message;  // the message's beginning
  };
  const TRow rows[] = {
      {"a body byte a second",
       [](THostileConnection& c) {
         c.ReadRequest();
         if (!c.Send(ResponseHead(1000))) return;
         while (c.Send("x") && c.Pause(1s)) {
         }
       },
       "Operation timed out: the fetch did not end within 2.5 s; "},
      {"a header line a second",
       [](THostileConnection& c) {
         c.ReadRequest();
         if (!c.Send("HTTP/1.1 200 OK\r\n")) return;
         while (c.Send("X-Slow: 1\r\n") && c.Pause(1s)) {
         }
       },
       "Operation timed out: the fetch did not end within 2.5 s; "},
      {"nothing at all",
       [](THostileConnection& c) {
         c.ReadRequest();
         c.HoldUntilClosed();
       },
       "Operation timed out: the fetch did not end within 2.5 s; nothing arrived"},
  };
  TFetchOptions options;
  options.MaxTime = 2500ms;
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    THostileServer server(row.Script);
    const auto start = TClock::now();
    const std::string message = FetchError(server.Url16("/"), options);
    const auto took = TClock::now() - start;
    EXPECT_TRUE(message.starts_with(row.Message)) << message;
    if (row.Message.ends_with("; ")) {
      EXPECT_TRUE(message.ends_with(" bytes arrived meanwhile")) << message;
      EXPECT_EQ(message.find("no data received"), std::string::npos) << message;
    }
    EXPECT_GE(took, options.MaxTime);
    EXPECT_LT(took, options.MaxTime + 1s);
  }
  // A page that comes in time comes whole.
  THostileServer quick(RepeatedPage("<p>", 300));
  EXPECT_EQ(FetchPage(quick.Url16("/"), options).size(), 300u);
}

}  // namespace
