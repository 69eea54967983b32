#pragma once
// A file's bytes read whole, or standard input's: without a bound, or
// within one that also bounds the wait for a named pipe. Names are UTF-8.

#include <cstddef>
#include <stdexcept>
#include <string>

namespace Quorvane {

// The bytes of the file named `path` (UTF-8), or of standard input when it is
// "-". Raises std::runtime_error naming the file and the system's reason
// ("cannot open a.html: No such file or directory", "cannot read ...").
std::string ReadAllBytes(const std::string& path);

// A read that went past its bound. what() names the file and the bound.
class EFileTooLarge : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How ReadBoundedBytes reads.
struct TReadBounds {
  // The most bytes it takes: a larger file fails (a regular file before
  // any byte is read, a stream once one byte more has come).
  std::size_t MaxBytes = std::size_t{256} << 20;
  // For a named pipe: how long to wait (milliseconds) for its first byte or
  // its end, so that a pipe no program writes to fails instead of blocking
  // the run for ever. Standard input is waited for without a bound.
  int PipeWaitMs = 10000;
};

// The bytes of the file named `path` (UTF-8), or of standard input when it
// is "-", as ReadAllBytes reads them, within `bounds`. `shownName` names the
// file in messages (the caller's escaped form of the name). Raises
// EFileTooLarge, or std::runtime_error ("cannot open NAME: REASON",
// "cannot read NAME: REASON", "nothing came through the pipe NAME in 10 s ...").
std::string ReadBoundedBytes(const std::string& path, const TReadBounds& bounds,
                             const std::string& shownName);

}  // namespace Quorvane
