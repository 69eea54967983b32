#pragma once
// The page fetch: one HTTP(S) GET under a random browser identity.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Quorvane {

// A failed fetch. what() is the HTTP client's message (UTF-8), for instance
// "Couldn't connect to server: Failed to connect to 127.0.0.1 port 1: ...".
class EFetchError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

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

// Settings only tests change; the fetch command uses the defaults.
struct TFetchOptions {
  // A PEM file of the certificates to trust in place of the system's store,
  // so a test can trust its own self-signed server. Empty: the system's store.
  // The usual checks (chain and host name) stay on either way.
  std::string CaFile;
  // The body limit in bytes, lowered by tests to spare the transfer.
  std::size_t MaxBodyBytes = kMaxBodyBytes;
};

// Downloads `url` (http or https only) with one GET, following at most
// `maxRedirects` redirects (a negative limit counts as 0; one redirect more is
// an error), and answers the final response's body decoded by the charset its
// Content-Type names (Charset.h). The status code is not looked at: a 404 body
// is returned like any other. A new client per call: cookies live only within
// the call and reach its redirects. A body above kMaxBodyBytes (as it comes
// or once unpacked) is an error. The HTTP client, libcurl, is loaded by the
// first call (CurlLibrary.h); a call that cannot load it raises EFetchError
// naming it ("Cannot load libcurl.so.4: ..."), and the next call tries again.
// Raises EFetchError.
std::u16string FetchPage(std::u16string_view url, int maxRedirects);
std::u16string FetchPage(std::u16string_view url, int maxRedirects, const TFetchOptions& options);

}  // namespace Quorvane
