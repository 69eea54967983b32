#include "PageFetch.h"

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

#include "CurlLibrary.h"
#include "RequestFields.h"
#include "UserAgent.h"
#include "base/AsciiCase.h"
#include "base/Utf8.h"
#include "core/text/Charset.h"

namespace Quorvane {

namespace {

using TClock = std::chrono::steady_clock;

// The error of a body above `maxBytes`.
EBodyTooLarge BodyTooLarge(std::size_t maxBytes) {
  const bool wholeMegabytes = maxBytes % (std::size_t{1} << 20) == 0;
  const std::string size =
      wholeMegabytes ? std::to_string(maxBytes >> 20) + " MB" : std::to_string(maxBytes) + " bytes";
  return EBodyTooLarge(std::string(Curl().EasyStrerror(CURLE_FILESIZE_EXCEEDED)) +
                       ": the page is larger than " + size);
}

// Unpacks a gzip body as it comes, piece by piece. A stream may hold several
// gzip members one after the other (as the gzip tool writes them); each must
// be whole. Nothing fed is an empty body. Raises EFetchError for a damaged
// stream, for one that unpacks to more than `maxBytes` (EBodyTooLarge), and
// (Finish) for one cut short: a page is never shown half.
class TGunzipStream {
 public:
  explicit TGunzipStream(std::size_t maxBytes) : FMaxBytes(maxBytes) {}
  ~TGunzipStream() {
    if (FStarted) inflateEnd(&FStream);
  }
  TGunzipStream(const TGunzipStream&) = delete;
  TGunzipStream& operator=(const TGunzipStream&) = delete;

  // Unpacks `packed`, handing each unpacked piece to `out`:
  //   1. Feed the input to zlib in pieces (zlib counts in 32 bits).
  //   2. At the end of a member, start the next one if input is left.
  //   3. Input used up (and no output pending): wait for more.
  //   4. Any other zlib failure: the body is damaged.
  template <class TOut>
  void Feed(std::string_view packed, TOut&& out) {
    if (packed.empty()) return;
    if (!FStarted) {
      if (inflateInit2(&FStream, 16 + MAX_WBITS) != Z_OK)
        throw EFetchError(Prefix() + "cannot start gzip decoding");
      FStarted = true;
    }
    char piece[65536];
    std::size_t unfed = packed.size();  // 1
    auto refill = [&] {
      const std::size_t size = std::min<std::size_t>(unfed, std::size_t{1} << 30);
      FStream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data() + (packed.size() - unfed)));
      FStream.avail_in = static_cast<uInt>(size);
      unfed -= size;
    };
    refill();
    for (;;) {
      if (FStream.avail_in == 0 && unfed > 0) refill();
      if (FMemberEnded) {  // 2
        if (FStream.avail_in == 0) return;
        if (inflateReset(&FStream) != Z_OK) throw EFetchError(Prefix() + "cannot go on with gzip decoding");
        FMemberEnded = false;
      }
      FStream.next_out = reinterpret_cast<Bytef*>(piece);
      FStream.avail_out = sizeof piece;
      const int rc = inflate(&FStream, Z_NO_FLUSH);
      const std::size_t produced = sizeof piece - FStream.avail_out;
      if (produced > FMaxBytes - FProduced) throw BodyTooLarge(FMaxBytes);
      FProduced += produced;
      if (produced > 0) out(std::string_view(piece, produced));
      if (rc == Z_STREAM_END) {
        FMemberEnded = true;
        continue;
      }
      const bool inputGone = FStream.avail_in == 0 && unfed == 0;
      if ((rc == Z_OK || rc == Z_BUF_ERROR) && inputGone && FStream.avail_out != 0) return;  // 3
      if (rc == Z_OK) continue;
      throw EFetchError(Prefix() + "the gzip body is damaged" +  // 4
                        (FStream.msg ? std::string(" (") + FStream.msg + ")" : ""));
    }
  }

