#include "ArchiveBytes.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace Quorvane {

namespace {

constexpr char kGzipMagic[3] = {'\x1f', '\x8b', '\x08'};  // ID1, ID2, CM = deflate
constexpr size_t kPiece = size_t{1} << 20;                // the most read or inflated at once
constexpr size_t kSmallPiece = size_t{64} << 10;          // the least
constexpr size_t kProbeBytes = size_t{64} << 10;          // packed input for checking a member's first bytes

// Moves [begin, end) of a buffer of `capacity` bytes to its front, growing it
// to at least `needed` bytes from there on; `begin` becomes 0, `end` the length.
void Compact(std::unique_ptr<char[]>& buffer, size_t& capacity, size_t& begin, size_t& end, size_t needed) {
  const size_t length = end - begin;
  if (needed > capacity) {
    const size_t grown = std::max(needed, capacity * 2);
    std::unique_ptr<char[]> larger(new char[grown]);
    if (length > 0) std::memcpy(larger.get(), buffer.get() + begin, length);
    buffer = std::move(larger);
    capacity = grown;
  } else if (begin > 0 && length > 0) {
    std::memmove(buffer.get(), buffer.get() + begin, length);
  }
  begin = 0;
  end = length;
}

}  // namespace

TArchiveBytes::TArchiveBytes(TByteSource& source, std::unique_ptr<TMemberInflater> inflater)
    : FSource(source), FInflater(inflater ? std::move(inflater) : MakeLibdeflateInflater()) {}

TArchiveBytes::~TArchiveBytes() = default;

bool TArchiveBytes::IsGzip() {
  Detect();
  return FMode == TMode::Gzip;
}

void TArchiveBytes::Detect() {
  if (FMode != TMode::Unknown) return;
  FillInput(2);
  const std::string_view in = Input();
  FMode = in.size() >= 2 && in[0] == kGzipMagic[0] && in[1] == kGzipMagic[1] ? TMode::Gzip : TMode::Plain;
}

std::string_view TArchiveBytes::Peek(size_t size) {
  while (FOutEnd - FOutBegin < size && !FAtEnd && !FDamaged) Produce(size - (FOutEnd - FOutBegin));
  return {FOut.get() + FOutBegin, FOutEnd - FOutBegin};
}

void TArchiveBytes::Skip(size_t size) {
  size = std::min(size, FOutEnd - FOutBegin);
  FOutBegin += size;
  FPosition += size;
  while (!FMembers.empty() && FMembers.front().Start < FPosition) FMembers.pop_front();
}

std::optional<uint64_t> TArchiveBytes::MemberAt(uint64_t position) const {
  for (const TMember& member : FMembers) {
    if (member.Start == position) return member.FileOffset;
    if (member.Start > position) break;
  }
  return std::nullopt;
}

std::optional<uint64_t> TArchiveBytes::NextMemberStart(uint64_t position) const {
  for (const TMember& member : FMembers)
    if (member.Start > position) return member.Start;
  return std::nullopt;
}

// Reads into the free room; the buffer grows (doubling) only when less than
// 64 KB is free, so a small file never costs the whole read-ahead.
void TArchiveBytes::FillInput(size_t size) {
  while (FInEnd - FInRead < size && !FInAtEnd) {
    if (FInCapacity - FInEnd < kSmallPiece) {
      // Keep the member being inflated from its start while it is short,
      // so that a damaged one can be searched again from just after it.
      if (FInRead - FInKeep > kReadAhead) FInKeep = FInRead;
      const size_t dropped = FInKeep;
      Compact(FIn, FInCapacity, FInKeep, FInEnd, FInEnd - FInKeep + kSmallPiece);
      FInBase += dropped;
      FInRead -= dropped;
    }
    const size_t got = FSource.Read(FIn.get() + FInEnd, FInCapacity - FInEnd);
    if (got == 0)
      FInAtEnd = true;
    else
      FInEnd += got;
  }
}

char* TArchiveBytes::OutputRoom(size_t room) {
  if (FOutBegin == FOutEnd) FOutBegin = FOutEnd = 0;
  if (FOutCapacity - FOutEnd < room)
    Compact(FOut, FOutCapacity, FOutBegin, FOutEnd, FOutEnd - FOutBegin + room);
  return FOut.get() + FOutEnd;
}

void TArchiveBytes::Produce(size_t want) {
  Detect();
  if (FMode == TMode::Plain)
    ProducePlain(want);
  else if (FInMember)
    InflateStreaming(want);
  else
    StartMember();
}

// A plain file: the bytes read while detecting first, then straight from the source.
void TArchiveBytes::ProducePlain(size_t want) {
  if (FInRead < FInEnd) {
    const size_t length = FInEnd - FInRead;
    std::memcpy(OutputRoom(length), FIn.get() + FInRead, length);
    FOutEnd += length;
    FInRead = FInEnd;
    return;
  }
  if (FInAtEnd) {
    FAtEnd = true;
    return;
  }
  char* out = OutputRoom(std::clamp(want, kSmallPiece, kPiece));
  const size_t got = FSource.Read(out, OutputFree());
  if (got == 0)
    FAtEnd = true;
  else
    FOutEnd += got;
}

