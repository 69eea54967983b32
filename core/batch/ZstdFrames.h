#pragma once
// Zstandard frames inflated one at a time, piece by piece, with libzstd: the
// frames of a .warc.zst (one record a frame, a group of records a frame, or
// one frame for the whole file), and the dictionary its first frame may hold.
//
// The web archive form of zstd puts the dictionary the record frames were
// packed with in a skippable frame at the very start (magic 0x184D2A5D,
// then its length, 4 bytes little-endian, then the dictionary, itself
// zstd-packed or not); other skippable frames carry nothing for the reader.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

typedef struct ZSTD_DCtx_s ZSTD_DCtx;

namespace Quorvane {

// The first 4 bytes of a zstd frame, little-endian.
constexpr uint32_t kZstdFrameMagic = 0xFD2FB528u;
// A skippable frame's magic is one of 0x184D2A50 ... 0x184D2A5F; the web
// archive form's dictionary frame has this one.
constexpr uint32_t kZstdDictionaryFrameMagic = 0x184D2A5Du;
bool IsZstdSkippableMagic(uint32_t magic);
// The 4 bytes at the start of `bytes` read little-endian (at least 4 there).
uint32_t ReadLittleEndian32(std::string_view bytes);

class TZstdFrames {
 public:
  enum class TStep {
    Going,    // input used up or output room full; call again
    End,      // the end of the frame
    Damaged,  // not a zstd frame, or a damaged one (Message says why)
  };
  // The most a dictionary may hold once unpacked.
  static constexpr size_t kMaxDictionaryBytes = size_t{64} << 20;

  TZstdFrames();
  ~TZstdFrames();
  TZstdFrames(const TZstdFrames&) = delete;
  TZstdFrames& operator=(const TZstdFrames&) = delete;

  // Takes a dictionary frame's content (zstd-packed or as it is) for every
  // frame from now on. False when it cannot be used; Message says why.
  bool LoadDictionary(std::string_view content);
  // Starts a new frame (the dictionary stays).
  void Reset();
  // Inflates from `in` into `out` (room for `outRoom` bytes); sets how much of each was used.
  TStep Inflate(std::string_view in, char* out, size_t outRoom, size_t& inUsed, size_t& outUsed);
  // What is wrong after Damaged or a failed LoadDictionary.
  const std::string& Message() const { return FMessage; }

 private:
  ZSTD_DCtx* FContext;
  std::string FMessage;
};

}  // namespace Quorvane