  // The body has ended: raises when it ended inside a member.
  void Finish() const {
    if (FStarted && !FMemberEnded) throw EFetchError(Prefix() + "the gzip body is cut short");
  }

 private:
  static std::string Prefix() { return std::string(Curl().EasyStrerror(CURLE_BAD_CONTENT_ENCODING)) + ": "; }

  std::size_t FMaxBytes;
  z_stream FStream{};
  bool FStarted = false;
  bool FMemberEnded = false;
  std::size_t FProduced = 0;
};

// Unpacks a whole gzip body (TGunzipStream).
std::string Gunzip(std::string_view packed, std::size_t maxBytes) {
  TGunzipStream stream(maxBytes);
  std::string text;
  stream.Feed(packed, [&text](std::string_view piece) { text.append(piece); });
  stream.Finish();
  return text;
}

// What the callbacks of one transfer share. Owned by FetchPage's frame.
struct TTransfer {
  std::string FBody;                            // body of the response being read
  IBodySink* FSink = nullptr;                   // where bodies go as they come, or null
  bool FBodyBegun = false;                      // the response being read has begun its body
  bool FStreamed = false;                       // its body goes to FSink
  std::size_t FBodySize = 0;                    // bytes of its body so far
  std::optional<TGunzipStream> FGunzip;         // unpacks a packed body on its way to FSink
  std::optional<std::string> FSinkError;        // what the sink (or the unpacking) raised
  std::optional<std::string> FContentType;      // its first Content-Type value
  std::optional<std::string> FContentEncoding;  // its first Content-Encoding value
  // True from the moment a connection is ready until a new one is opened:
  // then the response wait runs. While connecting, the connection time-out
  // rules instead.
  bool FAwaitingData = false;
  TClock::time_point FLastData;  // when the last byte (header or body) came
  bool FStalled = false;         // ended by the response wait
  bool FOutOfMemory = false;     // the body did not fit in memory
  std::size_t FMaxBody = 0;      // the body limit in bytes
  bool FTooLarge = false;        // ended by the body limit
  // True while a response's header lines are being read (from the request
  // to the blank line that ends them).
  bool FInHeaders = false;
  const std::atomic<bool>* FCancel = nullptr;   // the caller's cancel flag, or null
  bool FCancelled = false;                      // ended by the cancel flag
  std::optional<TClock::time_point> FDeadline;  // the end of the fetch's time, if it has one
  bool FPastDeadline = false;                   // ended by the deadline
  std::size_t FReceived = 0;                    // bytes of headers and bodies so far, redirects included
};

void Touch(TTransfer& transfer) { transfer.FLastData = TClock::now(); }

std::string_view TrimHeaderValue(std::string_view value) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!value.empty() && blank(value.front())) value.remove_prefix(1);
  while (!value.empty() && blank(value.back())) value.remove_suffix(1);
  return value;
}

// Body bytes of the response being read: to the sink when there is one
// (unpacked on the way when packed with gzip, which its headers, all come by
// now, say), else into FBody.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  TTransfer& transfer = *static_cast<TTransfer*>(user);
  const std::size_t length = size * count;
  transfer.FInHeaders = false;
  transfer.FReceived += length;
  if (length > transfer.FMaxBody - transfer.FBodySize) {
    transfer.FTooLarge = true;
    return 0;  // makes curl stop with a write error
  }
  try {
    if (!transfer.FBodyBegun) {
      transfer.FBodyBegun = true;
      transfer.FStreamed = transfer.FSink != nullptr;
      if (transfer.FStreamed) {
        if (transfer.FContentEncoding == "gzip") transfer.FGunzip.emplace(transfer.FMaxBody);
        transfer.FSink->Begin(transfer.FContentType ? CharsetFromContentType(*transfer.FContentType)
                                                    : std::optional<std::string>());
      }
    }
    if (!transfer.FStreamed)
      transfer.FBody.append(data, length);
    else if (transfer.FGunzip)
      transfer.FGunzip->Feed(std::string_view(data, length),
                             [&transfer](std::string_view piece) { transfer.FSink->Write(piece); });
    else
      transfer.FSink->Write(std::string_view(data, length));
  } catch (const std::bad_alloc&) {
    transfer.FOutOfMemory = true;
    return 0;  // makes curl stop with a write error
  } catch (const EBodyTooLarge&) {
    transfer.FTooLarge = true;
    return 0;
  } catch (const std::exception& e) {
    transfer.FSinkError = e.what();
    return 0;
  }
  transfer.FBodySize += length;
  Touch(transfer);
  return length;
}

