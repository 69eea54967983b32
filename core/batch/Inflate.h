#pragma once
// Inflating deflate data: a gzip member held whole in memory (the fast way,
// with libdeflate by default), and a stream inflated piece by piece (zlib)
// for what is not whole in memory: a long member, a whole-file gzip stream,
// a cut one.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

typedef struct z_stream_s z_stream;

namespace Quorvane {

// Inflates the gzip member at the start of a buffer that holds it whole.
// One object per thread (it keeps the library's state between calls).
class TMemberInflater {
 public:
  enum class TResult {
    Done,  // the member is inflated: `inUsed` is its packed size (header and trailer too), `outUsed` its
           // output
    OutputFull,  // more than `outRoom` bytes of output: call again with more room
    Failed,      // damaged, cut, or not whole in `in` (the caller inflates it as a stream to tell which)
  };
  virtual ~TMemberInflater() = default;
  virtual TResult Inflate(std::string_view in, char* out, size_t outRoom, size_t& inUsed,
                          size_t& outUsed) = 0;
  virtual const char* Name() const = 0;  // the library, for benchmarks: "libdeflate", "zlib"
};

std::unique_ptr<TMemberInflater> MakeLibdeflateInflater();
std::unique_ptr<TMemberInflater> MakeZlibInflater();

// A deflate stream inflated piece by piece with zlib, in one of its three
// wrappings. For gzip it ends at the end of one member (Reset starts the next).
class TStreamInflater {
 public:
  enum class TFormat { Gzip, Zlib, Raw };
  enum class TStep {
    Going,    // input used up or output room full; call again
    End,      // the end of the stream (of the gzip member)
    Damaged,  // the data is not deflate data (Message says why)
  };
  explicit TStreamInflater(TFormat format);
  ~TStreamInflater();
  TStreamInflater(const TStreamInflater&) = delete;
  TStreamInflater& operator=(const TStreamInflater&) = delete;

  // Starts a new stream.
  void Reset();
  // Inflates from `in` into `out` (room for `outRoom` bytes); sets how much of each was used.
  TStep Inflate(std::string_view in, char* out, size_t outRoom, size_t& inUsed, size_t& outUsed);
  // What is wrong after Damaged.
  std::string Message() const;

 private:
  std::unique_ptr<z_stream> FStream;
};

}  // namespace Quorvane
