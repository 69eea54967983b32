#include "Inflate.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <new>
#include <stdexcept>

namespace Quorvane {

namespace {

class TLibdeflateInflater : public TMemberInflater {
 public:
  TLibdeflateInflater() : FDecompressor(libdeflate_alloc_decompressor()) {
    if (FDecompressor == nullptr) throw std::bad_alloc();
  }
  ~TLibdeflateInflater() override { libdeflate_free_decompressor(FDecompressor); }

  TResult Inflate(std::string_view in, char* out, size_t outRoom, size_t& inUsed, size_t& outUsed) override {
    const libdeflate_result result =
        libdeflate_gzip_decompress_ex(FDecompressor, in.data(), in.size(), out, outRoom, &inUsed, &outUsed);
    if (result == LIBDEFLATE_SUCCESS) return TResult::Done;
    if (result == LIBDEFLATE_INSUFFICIENT_SPACE) return TResult::OutputFull;
    return TResult::Failed;
  }
  const char* Name() const override { return "libdeflate"; }

 private:
  libdeflate_decompressor* FDecompressor;  // owned
};

class TZlibInflater : public TMemberInflater {
 public:
  TZlibInflater() : FStream(TStreamInflater::TFormat::Gzip) {}

  // zlib counts in 32 bits: a member or room beyond that is left to the stream path.
  TResult Inflate(std::string_view in, char* out, size_t outRoom, size_t& inUsed, size_t& outUsed) override {
    FStream.Reset();
    const size_t limit = 0xFFFFFFFFu;
    const TStreamInflater::TStep step = FStream.Inflate(in.substr(0, std::min(in.size(), limit)), out,
                                                        std::min(outRoom, limit), inUsed, outUsed);
    if (step == TStreamInflater::TStep::End) return TResult::Done;
    if (step == TStreamInflater::TStep::Going && outUsed == std::min(outRoom, limit))
      return TResult::OutputFull;
    return TResult::Failed;
  }
  const char* Name() const override { return "zlib"; }

 private:
  TStreamInflater FStream;
};

int WindowBits(TStreamInflater::TFormat format) {
  switch (format) {
    case TStreamInflater::TFormat::Gzip:
      return 16 + MAX_WBITS;
    case TStreamInflater::TFormat::Zlib:
      return MAX_WBITS;
    case TStreamInflater::TFormat::Raw:
      return -MAX_WBITS;
  }
  return MAX_WBITS;
}

}  // namespace

std::unique_ptr<TMemberInflater> MakeLibdeflateInflater() { return std::make_unique<TLibdeflateInflater>(); }
std::unique_ptr<TMemberInflater> MakeZlibInflater() { return std::make_unique<TZlibInflater>(); }

TStreamInflater::TStreamInflater(TFormat format) : FStream(std::make_unique<z_stream>()) {
  *FStream = z_stream{};
  if (inflateInit2(FStream.get(), WindowBits(format)) != Z_OK) throw std::bad_alloc();
}

TStreamInflater::~TStreamInflater() { inflateEnd(FStream.get()); }

void TStreamInflater::Reset() { inflateReset(FStream.get()); }

// 1. Hand zlib at most 4 GB of input and of room at a time (it counts in 32 bits).
// 2. Inflate without flushing; zlib stops at the end of the stream (of one gzip member).
// 3. A buffer error with room and input left cannot happen; with either used up it only means "go on".
TStreamInflater::TStep TStreamInflater::Inflate(std::string_view in, char* out, size_t outRoom,
                                                size_t& inUsed, size_t& outUsed) {
  const size_t limit = 0xFFFFFFFFu;
  z_stream& stream = *FStream;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  stream.avail_in = static_cast<uInt>(std::min(in.size(), limit));
  stream.next_out = reinterpret_cast<Bytef*>(out);
  stream.avail_out = static_cast<uInt>(std::min(outRoom, limit));
  const uInt inGiven = stream.avail_in;
  const uInt outGiven = stream.avail_out;
  const int rc = inflate(&stream, Z_NO_FLUSH);
  inUsed = inGiven - stream.avail_in;
  outUsed = outGiven - stream.avail_out;
  if (rc == Z_STREAM_END) return TStep::End;
  if (rc == Z_OK || rc == Z_BUF_ERROR) return TStep::Going;
  return TStep::Damaged;
}

std::string TStreamInflater::Message() const {
  return FStream->msg != nullptr ? FStream->msg : "not deflate data";
}

}  // namespace Quorvane