// One header line (curl passes the lines of every response, redirects
// included):
//   1. A status line starts a new response: forget the body, Content-Type
//      and Content-Encoding of the one before (a redirect's own body is
//      never shown).
//   2. The first Content-Type and the first Content-Encoding line of a
//      response give their values.
//   3. The blank line ends the response's headers.
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  TTransfer& transfer = *static_cast<TTransfer*>(user);
  const std::size_t length = size * count;
  const std::string_view line(data, length);
  Touch(transfer);
  transfer.FReceived += length;
  try {
    if (line.starts_with("HTTP/")) {
      transfer.FInHeaders = true;
      transfer.FBody.clear();
      transfer.FBodyBegun = false;
      transfer.FStreamed = false;
      transfer.FGunzip.reset();
      transfer.FBodySize = 0;
      transfer.FContentType.reset();
      transfer.FContentEncoding.reset();
    } else if (Base::StartsWithLowerAscii(line, "content-type:") && !transfer.FContentType) {
      transfer.FContentType = std::string(TrimHeaderValue(line.substr(13)));
    } else if (Base::StartsWithLowerAscii(line, "content-encoding:") && !transfer.FContentEncoding) {
      transfer.FContentEncoding = std::string(TrimHeaderValue(line.substr(17)));
    } else if (line == "\r\n" || line == "\n") {
      transfer.FInHeaders = false;
    }
  } catch (...) {
    transfer.FOutOfMemory = true;
    return 0;
  }
  return length;
}

// A new socket is about to connect: the connection time-out rules.
int OnSocketOpened(void* user, curl_socket_t, curlsocktype) {
  static_cast<TTransfer*>(user)->FAwaitingData = false;
  return CURL_SOCKOPT_OK;
}

// A connection is ready (new or reused) and the request goes out: the
// response wait starts.
int OnConnectionReady(void* user, char*, char*, int, int) {
  TTransfer& transfer = *static_cast<TTransfer*>(user);
  transfer.FAwaitingData = true;
  transfer.FInHeaders = true;
  Touch(transfer);
  return CURL_PREREQFUNC_OK;
}

// Called by curl each time Perform lets it work (at least every
// kCancelWaitMs): ends the transfer when the cancel flag is set, when the
// fetch's deadline has passed, or when the response wait has seen no data
// for kResponseTimeoutMs.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  TTransfer& transfer = *static_cast<TTransfer*>(user);
  if (transfer.FCancel != nullptr && transfer.FCancel->load()) {
    transfer.FCancelled = true;
    return 1;  // abort
  }
  if (transfer.FDeadline && TClock::now() >= *transfer.FDeadline) {
    transfer.FPastDeadline = true;
    return 1;  // abort
  }
  if (!transfer.FAwaitingData) return 0;
  if (TClock::now() - transfer.FLastData < std::chrono::milliseconds(kResponseTimeoutMs)) return 0;
  transfer.FStalled = true;
  return 1;  // abort
}

// "60 s", "2.5 s", "0.25 s": a deadline as its message shows it.
std::string Seconds(std::chrono::milliseconds time) {
  std::string text = std::to_string(time.count() / 1000);
  if (const long long rest = time.count() % 1000; rest != 0) {
    std::string fraction = std::to_string(1000 + rest).substr(1);  // three digits
    while (fraction.back() == '0') fraction.pop_back();
    text += "." + fraction;
  }
  return text + " s";
}

