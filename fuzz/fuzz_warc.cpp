// Reads a fuzzed web archive (plain, gzip or zstd) record by record, and each
// response record's HTTP response with its codings undone and the page check.
// Every malformed form must be an error the reader goes on after, never a
// crash, a hang or unbounded memory.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "core/batch/WarcReader.h"

namespace {

class TMemorySource : public Quorvane::TByteSource {
 public:
  explicit TMemorySource(std::string_view data) : FData(data) {}
  size_t Read(char* data, size_t size) override {
    // Short reads, as a pipe gives them.
    const size_t n = std::min({size, FData.size(), size_t{4093}});
    std::memcpy(data, FData.data(), n);
    FData.remove_prefix(n);
    return n;
  }

 private:
  std::string_view FData;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMemorySource source(std::string_view(reinterpret_cast<const char*>(data), size));
  Quorvane::TWarcReader reader(source, 1 << 20);
  for (;;) {
    try {
      std::optional<Quorvane::TWarcRecord> record = reader.Next();
      if (!record) break;
      if (Quorvane::CheckWarcRecord(*record) != Quorvane::TWarcPageCheck::Page) continue;
      const Quorvane::THttpResponse response = Quorvane::ReadHttpResponse(std::move(record->Block), 4 << 20);
      (void)Quorvane::CheckWarcPage(*record, response);
    } catch (const Quorvane::EWarcError&) {
    } catch (const std::runtime_error&) {
    }
  }
  return 0;
}
