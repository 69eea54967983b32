#include "HttpResponse.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "Inflate.h"
#include "NameText.h"
#include "base/AsciiCase.h"
#include "core/text/Charset.h"

namespace Quorvane {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (IsBlank(text.front()) || text.front() == '\r' || text.front() == '\n'))
    text.remove_prefix(1);
  while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r' || text.back() == '\n'))
    text.remove_suffix(1);
  return text;
}

// Whether the header name `name` is `lower` (letter case ignored).
bool NameIs(std::string_view name, std::string_view lower) {
  return name.size() == lower.size() && Base::StartsWithLowerAscii(name, lower);
}

// The next line of `text` from `pos` (without its LF or CR LF); false when no
// line end follows. `pos` moves past the line end.
bool NextLine(std::string_view text, size_t& pos, std::string_view& line) {
  const size_t end = text.find('\n', pos);
  if (end == std::string_view::npos) return false;
  line = text.substr(pos, end - pos);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  pos = end + 1;
  return true;
}

// The comma-separated tokens of a header value, trimmed and in lower case.
std::vector<std::string> Tokens(std::string_view value) {
  std::vector<std::string> tokens;
  size_t start = 0;
  while (start <= value.size()) {
    size_t comma = value.find(',', start);
    if (comma == std::string_view::npos) comma = value.size();
    const std::string_view token = Trim(value.substr(start, comma - start));
    if (!token.empty()) tokens.push_back(Base::LowerCaseAscii(token));
    start = comma + 1;
  }
  return tokens;
}

std::runtime_error TooLarge(size_t maxBytes) {
  return std::runtime_error("the payload inflates to more than " + std::to_string(maxBytes) + " bytes");
}

// The chunks of a chunked body, joined:
//   1. A chunk-size line: hex digits, then maybe extensions after ";" (ignored).
//   2. That many bytes, then a line end. A size of 0 ends the body (trailers are ignored).
//   3. A body cut short (no line end, or fewer bytes than the size) keeps what came before the cut.
//   4. A first line that is no chunk size: the body was stored already joined; it is taken as it is.
std::string Dechunk(std::string_view body) {
  std::string joined;
  size_t pos = 0;
  for (bool first = true;; first = false) {
    std::string_view line;
    const bool whole = NextLine(body, pos, line);
    if (!whole) line = body.substr(pos);  // cut within a size line, or no line at all
    line = Trim(line.substr(0, line.find(';')));
    uint64_t size = 0;
    bool ok = !line.empty() && line.size() <= 15;
    for (char c : line) {
      const int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
      if (digit < 0) ok = false;
      size = size * 16 + static_cast<uint64_t>(std::max(digit, 0));
    }
    if (!ok && first) return std::string(body);
    if (!whole) return joined;
    if (!ok) throw std::runtime_error("bad chunk size");
    if (size == 0) return joined;
    const size_t take = static_cast<size_t>(std::min<uint64_t>(size, body.size() - pos));
    joined.append(body.data() + pos, take);
    pos += take;
    if (take < size) return joined;  // cut within a chunk
    if (body.compare(pos, 2, "\r\n") == 0)
      pos += 2;
    else if (body.compare(pos, 1, "\n") == 0)
      pos += 1;
  }
}

// Inflates `packed` piece by piece (gzip members one after the other, or one
// zlib or raw deflate stream); input used up before the end keeps what came
// out; bytes after the last gzip member that are no member are left.
std::string InflateStream(std::string_view packed, TStreamInflater::TFormat format, size_t maxBytes,
                          const char* name) {
  TStreamInflater stream(format);
  std::string out;
  size_t pos = 0;
  for (;;) {
    const size_t piece = std::max<size_t>(packed.size() * 2, 64 << 10);
    const size_t before = out.size();
    out.resize(before + std::min(piece, size_t{16} << 20));
    size_t inUsed = 0;
    size_t outUsed = 0;
    const TStreamInflater::TStep step =
        stream.Inflate(packed.substr(pos), out.data() + before, out.size() - before, inUsed, outUsed);
    out.resize(before + outUsed);
    pos += inUsed;
    if (out.size() > maxBytes) throw TooLarge(maxBytes);
    if (step == TStreamInflater::TStep::Damaged)
      throw std::runtime_error(std::string(name) + " payload is corrupt (" + stream.Message() + ")");
    if (step == TStreamInflater::TStep::End) {
      const bool nextMember = format == TStreamInflater::TFormat::Gzip && packed.size() - pos >= 2 &&
                              packed[pos] == '\x1f' && packed[pos + 1] == '\x8b';
      if (!nextMember) return out;
      stream.Reset();
      continue;
    }
    if (pos == packed.size() && outUsed == 0) return out;  // cut short: keep what came out
  }
}

