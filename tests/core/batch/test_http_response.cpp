// The HTTP response stored in a response record: status, Content-Type and
// charset, the body with chunked transfer coding and gzip/deflate content
// coding undone (cut bodies keep what came before the cut); and the page
// check that sorts records by type, status and HTML-ness.

#include <gtest/gtest.h>

#include "core/batch/WarcReader.h"
#include "support/WarcMaker.h"

namespace {

using QuorvaneTest::Pack;
using QuorvaneTest::TPacking;

const std::string kPage = "<html><body><a href=\"/x\">x</a> \xE4\xB8\xAD</body></html>";

// ContentType is empty when the response has no such header, and Charset has no value when none is
// named. Payload is the body after the codings are undone.
struct TResponseCase {
  std::string Name;
  std::string Block;
  int Status;
  std::string ContentType;
  std::optional<std::string> Charset;
  std::string Payload;
};

std::vector<TResponseCase> ResponseCases() {
  const std::string gzipped = Pack(kPage);
  const std::string big(3000, 'z');
  // Chunk sizes are hexadecimal: the cut chunk announces 10, that is 16 bytes, and the four that
  // came are kept. A body that does not begin with a chunk size is taken as it is, whatever the
  // header says. Of the 1000 gzip bytes kept, 10 are the gzip header and 5 the header of a stored
  // block, which leaves 985 of the z; the sum holds only for data packed without compression.
  return {
      {"plain", "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=GBK\r\n\r\n" + kPage, 200,
       "text/html; charset=GBK", "GBK", kPage},
      {"LF line ends, no reason, other letter case", "HTTP/1.0 404\ncontent-TYPE: text/html\n\n" + kPage, 404,
       "text/html", std::nullopt, kPage},
      {"the last Content-Type counts; a continued line",
       "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Type: text/html;\r\n charset=utf-8\r\n\r\nx",
       200, "text/html; charset=utf-8", "utf-8", "x"},
      {"no body", "HTTP/1.1 301 Moved\r\nLocation: /b\r\n\r\n", 301, "", std::nullopt, ""},
      {"chunked, with an extension and a trailer",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6;name=v\r\n world\r\n0\r\nX-T: "
       "1\r\n\r\n",
       200, "", std::nullopt, "hello world"},
      {"chunked, cut within a chunk (a truncated record)",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n10\r\n wor", 200, "", std::nullopt,
       "hello wor"},
      {"chunked in the header, stored joined",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n<p>joined</p>", 200, "", std::nullopt,
       "<p>joined</p>"},
      {"gzip", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + gzipped, 200, "", std::nullopt, kPage},
      {"x-gzip in two members",
       "HTTP/1.1 200 OK\r\nContent-Encoding: x-gzip\r\n\r\n" + Pack("ab") + Pack("cd"), 200, "", std::nullopt,
       "abcd"},
      {"gzip cut short keeps what came before the cut",
       "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + Pack(big, TPacking::Gzip, 0).substr(0, 1000),
       200, "", std::nullopt, big.substr(0, 1000 - 10 - 5)},
      {"deflate, zlib-wrapped",
       "HTTP/1.1 200 OK\r\nContent-Encoding: deflate\r\n\r\n" + Pack(kPage, TPacking::Zlib), 200, "",
       std::nullopt, kPage},
      {"deflate, raw", "HTTP/1.1 200 OK\r\nContent-Encoding: deflate\r\n\r\n" + Pack(kPage, TPacking::Raw),
       200, "", std::nullopt, kPage},
      {"chunked gzip",
       [&] {
         // Splits the gzip data 7 bytes before its end, within the 8-byte trailer, so the chunks
         // have to be joined before the data is inflated as a whole.
         std::string block =
             "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Encoding: gzip\r\n\r\n";
         char size[16];
         // A chunk's size line is hexadecimal without a prefix, which is what %zx writes.
         std::snprintf(size, sizeof size, "%zx", gzipped.size() - 7);
         block += std::string(size) + "\r\n" + gzipped.substr(0, gzipped.size() - 7) + "\r\n7\r\n" +
                  gzipped.substr(gzipped.size() - 7) + "\r\n0\r\n\r\n";
         return block;
       }(),
       200, "", std::nullopt, kPage},
      {"identity", "HTTP/1.1 200 OK\r\nContent-Encoding: identity\r\n\r\nsame", 200, "", std::nullopt,
       "same"},
  };
}

TEST(HttpResponse, StatusTypeCharsetAndPayloadWithTheCodingsUndone) {
  for (const TResponseCase& test : ResponseCases()) {
    SCOPED_TRACE(test.Name);
    // The vector that ResponseCases returns lives until the loop ends, so the block outlasts the
    // response read from it.
    const Quorvane::THttpResponse response = Quorvane::ReadHttpResponse(test.Block);
    EXPECT_EQ(response.Status, test.Status);
    EXPECT_EQ(response.ContentType, test.ContentType);
    EXPECT_EQ(response.Charset, test.Charset);
    EXPECT_EQ(response.Payload(), test.Payload);
  }
}

TEST(HttpResponse, WhatIsWrongWithABrokenResponse) {
  std::string damaged = Pack(kPage);
  // Overwrites every second byte between the 10-byte gzip header and the 8-byte trailer. The data
  // is still recognised as gzip and fails while inflating: damage is an error, whereas a mere cut
  // keeps what came before it.
  for (size_t i = 10; i < damaged.size() - 8; i += 2) damaged[i] = '\xFF';
  // The status must have exactly three digits, so 2x0 and 2000 both fail. Headers without their
  // closing blank line are an error, unlike a cut body. A bad size after a good chunk is an error
  // too, unlike a body with no chunk size at its start. The last case gives 5000 bytes against the
  // bound of 4096 passed below.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "no HTTP status line"},
      {"GET / HTTP/1.1\r\n\r\n", "no HTTP status line"},
      {"HTTP/1.1 2x0 OK\r\n\r\n", "no HTTP status line"},
      {"HTTP/1.1 2000 OK\r\n\r\n", "no HTTP status line"},
      {"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n", "the HTTP headers are cut short"},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\nzz\r\n", "bad chunk size"},
      {"HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + damaged, "gzip payload is corrupt"},
      {"HTTP/1.1 200 OK\r\nContent-Encoding: br\r\n\r\nxx", "unsupported content coding: br"},
      {"HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + Pack(std::string(5000, 'a')),
       "the payload inflates to more than 4096 bytes"},
  };
  for (const auto& [block, message] : cases) {
    SCOPED_TRACE(message);
    try {
      Quorvane::ReadHttpResponse(block, 4096);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
      // Compares only as much as the expected message has, so an error may go on with further
      // detail.
      EXPECT_EQ(std::string(error.what()).substr(0, message.size()), message);
    }
  }
}

// Type to IdentifiedType go into the WARC record, Status to Payload into the HTTP response.
// RecordContentType describes the record's block and HttpContentType the page within it.
struct TPageCase {
  std::string Name;
  std::string Type;
  std::string Target;
  std::string RecordContentType;
  std::string IdentifiedType;
  int Status;
  std::string HttpContentType;
  std::string Payload;
  Quorvane::TWarcPageCheck Check;
};

TEST(WarcPageCheck, SortsRecordsByTypeTargetStatusAndHtml) {
  using enum Quorvane::TWarcPageCheck;
  const std::string http = "application/http; msgtype=response";
  const std::vector<TPageCase> cases = {
      {"an HTML page", "response", "http://a.example/", http, "", 200, "text/html; charset=utf-8", "x", Page},
      {"XHTML over https", "response", "HTTPS://a.example/", "", "", 203, "application/xhtml+xml", "x", Page},
      {"a request", "request", "http://a.example/", http, "", 200, "text/html", "x", NotResponse},
      {"a revisit", "revisit", "http://a.example/", http, "", 200, "text/html", "x", NotResponse},
      {"a resource", "resource", "http://a.example/", "text/html", "", 200, "text/html", "x", NotResponse},
      {"metadata", "metadata", "http://a.example/", "", "", 200, "text/html", "x", NotResponse},
      {"warcinfo", "warcinfo", "", "", "", 200, "text/html", "x", NotResponse},
      {"a dns lookup", "response", "dns:a.example", "text/dns", "", 0, "", "", NotHttp},
      {"a response that is no HTTP", "response", "http://a.example/", "text/plain", "", 200, "text/html", "x",
       NotHttp},
      {"a 404", "response", "http://a.example/", http, "", 404, "text/html", "x", NotSuccess},
      {"a redirect", "response", "http://a.example/", http, "", 302, "text/html", "x", NotSuccess},
      {"an image", "response", "http://a.example/i.png", http, "text/html", 200, "image/png", "<html>",
       NotHtml},
      {"no HTTP type: the identified type", "response", "http://a.example/", http, "text/html", 200, "", "x",
       Page},
      {"no HTTP type: the identified type says no", "response", "http://a.example/", http, "image/gif", 200,
       "", "<html>", NotHtml},
      {"unknown types: sniffed HTML", "response", "http://a.example/", http, "unknown/unknown", 200, "*/*",
       "\xEF\xBB\xBF \r\n<!DOCTYPE html><p>", Page},
      {"no types: sniffed <p>", "response", "http://a.example/", http, "", 200, "", "<P>x", Page},
      {"no types: sniffed comment", "response", "http://a.example/", http, "", 200, "", "<!-- x -->", Page},
      {"no types: not HTML", "response", "http://a.example/", http, "", 200, "", "%PDF-1.4", NotHtml},
      {"no types: a tag name that only begins like one", "response", "http://a.example/", http, "", 200, "",
       "<bogus>", NotHtml},
  };
  for (const TPageCase& test : cases) {
    SCOPED_TRACE(test.Name);
    Quorvane::TWarcRecord record;
    record.Type = test.Type;
    record.TargetUri = test.Target;
    record.ContentType = test.RecordContentType;
    record.IdentifiedPayloadType = test.IdentifiedType;
    Quorvane::THttpResponse response;
    response.Status = test.Status;
    response.ContentType = test.HttpContentType;
    response.Held = test.Payload;
    EXPECT_EQ(Quorvane::CheckWarcPage(record, response), test.Check);
    // CheckWarcRecord sees the record without its response, so it can find these two reasons
    // alone. For a bad status or a type that is not HTML it still answers Page, which there means
    // no more than that the response is worth reading.
    if (test.Check == NotResponse || test.Check == NotHttp)
      EXPECT_EQ(Quorvane::CheckWarcRecord(record), test.Check);
    else
      EXPECT_EQ(Quorvane::CheckWarcRecord(record), Page);
  }
  EXPECT_EQ(Quorvane::WarcPageCheckName(NotSuccess), "not-2xx");
  EXPECT_EQ(Quorvane::WarcPageCheckName(NotHtml), "not-html");
}

}  // namespace
