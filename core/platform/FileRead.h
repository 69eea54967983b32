#pragma once
// A file's bytes read whole, or standard input's: without a bound, or
// within one that also bounds the wait for a named pipe. Names are UTF-8.

#include <cstddef>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace Quorvane {

// The bytes of the file named `path` (UTF-8), or of standard input when it is
// "-". Raises std::runtime_error naming the file and the system's reason
// ("cannot open a.html: No such file or directory", "cannot read ...").
std::string ReadAllBytes(const std::string& path);

// How messages state a size bound: "256 MB" for a whole number of
// megabytes, else "1000 bytes".
std::string SizeText(std::size_t bytes);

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

// Opens the file named `path` (UTF-8) to be read front to back as the run
// goes (a list of inputs), without waiting for a writer when it is a named
// pipe: a program must open the pipe, or bytes or its end come, within
// `pipeWaitMs`, else it fails as ReadBoundedBytes does ("nothing came
// through the pipe NAME in 10 s (no program writes to it)"). A pipe that a
// program holds open is then read for as long as the program takes (a
// `find` over a large tree). `shownName` names the file in messages. Answers
// the open file, which the caller closes. Raises std::runtime_error
// ("cannot open NAME: REASON").
std::FILE* OpenStreamFile(const std::string& path, int pipeWaitMs, const std::string& shownName);

}  // namespace Quorvane