// The error of a fetch ended by its deadline `maxTime`, after `received`
// bytes: it says what came, so that a slow server is told from a silent one.
EFetchError PastDeadline(std::chrono::milliseconds maxTime, std::size_t received) {
  std::string message = "Operation timed out: the fetch did not end within " + Seconds(maxTime) + "; ";
  if (received == 0)
    message += "nothing arrived";
  else
    message += std::to_string(received) + (received == 1 ? " byte" : " bytes") + " arrived meanwhile";
  return EFetchError(message);
}

struct TUrlCleanup {
  void operator()(CURLU* parsed) const { Curl().UrlCleanup(parsed); }
};

// The address as curl takes it: blanks and other characters outside ASCII in
// the path and query percent-encoded as UTF-8 (as a browser sends them, and
// as curl itself treats the address of a redirect). Raises EFetchError for an
// address curl cannot read, with curl's reason.
std::string NormalizedUrl(const std::string& url) {
  const TCurlLibrary& curl = Curl();
  const std::string prefix = std::string(curl.EasyStrerror(CURLE_URL_MALFORMAT)) + ": ";
  std::unique_ptr<CURLU, TUrlCleanup> parsed(curl.Url());
  if (!parsed) throw EFetchError(curl.EasyStrerror(CURLE_OUT_OF_MEMORY));
  const CURLUcode rc =
      curl.UrlSet(parsed.get(), CURLUPART_URL, url.c_str(), CURLU_URLENCODE | CURLU_ALLOW_SPACE);
  if (rc != CURLUE_OK) throw EFetchError(prefix + curl.UrlStrerror(rc));
  char* text = nullptr;
  const CURLUcode got = curl.UrlGet(parsed.get(), CURLUPART_URL, &text, 0);
  if (got != CURLUE_OK || !text) throw EFetchError(prefix + curl.UrlStrerror(got));
  std::string normalized(text);
  curl.Free(text);
  return normalized;
}

struct TSlistFree {
  void operator()(curl_slist* list) const { Curl().SlistFreeAll(list); }
};

// The header lines of the user's own (TFetchOptions::Headers, Cookies,
// Credentials) as curl takes them. Raises EFetchError for one that
// RequestFields.h refuses.
std::unique_ptr<curl_slist, TSlistFree> UserHeaders(const TFetchOptions& options) {
  const TCurlLibrary& curl = Curl();
  std::unique_ptr<curl_slist, TSlistFree> list;
  auto add = [&](const std::string& line) {
    curl_slist* const longer = curl.SlistAppend(list.get(), line.c_str());
    if (!longer) throw EFetchError(curl.EasyStrerror(CURLE_OUT_OF_MEMORY));
    list.release();
    list.reset(longer);
  };
  const std::string prefix = "Cannot send the request: ";
  for (const std::string& line : options.Headers) {
    if (const auto fault = HeaderLineFault(line)) throw EFetchError(prefix + *fault);
    // curl reads "Name:" as "leave the header out"; a line with a value is sent.
    add(line);
  }
  // The cookies as a header line of their own, not curl's cookie option:
  // curl leaves a header line named Cookie (or Authorization) out of the
  // requests a redirect sends to another host, which its cookie option
  // would reach.
  if (!options.Cookies.empty()) {
    if (const auto fault = CookieFault(options.Cookies)) throw EFetchError(prefix + *fault);
    add("Cookie: " + options.Cookies);
  }
  if (options.Credentials)
    if (const auto fault = CredentialsFault(*options.Credentials)) throw EFetchError(prefix + *fault);
  return list;
}

struct TEasyCleanup {
  void operator()(CURL* handle) const { Curl().EasyCleanup(handle); }
};

// curl's message for `code`, with the detail of the error buffer when it
// says more.
std::string CurlMessage(CURLcode code, const char* errorBuffer) {
  std::string message = Curl().EasyStrerror(code);
  std::string_view detail = TrimHeaderValue(errorBuffer);
  if (!detail.empty() && detail != message) message.append(": ").append(detail);
  return message;
}

