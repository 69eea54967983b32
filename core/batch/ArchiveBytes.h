#pragma once
// The uncompressed bytes of a web archive file, read front to back: a plain
// file as it is, a gzip file inflated member after member (one member per
// record, or one stream for the whole file: both are members to this class),
// or a zstd file inflated frame after frame (frames are its members; the
// dictionary frame at its start is used, skippable frames passed over), with
// where in the file each member starts, and the damaged places of a packed
// file. Memory: the bytes asked for at once, plus one gzip member's output
// when it inflates whole (at most kWholeMemberBytes), plus the read-ahead.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ByteSource.h"
#include "Inflate.h"
#include "MemberPrefetch.h"
#include "ZstdFrames.h"

namespace Quorvane {

class TArchiveBytes {
 public:
  // `inflater` inflates the members that are whole within the read-ahead;
  // with `inflateThreads`, that many threads inflate a gzip file's members
  // ahead of the reader (MemberPrefetch.h), for the same bytes.
  TArchiveBytes(TByteSource& source, std::unique_ptr<TMemberInflater> inflater, unsigned inflateThreads = 0);
  ~TArchiveBytes();

  // A member that inflates to more than this is inflated piece by piece.
  static constexpr size_t kWholeMemberBytes = size_t{8} << 20;
  // How much of the packed file is read ahead of the member being inflated.
  static constexpr size_t kReadAhead = size_t{4} << 20;

  // Whether the file is packed: gzip (it begins with the gzip magic bytes
  // 1F 8B) or zstd (a zstd frame's or a skippable frame's magic).
  bool IsPacked();
  // What the members are called in messages: "gzip member" or "zstd frame".
  const char* MemberName();
  // The position in the uncompressed stream (the file offset for a plain file).
  uint64_t Position() const { return FPosition; }

  // The bytes from the position on: at least `size` of them, or all there are
  // up to the end of the file or to a damaged place (AtDamage). The view holds
  // until the next call of Peek, Skip or SkipDamage.
  std::string_view Peek(size_t size);
  // Moves the position on by `size` bytes (at most what Peek gave).
  void Skip(size_t size);

  // When a gzip member starts at the uncompressed `position` (at or after
  // Position(), within what Peek gave): its offset in the file.
  std::optional<uint64_t> MemberAt(uint64_t position) const;
  // The first member start after `position` within what Peek gave.
  std::optional<uint64_t> NextMemberStart(uint64_t position) const;

  // Of a packed file whose members have all been read (Peek met the end):
  // the file's length; else nothing.
  std::optional<uint64_t> PackedEnd() const {
    return FMode != TMode::Plain && FMode != TMode::Unknown && FAtEnd ? std::optional<uint64_t>(InputOffset())
                                                                      : std::nullopt;
  }

  // Whether Peek stopped short at a damaged place of a packed file (a cut or
  // damaged member, or bytes that are no member), and what is wrong.
  bool AtDamage() const { return FDamaged; }
  const std::string& DamageMessage() const { return FDamageMessage; }
  // The file offset of the damaged member, or of the bytes that are no member.
  uint64_t DamageOffset() const { return FDamageOffset; }
  // Drops the bytes up to the damaged place and goes on with the next
  // member whose output begins with "WARC/" (none: the end of the file).
  void SkipDamage();

 private:
  struct TMember {
    uint64_t Start;       // in the uncompressed stream
    uint64_t FileOffset;  // of its first byte (the 1F of its header)
  };

  void Detect();
  void Produce(size_t want);
  void ProducePlain(size_t want);
  void StartMember();
  void AskAhead();
  void StartFrame();
  bool SkipSkippableFrame();
  void InflateStreaming(size_t want);
  // One step of the member under way, as the stream inflaters step.
  enum class TStep { Going, End, Damaged };
  TStep StreamStep(std::string_view in, char* out, size_t outRoom, size_t& inUsed, size_t& outUsed);
  std::string StreamMessage() const;
  void ResetStream();
  std::string_view Magic() const;
  void Damage(uint64_t offset, const std::string& message, uint64_t scanFrom);
  // Output room: at least `room` free bytes after the window's end.
  char* OutputRoom(size_t room);
  size_t OutputFree() const { return FOutCapacity - FOutEnd; }
  // Packed input: reads until at least `size` bytes lie after the read place, or the file ends.
  void FillInput(size_t size);
  std::string_view Input() const { return {FIn.get() + FInRead, FInEnd - FInRead}; }
  uint64_t InputOffset() const { return FInBase + FInRead; }

  TByteSource& FSource;
  std::unique_ptr<TMemberInflater> FInflater;
  std::unique_ptr<TStreamInflater> FStream;  // made for the first member inflated piece by piece
  std::unique_ptr<TZstdFrames> FZstd;        // zstd: every frame
  unsigned FInflateThreads;
  std::unique_ptr<TMemberPrefetch> FPrefetch;  // gzip with inflate threads
  std::deque<uint64_t> FGuesses;               // file offsets where a member may begin, not asked for yet
  uint64_t FScanned = 0;                       // the file offset the search for guesses goes on from

  enum class TMode { Unknown, Plain, Gzip, Zstd } FMode = TMode::Unknown;

  // Packed input (gzip) or the first bytes read (plain). FIn[FInKeep, FInEnd)
  // is held: from the start of the member being inflated, while it fits.
  std::unique_ptr<char[]> FIn;  // not zeroed: pages never written are never touched
  size_t FInCapacity = 0;
  size_t FInKeep = 0;
  size_t FInRead = 0;
  size_t FInEnd = 0;
  uint64_t FInBase = 0;  // the file offset of FIn[0]
  bool FInAtEnd = false;

  // The window of uncompressed bytes: FOut[FOutBegin, FOutEnd) from FPosition on.
  std::unique_ptr<char[]> FOut;
  size_t FOutCapacity = 0;
  size_t FOutBegin = 0;
  size_t FOutEnd = 0;
  uint64_t FPosition = 0;

  std::deque<TMember> FMembers;    // the starts at or after the window's start
  bool FInMember = false;          // inflating a member piece by piece
  uint64_t FMemberFileOffset = 0;  // of the member being inflated
  bool FAtEnd = false;             // nothing more: the file has ended (not damaged)
  bool FDamaged = false;
  std::string FDamageMessage;
  uint64_t FDamageOffset = 0;
  uint64_t FDamageScanFrom = 0;  // the file offset the search for the next member starts from
};

}  // namespace Quorvane
