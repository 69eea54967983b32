#pragma once
// The bounds of the page fetch, in one place: how long its waits may be, how
// many redirects the fetch command follows, how large a body may grow, and
// how soon a cancelled fetch ends.

#include <cstddef>

namespace Quorvane {

// The waits of one request: the connection (TCP and TLS), and the response,
// which fails when no data arrives for this long (a slow but steady download
// is never cut).
inline constexpr long kConnectTimeoutMs = 5000;
inline constexpr long kResponseTimeoutMs = 5000;

// The fetch command follows two redirects; a third is an error.
inline constexpr int kMaxRedirects = 2;

// The largest body a fetch takes, counted in bytes as they arrive and again
// after gzip unpacking: a larger one is an error. It bounds what a server
// that never stops sending (or a small gzip body that unpacks without end)
// can make the program hold, far above any real page.
inline constexpr std::size_t kMaxBodyBytes = std::size_t{256} << 20;

// The longest a fetch goes on after its cancel flag is set.
inline constexpr long kCancelWaitMs = 100;

}  // namespace Quorvane