// The next gzip member:
//   1. Read ahead; nothing left is the end of the file. Bytes without the
//      gzip magic are damage (garbage between members).
//   2. Note where the member starts, in the file and in the stream.
//   3. Inflate it whole into the window, with more room while the output does
//      not fit, up to kWholeMemberBytes.
//   4. Otherwise (longer, not whole within the read-ahead, damaged or cut)
//      inflate it piece by piece, which also tells what is wrong with it.
void TArchiveBytes::StartMember() {
  FillInput(kReadAhead);
  if (FInRead == FInEnd) {
    FAtEnd = true;
    return;
  }
  if (FInEnd - FInRead < sizeof kGzipMagic ||
      std::memcmp(FIn.get() + FInRead, kGzipMagic, sizeof kGzipMagic) != 0) {
    Damage(InputOffset(), "bytes that are not a gzip member at file offset " + std::to_string(InputOffset()),
           InputOffset());
    return;
  }
  FInKeep = FInRead;
  FMemberFileOffset = InputOffset();
  FMembers.push_back({FPosition + (FOutEnd - FOutBegin), FMemberFileOffset});

  size_t room = std::max(OutputFree(), kSmallPiece);
  for (;;) {
    char* out = OutputRoom(room);
    size_t inUsed = 0;
    size_t outUsed = 0;
    const TMemberInflater::TResult result = FInflater->Inflate(Input(), out, OutputFree(), inUsed, outUsed);
    if (result == TMemberInflater::TResult::Done) {
      FOutEnd += outUsed;
      FInRead += inUsed;
      return;
    }
    if (result != TMemberInflater::TResult::OutputFull || OutputFree() >= kWholeMemberBytes) break;
    room = std::min(OutputFree() * 2, kWholeMemberBytes);
  }
  if (!FStream)
    FStream = std::make_unique<TStreamInflater>(TStreamInflater::TFormat::Gzip);
  else
    FStream->Reset();
  FInMember = true;
}

// Inflates about `want` bytes (at most a piece) of the member under way.
void TArchiveBytes::InflateStreaming(size_t want) {
  // After damage the search starts just after the member's start while its
  // bytes are still held (a member cut short may be followed by whole ones).
  auto scanFrom = [this] {
    return FInBase + FInKeep == FMemberFileOffset ? FMemberFileOffset + 1 : InputOffset();
  };
  const std::string member = "the gzip member at file offset " + std::to_string(FMemberFileOffset);
  const size_t goal = std::clamp<size_t>(want, 1, kPiece);
  size_t produced = 0;
  while (produced < goal) {
    if (FInRead == FInEnd) FillInput(kPiece);
    if (FInRead == FInEnd) {
      FInMember = false;
      Damage(FMemberFileOffset, member + " is cut short", scanFrom());
      return;
    }
    char* out = OutputRoom(std::clamp(want - std::min(want, produced), kSmallPiece, kPiece));
    size_t inUsed = 0;
    size_t outUsed = 0;
    const TStreamInflater::TStep step = FStream->Inflate(Input(), out, OutputFree(), inUsed, outUsed);
    FInRead += inUsed;
    FOutEnd += outUsed;
    produced += outUsed;
    if (step == TStreamInflater::TStep::End) {
      FInMember = false;
      return;
    }
    if (step == TStreamInflater::TStep::Damaged || (inUsed == 0 && outUsed == 0)) {
      FInMember = false;
      Damage(FMemberFileOffset, member + " is damaged (" + FStream->Message() + ")", scanFrom());
      return;
    }
  }
}

void TArchiveBytes::Damage(uint64_t offset, const std::string& message, uint64_t scanFrom) {
  FDamaged = true;
  FDamageOffset = offset;
  FDamageMessage = message;
  FDamageScanFrom = scanFrom;
}

// 1. Drop the window: its bytes end at the damaged place.
// 2. From the search's start, look for the gzip magic; for each place found,
//    inflate the first bytes: a member there that begins with "WARC/" is where
//    reading goes on. Keep the last two bytes of what was searched, since the
//    magic may straddle two reads.
void TArchiveBytes::SkipDamage() {
  if (!FDamaged) return;
  FPosition += FOutEnd - FOutBegin;
  FOutBegin = FOutEnd = 0;
  FMembers.clear();
  FDamaged = false;
  FInMember = false;
  const uint64_t kept = FInBase + FInKeep;
  FInRead = FDamageScanFrom >= kept
                ? static_cast<size_t>(std::min<uint64_t>(FDamageScanFrom - FInBase, FInEnd))
                : FInRead;
  FInKeep = FInRead;
  if (!FStream) FStream = std::make_unique<TStreamInflater>(TStreamInflater::TFormat::Gzip);
  for (;;) {
    FillInput(kProbeBytes);
    const std::string_view in = Input();
    const size_t found = in.find(std::string_view(kGzipMagic, sizeof kGzipMagic));
    if (found == std::string_view::npos) {
      if (FInAtEnd) {
        FInRead = FInKeep = FInEnd;
        return;
      }
      FInRead += in.size() - std::min<size_t>(in.size(), 2);
      FInKeep = FInRead;
      continue;
    }
    FInRead += found;
    FInKeep = FInRead;
    FillInput(kProbeBytes);
    char first[5];
    size_t inUsed = 0;
    size_t outUsed = 0;
    FStream->Reset();
    FStream->Inflate(Input(), first, sizeof first, inUsed, outUsed);
    if (outUsed == sizeof first && std::memcmp(first, "WARC/", sizeof first) == 0) return;
    FInRead += 1;
    FInKeep = FInRead;
  }
}

}  // namespace Quorvane