struct TMultiCleanup {
  void operator()(CURLM* multi) const { Curl().MultiCleanup(multi); }
};

// Runs the transfer of `easy` to its end and answers its result, as
// curl_easy_perform does, but with a multi handle of its own whose waits for
// the sockets last at most kCancelWaitMs (curl_easy_perform waits up to a
// second): curl runs the progress callback after each wait, so a cancel is
// seen that soon. Raises EFetchError when the multi handle fails.
CURLcode Perform(CURL* easy) {
  const TCurlLibrary& curl = Curl();
  std::unique_ptr<CURLM, TMultiCleanup> multi(curl.MultiInit());
  if (!multi) throw EFetchError(curl.EasyStrerror(CURLE_OUT_OF_MEMORY));
  CURLMcode code = curl.MultiAddHandle(multi.get(), easy);
  if (code != CURLM_OK)
    throw EFetchError(std::string("Cannot start the transfer: ") + curl.MultiStrerror(code));
  int running = 1;
  while (code == CURLM_OK) {
    code = curl.MultiPerform(multi.get(), &running);
    if (code != CURLM_OK || running == 0) break;
    code = curl.MultiPoll(multi.get(), nullptr, 0, static_cast<int>(kCancelWaitMs), nullptr);
  }
  CURLcode result = CURLE_OK;
  int queued = 0;
  while (const CURLMsg* message = curl.MultiInfoRead(multi.get(), &queued))
    if (message->msg == CURLMSG_DONE && message->easy_handle == easy) result = message->data.result;
  curl.MultiRemoveHandle(multi.get(), easy);
  if (code != CURLM_OK)
    throw EFetchError(std::string("Cannot run the transfer: ") + curl.MultiStrerror(code));
  return result;
}

// Raises when an option is refused: every option set here is one this curl
// must honour, or the fetch would run with weaker rules than intended.
void Require(CURLcode code, const char* what) {
  if (code != CURLE_OK)
    throw EFetchError(std::string("Cannot set ") + what + ": " + Curl().EasyStrerror(code));
}

}  // namespace

std::u16string FetchPage(std::u16string_view url, const TFetchOptions& options) {
  // 7. Decode the body by the charset its Content-Type names.
  const TFetchedBody body = FetchBody(url, options);
  try {
    return DecodeBody(body.Bytes, body.Charset);
  } catch (const ECharsetError& e) {
    throw EFetchError(e.what());
  }
}

