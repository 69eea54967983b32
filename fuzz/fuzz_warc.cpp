// Reads a fuzzed web archive (plain, gzip or zstd) record by record, and each
// response record's HTTP response with its codings undone and the page check;
// a gzip one once more with threads inflating its members ahead of the
// reader, which must read the same.
// Every malformed form must be an error the reader goes on after, never a
// crash, a hang or unbounded memory.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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

// What the reader makes of the archive, one line per record or error: the
// record's type, offset and block, or the error's offset and message.
std::vector<std::string> ReadArchive(std::string_view archive, unsigned inflateThreads) {
  TMemorySource source(archive);
  Quorvane::TWarcReader reader(source, 1 << 20, nullptr, inflateThreads);
  std::vector<std::string> outcomes;
  for (;;) {
    try {
      std::optional<Quorvane::TWarcRecord> record = reader.Next();
      if (!record) break;
      outcomes.push_back(record->Type + " " + std::to_string(record->Offset) + " " + record->Block);
      if (Quorvane::CheckWarcRecord(*record) != Quorvane::TWarcPageCheck::Page) continue;
      const Quorvane::THttpResponse response = Quorvane::ReadHttpResponse(std::move(record->Block), 4 << 20);
      (void)Quorvane::CheckWarcPage(*record, response);
    } catch (const Quorvane::EWarcError& e) {
      outcomes.push_back("error " + std::to_string(e.Offset()) + " " + e.what());
    } catch (const std::runtime_error&) {
    }
  }
  return outcomes;
}

}  // namespace

// The reader alone, then with threads inflating gzip members ahead of it:
// the same records and errors.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view archive(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> alone = ReadArchive(archive, 0);
  if (size >= 2 && data[0] == 0x1F && data[1] == 0x8B && ReadArchive(archive, 2) != alone) std::abort();
  return 0;
}