// 1. One whole gzip member whose trailer gives its size: inflated at once.
// 2. Anything else (several members, cut short, damaged): piece by piece.
std::string Gunzip(std::string_view packed, size_t maxBytes) {
  if (packed.size() >= 18) {
    const auto* tail = reinterpret_cast<const unsigned char*>(packed.data() + packed.size() - 4);
    const size_t size = tail[0] | tail[1] << 8 | tail[2] << 16 | static_cast<size_t>(tail[3]) << 24;
    if (size <= maxBytes) {
      std::string out(size, '\0');
      size_t inUsed = 0;
      size_t outUsed = 0;
      // An inflater of its own: made in microseconds, and a thread-local
      // one's destructor crashed at thread exit in MinGW-w64's runtime.
      if (MakeLibdeflateInflater()->Inflate(packed, out.data(), out.size(), inUsed, outUsed) ==
              TMemberInflater::TResult::Done &&
          inUsed == packed.size() && outUsed == size)
        return out;
    }
  }
  return InflateStream(packed, TStreamInflater::TFormat::Gzip, maxBytes, "gzip");
}

// "deflate" is meant as zlib-wrapped data; some servers send it raw, which browsers take too.
std::string Inflate(std::string_view packed, size_t maxBytes) {
  const bool zlib =
      packed.size() >= 2 && (static_cast<unsigned char>(packed[0]) & 0x0F) == 8 &&
      (static_cast<unsigned char>(packed[0]) << 8 | static_cast<unsigned char>(packed[1])) % 31 == 0;
  return InflateStream(packed, zlib ? TStreamInflater::TFormat::Zlib : TStreamInflater::TFormat::Raw,
                       maxBytes, "deflate");
}

}  // namespace

THttpResponse ReadHttpResponse(std::string message, size_t maxPayloadBytes) {
  const std::string_view block = message;
  THttpResponse response;
  size_t pos = 0;
  std::string_view line;
  if (block.substr(0, 5) != "HTTP/") throw std::runtime_error("no HTTP status line");
  if (!NextLine(block, pos, line)) throw std::runtime_error("the HTTP headers are cut short");
  // 1. "HTTP/1.1 200 OK": the version runs to the first blank.
  size_t at = line.find_first_of(" \t");
  while (at < line.size() && IsBlank(line[at])) ++at;
  if (at >= line.size() || line.size() - at < 3 ||
      !std::all_of(line.begin() + at, line.begin() + at + 3, [](char c) { return c >= '0' && c <= '9'; }) ||
      (line.size() - at > 3 && !IsBlank(line[at + 3])))
    throw std::runtime_error("no HTTP status line");
  response.Status = (line[at] - '0') * 100 + (line[at + 1] - '0') * 10 + (line[at + 2] - '0');

  // 2. Headers; only the four this reading needs are kept.
  std::string transferEncoding;
  std::string contentEncoding;
  std::string* last = nullptr;  // the value a continuation line adds to
  for (;;) {
    if (!NextLine(block, pos, line)) throw std::runtime_error("the HTTP headers are cut short");
    if (line.empty()) break;
    if (IsBlank(line.front())) {
      if (last != nullptr) *last += " " + std::string(Trim(line));
      continue;
    }
    last = nullptr;
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view name = Trim(line.substr(0, colon));
    const std::string_view value = Trim(line.substr(colon + 1));
    if (NameIs(name, "content-type")) {
      response.ContentType = value;
      last = &response.ContentType;
    } else if (NameIs(name, "location")) {
      response.Location = value;
      last = &response.Location;
    } else if (NameIs(name, "transfer-encoding")) {
      transferEncoding += "," + std::string(value);
      last = &transferEncoding;
    } else if (NameIs(name, "content-encoding")) {
      contentEncoding += "," + std::string(value);
      last = &contentEncoding;
    }
  }

  // 3. Transfer coding: the chunks joined, or the body as it is, in place.
  const std::vector<std::string> transfer = Tokens(transferEncoding);
  if (std::find(transfer.begin(), transfer.end(), "chunked") != transfer.end()) {
    response.Held = Dechunk(block.substr(pos));
  } else {
    response.Held = std::move(message);
    response.PayloadStart = pos;
  }
  // 4. Content codings, the last applied undone first.
  const std::vector<std::string> codings = Tokens(contentEncoding);
  for (auto coding = codings.rbegin(); coding != codings.rend(); ++coding) {
    std::string decoded;
    if (*coding == "gzip" || *coding == "x-gzip")
      decoded = Gunzip(response.Payload(), maxPayloadBytes);
    else if (*coding == "deflate")
      decoded = Inflate(response.Payload(), maxPayloadBytes);
    else if (*coding == "identity")
      continue;
    else
      throw std::runtime_error("unsupported content coding: " + EscapeName(*coding));
    response.Held = std::move(decoded);
    response.PayloadStart = 0;
  }
  response.Charset = CharsetFromContentType(response.ContentType);
  return response;
}

}  // namespace Quorvane