TFetchedBody FetchBody(std::u16string_view url, const TFetchOptions& options) {
  const TCurlLibrary& curl = Curl();  // loads libcurl on the first fetch
  // A NUL would cut the address short on its way to curl.
  if (url.find(u'\0') != std::u16string_view::npos)
    throw EFetchError(std::string(curl.EasyStrerror(CURLE_URL_MALFORMAT)) +
                      ": the address holds a NUL character");
  const std::string url8 = NormalizedUrl(Base::Utf16ToUtf8(url));

  // The user's own header lines, checked before anything is sent.
  const std::unique_ptr<curl_slist, TSlistFree> userHeaders = UserHeaders(options);

  // 1. Make a new client (freed on every path by the guard).
  std::unique_ptr<CURL, TEasyCleanup> handle(curl.EasyInit());
  if (!handle) throw EFetchError(curl.EasyStrerror(CURLE_FAILED_INIT));
  CURL* easy = handle.get();
  TTransfer transfer;
  transfer.FMaxBody = options.MaxBodyBytes;
  transfer.FSink = options.BodySink;
  transfer.FCancel = options.Cancel;
  if (options.MaxTime.count() > 0) transfer.FDeadline = TClock::now() + options.MaxTime;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  // Option values pass through curl's variadic setopt unchecked: numbers are
  // written as long, and each callback is cast to curl's type for it, so that
  // a wrong signature fails to compile.

  Require(curl.EasySetopt(easy, CURLOPT_ERRORBUFFER, errorBuffer), "the error buffer");
  Require(curl.EasySetopt(easy, CURLOPT_NOSIGNAL, 1L), "no signals");
  Require(curl.EasySetopt(easy, CURLOPT_URL, url8.c_str()), "the address");
  Require(curl.EasySetopt(easy, CURLOPT_HTTPGET, 1L), "GET");
  // Only the web's own schemes, for the first request and every redirect.
  Require(curl.EasySetopt(easy, CURLOPT_PROTOCOLS_STR, "http,https"), "the protocols");
  Require(curl.EasySetopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"), "the redirect protocols");

  // 2. The connection time-out, and the response wait watched by the
  //    progress callback (no data for kResponseTimeoutMs ends the request),
  //    which also watches the cancel flag and the deadline.
  Require(curl.EasySetopt(easy, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs), "the connection time-out");
  Require(curl.EasySetopt(easy, CURLOPT_SOCKOPTFUNCTION, static_cast<curl_sockopt_callback>(OnSocketOpened)),
          "the socket callback");
  Require(curl.EasySetopt(easy, CURLOPT_SOCKOPTDATA, &transfer), "the socket callback");
  Require(curl.EasySetopt(easy, CURLOPT_PREREQFUNCTION, static_cast<curl_prereq_callback>(OnConnectionReady)),
          "the request callback");
  Require(curl.EasySetopt(easy, CURLOPT_PREREQDATA, &transfer), "the request callback");
  Require(curl.EasySetopt(easy, CURLOPT_XFERINFOFUNCTION, static_cast<curl_xferinfo_callback>(OnProgress)),
          "the progress callback");
  Require(curl.EasySetopt(easy, CURLOPT_XFERINFODATA, &transfer), "the progress callback");
  Require(curl.EasySetopt(easy, CURLOPT_NOPROGRESS, 0L), "the progress callback");
  // The deadline, watched by the progress callback too; curl's own limit,
  // a little later so that the callback comes first (curl's clock is not
  // ours), backs it up in any wait curl does not call the callback from.
  if (options.MaxTime.count() > 0)
    Require(curl.EasySetopt(easy, CURLOPT_TIMEOUT_MS,
                            static_cast<long>(options.MaxTime.count() + 2 * kCancelWaitMs)),
            "the deadline");

  // 3. The browser identity, drawn once per call.
  const std::string userAgent = Base::Utf16ToUtf8(TUserAgent::GetRandomUA());
  Require(curl.EasySetopt(easy, CURLOPT_USERAGENT, userAgent.c_str()), "the user agent");

  // 4. Cookies kept in memory for this client only; redirects followed by
  //    curl up to the options' limit.
  Require(curl.EasySetopt(easy, CURLOPT_COOKIEFILE, ""), "the cookie engine");
  Require(curl.EasySetopt(easy, CURLOPT_FOLLOWLOCATION, 1L), "redirects");
  Require(curl.EasySetopt(easy, CURLOPT_MAXREDIRS,
                          static_cast<long>(options.MaxRedirects < 0 ? 0 : options.MaxRedirects)),
          "the redirect limit");

  // The user's own header lines, cookies and credentials (curl sends the
  // credentials to the address's host only, and Basic authentication unless
  // told otherwise).
  if (userHeaders) Require(curl.EasySetopt(easy, CURLOPT_HTTPHEADER, userHeaders.get()), "the header lines");
  if (options.Credentials) {
    Require(curl.EasySetopt(easy, CURLOPT_USERNAME, options.Credentials->User.c_str()), "the user name");
    Require(curl.EasySetopt(easy, CURLOPT_PASSWORD, options.Credentials->Password.c_str()), "the password");
  }

  // Servers may pack the body with gzip; curl hands it over packed, and step
  // 6 unpacks it (a damaged or cut one is an error, which curl would miss).
  Require(curl.EasySetopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip"), "gzip");
  Require(curl.EasySetopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L), "raw bodies");
  // A body announced larger than the limit is refused before it comes;
  // OnBody holds the limit for the others.
  Require(curl.EasySetopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                          static_cast<curl_off_t>(std::min<std::size_t>(options.MaxBodyBytes, INT64_MAX))),
          "the body limit");
  if (!options.CaFile.empty()) {
    Require(curl.EasySetopt(easy, CURLOPT_CAINFO, options.CaFile.c_str()), "the certificate file");
    Require(curl.EasySetopt(easy, CURLOPT_CAPATH, nullptr), "the certificate folder");
  }

  Require(curl.EasySetopt(easy, CURLOPT_HEADERFUNCTION, static_cast<curl_write_callback>(OnHeader)),
          "the header callback");
  Require(curl.EasySetopt(easy, CURLOPT_HEADERDATA, &transfer), "the header callback");
  Require(curl.EasySetopt(easy, CURLOPT_WRITEFUNCTION, static_cast<curl_write_callback>(OnBody)),
          "the body callback");
  Require(curl.EasySetopt(easy, CURLOPT_WRITEDATA, &transfer), "the body callback");

  // 5. GET, no body, no headers but those above.
  const CURLcode code = Perform(easy);
  if (transfer.FCancelled)
    throw EFetchError(std::string(curl.EasyStrerror(CURLE_ABORTED_BY_CALLBACK)) +
                      ": the fetch was cancelled");
  if (transfer.FPastDeadline ||
      (code == CURLE_OPERATION_TIMEDOUT && transfer.FDeadline && TClock::now() >= *transfer.FDeadline))
    throw PastDeadline(options.MaxTime, transfer.FReceived);
  if (transfer.FStalled)
    throw EFetchError("Operation timed out: no data received for " + std::to_string(kResponseTimeoutMs) +
                      " ms");
  if (transfer.FOutOfMemory) throw EFetchError(std::string(curl.EasyStrerror(CURLE_OUT_OF_MEMORY)));
  if (transfer.FSinkError) throw EFetchError(*transfer.FSinkError);
  if (transfer.FTooLarge || code == CURLE_FILESIZE_EXCEEDED) throw BodyTooLarge(options.MaxBodyBytes);
  // curl refuses a header line above its limit (100 KB) with a bare "Out of
  // memory" and no detail, which would mislead: say what it was.
  if (code == CURLE_OUT_OF_MEMORY && transfer.FInHeaders && errorBuffer[0] == '\0')
    throw EFetchError("Response header too large: a header line is longer than " +
                      std::to_string(CURL_MAX_HTTP_HEADER / 1024) + " KB");
  if (code != CURLE_OK) throw EFetchError(CurlMessage(code, errorBuffer));

  // 6. The body of the final response, unpacked when its Content-Encoding is
  //    exactly "gzip" (any other coding stays as it came), with the charset
  //    its Content-Type names, and its status code.
  TFetchedBody body;
  if (transfer.FGunzip)
    transfer.FGunzip->Finish();
  else if (transfer.FContentEncoding == "gzip" && !transfer.FStreamed)
    transfer.FBody = Gunzip(transfer.FBody, options.MaxBodyBytes);
  body.Bytes = std::move(transfer.FBody);
  body.Streamed = transfer.FStreamed;
  if (transfer.FContentType) body.Charset = CharsetFromContentType(*transfer.FContentType);
  long status = 0;
  if (curl.EasyGetinfo(easy, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK)
    body.Status = static_cast<int>(status);
  char* finalAddress = nullptr;
  if (curl.EasyGetinfo(easy, CURLINFO_EFFECTIVE_URL, &finalAddress) == CURLE_OK && finalAddress)
    body.FinalAddress = finalAddress;
  else
    body.FinalAddress = url8;
  return body;
  // The guard frees the client here and on every path above.
}

}  // namespace Quorvane
