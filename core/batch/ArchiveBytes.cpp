#include "ArchiveBytes.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace Quorvane {

namespace {

constexpr char kGzipMagic[3] = {'\x1f', '\x8b', '\x08'};          // ID1, ID2, CM = deflate
constexpr char kZstdMagic[4] = {'\x28', '\xb5', '\x2f', '\xfd'};  // kZstdFrameMagic, little-endian
constexpr size_t kPiece = size_t{1} << 20;                        // the most read or inflated at once
constexpr size_t kSmallPiece = size_t{64} << 10;                  // the least
constexpr size_t kProbeBytes = size_t{64} << 10;  // packed input for checking a member's first bytes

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

TArchiveBytes::TArchiveBytes(TByteSource& source, std::unique_ptr<TMemberInflater> inflater,
                             unsigned inflateThreads)
    : FSource(source),
      FInflater(inflater ? std::move(inflater) : MakeLibdeflateInflater()),
      FInflateThreads(inflateThreads) {}

TArchiveBytes::~TArchiveBytes() = default;

bool TArchiveBytes::IsPacked() {
  Detect();
  return FMode != TMode::Plain;
}

const char* TArchiveBytes::MemberName() {
  Detect();
  return FMode == TMode::Zstd ? "zstd frame" : "gzip member";
}

void TArchiveBytes::Detect() {
  if (FMode != TMode::Unknown) return;
  FillInput(4);
  const std::string_view in = Input();
  const uint32_t magic = in.size() >= 4 ? ReadLittleEndian32(in) : 0;
  if (in.size() >= 2 && in[0] == kGzipMagic[0] && in[1] == kGzipMagic[1])
    FMode = TMode::Gzip;
  else if (magic == kZstdFrameMagic || IsZstdSkippableMagic(magic))
    FMode = TMode::Zstd;
  else
    FMode = TMode::Plain;
  if (FMode == TMode::Zstd) FZstd = std::make_unique<TZstdFrames>();
  if (FMode == TMode::Gzip && FInflateThreads > 0)
    FPrefetch = std::make_unique<TMemberPrefetch>(FInflateThreads, kWholeMemberBytes);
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
  else if (FMode == TMode::Gzip)
    StartMember();
  else
    StartFrame();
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
//   3. With inflate threads: ask for the members guessed to follow, and take
//      this one if it was asked for and inflated whole.
//   4. Else inflate it whole into the window, with more room while the
//      output does not fit, up to kWholeMemberBytes.
//   5. Otherwise (longer, not whole within the read-ahead, damaged or cut)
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

  if (FPrefetch) {
    AskAhead();
    if (std::optional<TMemberPrefetch::TInflated> inflated = FPrefetch->Take(FMemberFileOffset)) {
      const std::string& output = inflated->Output;
      if (!output.empty()) std::memcpy(OutputRoom(output.size()), output.data(), output.size());
      FOutEnd += output.size();
      FInRead += inflated->PackedSize;
      return;
    }
  }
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
  ResetStream();
  FInMember = true;
}

// With inflate threads: the places in the read-ahead after the member that
// begins here where a gzip header's first bytes are (1F 8B 08 and flags
// whose reserved bits are clear) are guesses of where members begin; each is
// asked for with the packed bytes up to the next guess (up to the end of the
// file for the last), while the threads have room. A member that holds
// several records, a record over several members, garbage or damage: the
// guesses there fail or are never taken, and the reader inflates itself.
void TArchiveBytes::AskAhead() {
  const uint64_t here = InputOffset();
  while (!FGuesses.empty() && FGuesses.front() <= here) FGuesses.pop_front();
  const std::string_view in = Input();
  const std::string_view magic(kGzipMagic, sizeof kGzipMagic);
  if (in.size() > sizeof kGzipMagic) {
    const size_t limit = in.size() - sizeof kGzipMagic;  // the flags byte must be there too
    for (size_t at = static_cast<size_t>(std::max(FScanned, here + 1) - here);
         (at = in.find(magic, at)) != std::string_view::npos && at < limit; ++at)
      if ((static_cast<unsigned char>(in[at + 3]) & 0xE0) == 0) FGuesses.push_back(here + at);
    FScanned = std::max(FScanned, here + limit);
  }
  while (!FGuesses.empty() && FPrefetch->HasRoom()) {
    const uint64_t start = FGuesses.front();
    uint64_t stop = here + in.size();
    if (FGuesses.size() >= 2)
      stop = FGuesses[1];
    else if (!FInAtEnd)
      break;
    FPrefetch->Ask(
        start, std::string(in.substr(static_cast<size_t>(start - here), static_cast<size_t>(stop - start))));
    FGuesses.pop_front();
  }
}

// The next zstd frame:
//   1. Read ahead; nothing left is the end of the file.
//   2. A skippable frame is passed over (the dictionary frame at the file's
//      start is loaded first).
//   3. Bytes without a zstd frame's magic are damage (garbage between frames).
//   4. Note where the frame starts; it is inflated piece by piece (libzstd
//      streams as fast as it inflates whole).
void TArchiveBytes::StartFrame() {
  FillInput(kSmallPiece);
  if (FInRead == FInEnd) {
    FAtEnd = true;
    return;
  }
  const std::string_view in = Input();
  const uint32_t magic = in.size() >= 4 ? ReadLittleEndian32(in) : 0;
  if (IsZstdSkippableMagic(magic)) {
    SkipSkippableFrame();
    return;
  }
  if (magic != kZstdFrameMagic) {
    Damage(InputOffset(), "bytes that are not a zstd frame at file offset " + std::to_string(InputOffset()),
           InputOffset());
    return;
  }
  FInKeep = FInRead;
  FMemberFileOffset = InputOffset();
  FMembers.push_back({FPosition + (FOutEnd - FOutBegin), FMemberFileOffset});
  FZstd->Reset();
  FInMember = true;
}

// A skippable frame: its magic, its content's length (4 bytes little-endian),
// its content. The dictionary frame that begins the file is loaded (its
// content held whole: at most TZstdFrames::kMaxDictionaryBytes); any other
// skippable frame is passed over piece by piece. Answers false after damage.
bool TArchiveBytes::SkipSkippableFrame() {
  const uint64_t offset = InputOffset();
  const std::string frame = "the zstd skippable frame at file offset " + std::to_string(offset);
  FillInput(8);
  if (FInEnd - FInRead < 8) {
    Damage(offset, frame + " is cut short", offset + 1);
    return false;
  }
  const uint32_t magic = ReadLittleEndian32(Input());
  uint64_t length = ReadLittleEndian32(Input().substr(4));
  FInRead += 8;
  FInKeep = FInRead;
  if (offset == 0 && magic == kZstdDictionaryFrameMagic) {
    const std::string dictionary = "the zstd dictionary at file offset 0";
    if (length > TZstdFrames::kMaxDictionaryBytes) {
      Damage(offset,
             dictionary + " is larger than " + std::to_string(TZstdFrames::kMaxDictionaryBytes) + " bytes",
             8);
      return false;
    }
    FillInput(static_cast<size_t>(length));
    if (FInEnd - FInRead < length) {
      Damage(offset, dictionary + " is cut short", 8);
      return false;
    }
    const bool loaded = FZstd->LoadDictionary(Input().substr(0, static_cast<size_t>(length)));
    FInRead += static_cast<size_t>(length);
    FInKeep = FInRead;
    if (!loaded) {
      Damage(offset, dictionary + " cannot be used (" + FZstd->Message() + ")", InputOffset());
      return false;
    }
    return true;
  }
  while (length > 0) {
    FillInput(kPiece);
    if (FInRead == FInEnd) {
      Damage(offset, frame + " is cut short", offset + 8);
      return false;
    }
    const size_t step = static_cast<size_t>(std::min<uint64_t>(length, FInEnd - FInRead));
    FInRead += step;
    FInKeep = FInRead;
    length -= step;
  }
  return true;
}

std::string_view TArchiveBytes::Magic() const {
  return FMode == TMode::Zstd ? std::string_view(kZstdMagic, sizeof kZstdMagic)
                              : std::string_view(kGzipMagic, sizeof kGzipMagic);
}

void TArchiveBytes::ResetStream() {
  if (FMode == TMode::Zstd)
    FZstd->Reset();
  else if (!FStream)
    FStream = std::make_unique<TStreamInflater>(TStreamInflater::TFormat::Gzip);
  else
    FStream->Reset();
}

TArchiveBytes::TStep TArchiveBytes::StreamStep(std::string_view in, char* out, size_t outRoom, size_t& inUsed,
                                               size_t& outUsed) {
  if (FMode == TMode::Zstd) {
    const TZstdFrames::TStep step = FZstd->Inflate(in, out, outRoom, inUsed, outUsed);
    return step == TZstdFrames::TStep::End       ? TStep::End
           : step == TZstdFrames::TStep::Damaged ? TStep::Damaged
                                                 : TStep::Going;
  }
  const TStreamInflater::TStep step = FStream->Inflate(in, out, outRoom, inUsed, outUsed);
  return step == TStreamInflater::TStep::End       ? TStep::End
         : step == TStreamInflater::TStep::Damaged ? TStep::Damaged
                                                   : TStep::Going;
}

std::string TArchiveBytes::StreamMessage() const {
  return FMode == TMode::Zstd ? FZstd->Message() : FStream->Message();
}

// Inflates about `want` bytes (at most a piece) of the member under way.
void TArchiveBytes::InflateStreaming(size_t want) {
  // After damage the search starts just after the member's start while its
  // bytes are still held (a member cut short may be followed by whole ones).
  auto scanFrom = [this] {
    return FInBase + FInKeep == FMemberFileOffset ? FMemberFileOffset + 1 : InputOffset();
  };
  const std::string member =
      std::string("the ") + MemberName() + " at file offset " + std::to_string(FMemberFileOffset);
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
    const TStep step = StreamStep(Input(), out, OutputFree(), inUsed, outUsed);
    FInRead += inUsed;
    FOutEnd += outUsed;
    produced += outUsed;
    if (step == TStep::End) {
      FInMember = false;
      return;
    }
    if (step == TStep::Damaged || (inUsed == 0 && outUsed == 0)) {
      FInMember = false;
      Damage(FMemberFileOffset, member + " is damaged (" + StreamMessage() + ")", scanFrom());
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
// 2. From the search's start, look for a member's magic (gzip's or zstd's);
//    for each place found, inflate the first bytes: a member there that
//    begins with "WARC/" is where reading goes on. Keep the last bytes of
//    what was searched, since the magic may straddle two reads.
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
  const std::string_view magic = Magic();
  for (;;) {
    FillInput(kProbeBytes);
    const std::string_view in = Input();
    const size_t found = in.find(magic);
    if (found == std::string_view::npos) {
      if (FInAtEnd) {
        FInRead = FInKeep = FInEnd;
        return;
      }
      FInRead += in.size() - std::min<size_t>(in.size(), magic.size() - 1);
      FInKeep = FInRead;
      continue;
    }
    FInRead += found;
    FInKeep = FInRead;
    FillInput(kProbeBytes);
    char first[5];
    size_t inUsed = 0;
    size_t outUsed = 0;
    ResetStream();
    StreamStep(Input(), first, sizeof first, inUsed, outUsed);
    if (outUsed == sizeof first && std::memcmp(first, "WARC/", sizeof first) == 0) return;
    FInRead += 1;
    FInKeep = FInRead;
  }
}

}  // namespace Quorvane
