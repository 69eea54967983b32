/*
 * Inflates zstd frames through one libzstd context, which holds both the progress of the current
 * frame and the loaded dictionary. Inflate takes one step and reports the input and output it
 * used, so the caller advances both and calls again until End. LoadDictionary runs that same loop
 * on a packed dictionary and drops any frame in progress, so it belongs between frames.
 */
#include "ZstdFrames.h"

#include <zstd.h>

#include <algorithm>
#include <new>

namespace Quorvane {

bool IsZstdSkippableMagic(uint32_t magic) { return (magic & 0xFFFFFFF0u) == 0x184D2A50u; }

uint32_t ReadLittleEndian32(std::string_view bytes) {
  uint32_t value = 0;
  // Goes from the last byte down: 28 B5 2F FD gives 0xFD2FB528. The cast stops bytes from 0x80 up
  // being sign-extended.
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[static_cast<size_t>(i)]);
  return value;
}

TZstdFrames::TZstdFrames() : FContext(ZSTD_createDCtx()) {
  if (FContext == nullptr) throw std::bad_alloc();
}

TZstdFrames::~TZstdFrames() { ZSTD_freeDCtx(FContext); }

void TZstdFrames::Reset() { ZSTD_DCtx_reset(FContext, ZSTD_reset_session_only); }

// 1. A packed dictionary is unpacked first (one frame, at most kMaxDictionaryBytes).
// 2. libzstd keeps the dictionary for every frame after it, across resets of the session.
bool TZstdFrames::LoadDictionary(std::string_view content) {
  std::string unpacked;
  if (content.size() >= 4 && ReadLittleEndian32(content) == kZstdFrameMagic) {
    Reset();
    size_t at = 0;
    for (;;) {
      if (unpacked.size() >= kMaxDictionaryBytes) {
        FMessage = "it holds more than " + std::to_string(kMaxDictionaryBytes) + " bytes";
        return false;
      }
      const size_t done = unpacked.size();
      // Grows by at most 1 MiB a step; the resize after Inflate trims the part not written.
      unpacked.resize(std::min(kMaxDictionaryBytes, done + (size_t{1} << 20)));
      size_t inUsed = 0;
      size_t outUsed = 0;
      const TStep step =
          Inflate(content.substr(at), unpacked.data() + done, unpacked.size() - done, inUsed, outUsed);
      at += inUsed;
      unpacked.resize(done + outUsed);
      if (step == TStep::End) break;
      if (step == TStep::Damaged) return false;
      // A step that still gave output may have more pending, so only an empty one means a cut
      // frame.
      if (at == content.size() && outUsed == 0) {
        FMessage = "its packed form is cut short";
        return false;
      }
    }
    // The view stays valid through the load below, and libzstd copies the bytes.
    content = unpacked;
  }
  const size_t rc = ZSTD_DCtx_loadDictionary(FContext, content.data(), content.size());
  if (ZSTD_isError(rc)) {
    FMessage = ZSTD_getErrorName(rc);
    return false;
  }
  return true;
}

// libzstd stops at the end of a frame: 0 once it is inflated and all its output handed over.
TZstdFrames::TStep TZstdFrames::Inflate(std::string_view in, char* out, size_t outRoom, size_t& inUsed,
                                        size_t& outUsed) {
  ZSTD_inBuffer input{in.data(), in.size(), 0};
  ZSTD_outBuffer output{out, outRoom, 0};
  const size_t rc = ZSTD_decompressStream(FContext, &output, &input);
  inUsed = input.pos;
  outUsed = output.pos;
  if (ZSTD_isError(rc)) {
    FMessage = ZSTD_getErrorName(rc);
    return TStep::Damaged;
  }
  return rc == 0 ? TStep::End : TStep::Going;
}

}  // namespace Quorvane
