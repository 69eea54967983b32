// Reads every record of a web archive as the batch flow does: the record,
// then for each response its HTTP response (chunked and gzip/deflate coding
// undone) and the page check. The gzip library that inflates the members is
// chosen on the command line, so bench/warc-read.sh can time each against
// `zcat` of the same file.
//
// usage: warc_bench FILE [libdeflate|zlib|isal]
// prints: LIBRARY records=N pages=N skipped=N errors=N payload_bytes=N

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/batch/WarcReader.h"

#ifdef QUORVANE_BENCH_ISAL
#include <isa-l/igzip_lib.h>

namespace {

// ISA-L's igzip: one whole member from a buffer, its state set up anew each time.
class TIsalInflater : public Quorvane::TMemberInflater {
 public:
  TIsalInflater() : FState(std::make_unique<inflate_state>()) {}
  TResult Inflate(std::string_view in, char* out, size_t outRoom, size_t& inUsed, size_t& outUsed) override {
    const size_t limit = 0xFFFFFFFFu;
    if (in.size() > limit || outRoom > limit) return TResult::Failed;
    isal_inflate_init(FState.get());
    FState->crc_flag = ISAL_GZIP;
    FState->next_in = reinterpret_cast<uint8_t*>(const_cast<char*>(in.data()));
    FState->avail_in = static_cast<uint32_t>(in.size());
    FState->next_out = reinterpret_cast<uint8_t*>(out);
    FState->avail_out = static_cast<uint32_t>(outRoom);
    const int rc = isal_inflate(FState.get());
    inUsed = in.size() - FState->avail_in;
    outUsed = outRoom - FState->avail_out;
    if (rc == ISAL_DECOMP_OK && FState->block_state == ISAL_BLOCK_FINISH) return TResult::Done;
    if (rc == ISAL_OUT_OVERFLOW || (rc == ISAL_DECOMP_OK && FState->avail_out == 0))
      return TResult::OutputFull;
    return TResult::Failed;
  }
  const char* Name() const override { return "isal"; }

 private:
  std::unique_ptr<inflate_state> FState;
};

}  // namespace
#endif

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: warc_bench FILE [libdeflate|zlib|isal]\n");
    return 2;
  }
  const std::string library = argc > 2 ? argv[2] : "libdeflate";
  std::unique_ptr<Quorvane::TMemberInflater> inflater;
  if (library == "libdeflate") inflater = Quorvane::MakeLibdeflateInflater();
  if (library == "zlib") inflater = Quorvane::MakeZlibInflater();
#ifdef QUORVANE_BENCH_ISAL
  if (library == "isal") inflater = std::make_unique<TIsalInflater>();
#endif
  if (!inflater) {
    std::fprintf(stderr, "warc_bench: no gzip library %s in this build\n", library.c_str());
    return 2;
  }
  std::FILE* file = std::fopen(argv[1], "rb");
  if (file == nullptr) {
    std::fprintf(stderr, "warc_bench: cannot open %s: %s\n", argv[1], std::strerror(errno));
    return 1;
  }
  Quorvane::TFileByteSource source(file);
  Quorvane::TWarcReader reader(source, 256 << 20, std::move(inflater));
  size_t records = 0, pages = 0, skipped = 0, errors = 0, payloadBytes = 0;
  for (;;) {
    try {
      std::optional<Quorvane::TWarcRecord> record = reader.Next();
      if (!record) break;
      ++records;
      if (Quorvane::CheckWarcRecord(*record) != Quorvane::TWarcPageCheck::Page) {
        ++skipped;
        continue;
      }
      const Quorvane::THttpResponse response = Quorvane::ReadHttpResponse(std::move(record->Block));
      payloadBytes += response.Payload().size();
      if (Quorvane::CheckWarcPage(*record, response) == Quorvane::TWarcPageCheck::Page)
        ++pages;
      else
        ++skipped;
    } catch (const Quorvane::EWarcError& error) {
      ++errors;
      std::fprintf(stderr, "warc_bench: at %llu: %s\n", static_cast<unsigned long long>(error.Offset()),
                   error.what());
    }
  }
  std::fclose(file);
  std::printf("%s records=%zu pages=%zu skipped=%zu errors=%zu payload_bytes=%zu\n", library.c_str(), records,
              pages, skipped, errors, payloadBytes);
  return 0;
}
