#pragma once
// The HTTP response stored in a web archive's response record: its status,
// its Content-Type and charset, and its body with the codings undone.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Quorvane {

struct THttpResponse {
  int Status = 0;                      // 200, 404, ...
  std::string ContentType;             // the Content-Type header's value, empty when absent
  std::optional<std::string> Charset;  // its charset parameter (CharsetFromContentType, core/text/Charset.h)
  std::string Location;                // the Location header's value (the last one), empty when absent
  // The body with chunked transfer coding and gzip/deflate content coding
  // undone: the bytes of Held from PayloadStart on. A body without codings
  // stays where it was read, after the headers; a decoded one starts Held.
  std::string Held;
  std::size_t PayloadStart = 0;
  std::string_view Payload() const { return std::string_view(Held).substr(PayloadStart); }
};

// Parses the status line and headers of the HTTP message `message` and
// undoes the codings of its body (a body without codings stays in `message`):
//   1. The status line: "HTTP/" and a version, blanks, three digits (a reason may follow).
//   2. Header lines up to the first empty line (lines end in CR LF or LF; a
//      line that begins with a blank continues the one before). Names are
//      compared without letter case; of repeated Content-Type and Location lines the last counts.
//   3. Transfer-Encoding naming "chunked": the body is read as chunks. A body
//      cut short (a truncated record) keeps the chunks up to the cut.
//   4. Content-Encoding: each of "gzip" ("x-gzip"), "deflate" (zlib-wrapped or
//      raw, as browsers take it) and "identity", undone last to first. A gzip
//      or deflate body cut short keeps what it inflated up to the cut.
// Raises std::runtime_error saying what is wrong: "no HTTP status line", "the
// HTTP headers are cut short", "bad chunk size", "gzip payload is corrupt",
// "unsupported content coding: br", or a payload inflating past `maxPayloadBytes`.
// Any thread may call it.
THttpResponse ReadHttpResponse(std::string message, size_t maxPayloadBytes = 256 << 20);

}  // namespace Quorvane
