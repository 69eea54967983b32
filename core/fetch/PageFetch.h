#pragma once
// The page fetch: one HTTP(S) GET under a random browser identity.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "FetchError.h"

namespace Quorvane {

// The waits of one request: the connection (TCP and TLS), and the response,
// which fails when no data arrives for this long (a slow but steady download
// is never cut).
inline constexpr long kConnectTimeoutMs = 5000;
inline constexpr long kResponseTimeoutMs = 5000;

// The largest body a fetch takes, counted in bytes as they arrive and again
// after gzip unpacking: a larger one is an error. It bounds what a server
// that never stops sending (or a small gzip body that unpacks without end)
// can make the program hold, far above any real page.
inline constexpr std::size_t kMaxBodyBytes = std::size_t{256} << 20;

// How one fetch runs besides its address and redirect limit. The defaults
// serve the command-line tool; the window sets Cancel; tests change the rest.
struct TFetchOptions {
  // Set (to true) by another thread to end the fetch: it then stops within
  // about kCancelWaitMs and raises EFetchError ("Operation was aborted by an
  // application callback: the fetch was cancelled"). Not owned; it must
  // outlive the call. Null: the fetch runs to its end.
  const std::atomic<bool>* Cancel = nullptr;
  // A PEM file of the certificates to trust in place of the system's store,
  // so a test can trust its own self-signed server. Empty: the system's store.
  // The usual checks (chain and host name) stay on either way.
  std::string CaFile;
  // The body limit in bytes, lowered by tests to spare the transfer.
  std::size_t MaxBodyBytes = kMaxBodyBytes;
  // The deadline of the whole fetch: the longest it may take from its start
  // to the last byte of the final body, redirects included, however steadily
  // the data comes; it then raises EFetchError ("Operation timed out: the
  // fetch did not end within 60 s; ..."). Zero: no deadline. The window
  // never sets it (its waits are the two time-outs above); the command line does.
  std::chrono::milliseconds MaxTime{0};
};

// The longest a fetch goes on after its cancel flag is set.
inline constexpr long kCancelWaitMs = 100;

// Downloads `url` (http or https only) with one GET, following at most
// `maxRedirects` redirects (a negative limit counts as 0; one redirect more is
// an error), and answers the final response's body decoded by the charset its
// Content-Type names (Charset.h). The status code is not looked at: a 404 body
// is returned like any other. A new client per call: cookies live only within
// the call and reach its redirects. A body above kMaxBodyBytes (as it comes
// or once unpacked) is an error. The HTTP client, libcurl, is loaded by the
// first call (CurlLibrary.h); a call that cannot load it raises EFetchError
// naming it ("Cannot load libcurl.so.4: ..."), and the next call tries again.
// Any thread may fetch; calls share nothing but the loaded library.
// Raises EFetchError.
std::u16string FetchPage(std::u16string_view url, int maxRedirects, const TFetchOptions& options = {});

// The final response of a fetch before decoding.
struct TFetchedBody {
  std::string Bytes;                   // the body, unpacked when it came packed with gzip
  std::optional<std::string> Charset;  // the charset its Content-Type names (CharsetFromContentType)
  std::string FinalAddress;            // the address it came from, after the redirects (UTF-8)
  int Status = 0;                      // its HTTP status code (200, 404, ...); 0 when unknown
};

// FetchPage without its last step: the body is left undecoded. Raises EFetchError.
TFetchedBody FetchBody(std::u16string_view url, int maxRedirects, const TFetchOptions& options = {});

}  // namespace Quorvane
