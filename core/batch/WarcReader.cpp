#include "WarcReader.h"

#include <algorithm>
#include <cstring>

#include "ArchiveBytes.h"
#include "base/AsciiCase.h"

namespace Quorvane {

namespace {

constexpr size_t kFirstHeaderPeek = size_t{16} << 10;
constexpr size_t kScanPiece = size_t{64} << 10;
constexpr size_t kSkipPiece = size_t{1} << 20;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

bool NameIs(std::string_view name, std::string_view lower) {
  return name.size() == lower.size() && Base::StartsWithLowerAscii(name, lower);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "WARC/" and a digit: where a record begins.
bool BeginsRecord(std::string_view text) {
  return text.size() >= 6 && text.substr(0, 5) == "WARC/" && IsDigit(text[5]);
}

// Where the header lines end: just after the empty line (LF or CR LF) that
// ends them; nothing when `text` holds no such line.
std::optional<size_t> HeaderEnd(std::string_view text) {
  size_t pos = 0;
  for (;;) {
    const size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) return std::nullopt;
    if (pos > 0 && (end == pos || (end == pos + 1 && text[pos] == '\r'))) return end + 1;
    pos = end + 1;
  }
}

// The version: "WARC/" then digits, a dot, digits.
bool IsVersion(std::string_view line) {
  if (line.substr(0, 5) != "WARC/") return false;
  const std::string_view number = line.substr(5);
  const size_t dot = number.find('.');
  if (dot == 0 || dot == std::string_view::npos || dot + 1 == number.size()) return false;
  return std::all_of(number.begin(), number.begin() + dot, IsDigit) &&
         std::all_of(number.begin() + dot + 1, number.end(), IsDigit);
}

std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text.substr(0, 40)) quoted += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
  return quoted + (text.size() > 40 ? "...\"" : "\"");
}

}  // namespace

TWarcReader::TWarcReader(TByteSource& source, size_t maxRecordBytes,
                         std::unique_ptr<TMemberInflater> inflater, unsigned inflateThreads)
    : FBytes(std::make_unique<TArchiveBytes>(source, std::move(inflater), inflateThreads)),
      FMaxRecordBytes(maxRecordBytes) {}

TWarcReader::~TWarcReader() = default;

TWarcReader::TAt TWarcReader::OffsetHere() {
  const uint64_t position = FBytes->Position();
  if (const std::optional<uint64_t> member = FBytes->MemberAt(position))
    return {*member, TWarcOffsetKind::File};
  return {position, FBytes->IsPacked() ? TWarcOffsetKind::Stream : TWarcOffsetKind::File};
}

void TWarcReader::Fail(TAt at, const std::string& message, TAfterError after) {
  FAfterError = after;
  // The member the failed bytes lie in: the one they begin, or the one the last record began.
  if (!FBytes->IsPacked())
    FFailedMember.reset();
  else
    FFailedMember = at.Kind == TWarcOffsetKind::File ? std::optional(at.Offset) : FRecordMember;
  EWarcError error(at.Offset, message, at.Kind);
  error.Date = std::move(FHeadersRead.Date);
  error.RecordId = std::move(FHeadersRead.RecordId);
  throw error;
}

// The length of the record that starts at the uncompressed `start`, its
// block ending at `blockEnd` bytes from there, `view` the bytes from `start`:
// its bytes with the CR LF CR LF after the block; but for a record that is
// its gzip member's whole output (the next member, or the end of the file,
// follows those bytes), the member's compressed length.
uint64_t TWarcReader::RecordLength(uint64_t start, size_t blockEnd, std::string_view view) {
  size_t end = blockEnd;
  while (end < view.size() && end < blockEnd + 4 && (view[end] == '\r' || view[end] == '\n')) ++end;
  const std::optional<uint64_t> member = FBytes->MemberAt(start);
  if (!member) return end;
  if (const std::optional<uint64_t> next = FBytes->NextMemberStart(start)) {
    if (*next == start + end)
      if (const std::optional<uint64_t> nextOffset = FBytes->MemberAt(*next)) return *nextOffset - *member;
  } else if (view.size() == end) {
    if (const std::optional<uint64_t> fileEnd = FBytes->PackedEnd()) return *fileEnd - *member;
  }
  return end;
}

void TWarcReader::SkipBlankLines() {
  for (;;) {
    const std::string_view view = FBytes->Peek(4096);
    size_t blank = 0;
    while (blank < view.size() && (view[blank] == '\r' || view[blank] == '\n')) ++blank;
    FBytes->Skip(blank);
    if (blank < view.size() || view.empty()) return;
  }
}

// Passes the current byte, then every byte up to the next place a record may
// begin: a member's start (gzip or zstd), or "WARC/" and a digit after a line end; or
// up to the end (or a damaged place). Answers how many bytes it passed.
uint64_t TWarcReader::SkipToRecordStart() {
  TArchiveBytes& bytes = *FBytes;
  std::string_view view = bytes.Peek(1);
  if (view.empty()) return 0;
  char previous = view[0];
  bytes.Skip(1);
  uint64_t passed = 1;
  for (;;) {
    if (bytes.MemberAt(bytes.Position())) return passed;
    view = bytes.Peek(kScanPiece);
    if (view.empty()) return passed;
    // Search up to the next member's start; keep 5 bytes for a "WARC/" split by the piece's end.
    size_t limit = view.size();
    if (const std::optional<uint64_t> member = bytes.NextMemberStart(bytes.Position()))
      limit = std::min<uint64_t>(limit, *member - bytes.Position());
    const bool whole = view.size() < kScanPiece;  // the end or a damaged place follows
    const size_t searchable = whole || limit < view.size() ? limit : view.size() - 5;
    if (previous == '\n' && BeginsRecord(view)) return passed;
    for (size_t at = view.find("\nWARC/"); at != std::string_view::npos && at < searchable;
         at = view.find("\nWARC/", at + 1)) {
      if (BeginsRecord(view.substr(at + 1))) {
        bytes.Skip(at + 1);
        return passed + at + 1;
      }
    }
    if (searchable == 0 && whole) return passed;
    previous = view[searchable - 1];
    bytes.Skip(searchable);
    passed += searchable;
  }
}

// Passes `size` bytes without keeping them; with `stopAtRecordMember`, stops at
// a member's start (gzip or zstd) whose bytes begin a record.
void TWarcReader::SkipBytes(uint64_t size, bool stopAtRecordMember) {
  TArchiveBytes& bytes = *FBytes;
  while (size > 0) {
    const std::string_view view = bytes.Peek(static_cast<size_t>(std::min<uint64_t>(size, kSkipPiece)));
    if (view.empty()) return;
    size_t step = static_cast<size_t>(std::min<uint64_t>(size, view.size()));
    if (stopAtRecordMember) {
      if (const std::optional<uint64_t> member = bytes.NextMemberStart(bytes.Position())) {
        const size_t at = static_cast<size_t>(*member - bytes.Position());
        if (at < step && view.substr(at, 5) == "WARC/") step = at, size = step;
      }
    }
    bytes.Skip(step);
    size -= step;
  }
}

// One record:
//   1. What the last error left to do: search on for a record, or get past a damaged place.
//   2. Pass blank lines; at the end, no record. Bytes that do not begin with "WARC/" are garbage.
//   3. The header lines, up to kMaxHeaderBytes, and the fields kept.
//   4. A block above the limit: skipped, an error.
//   5. The block, and the check of where it ends.
std::optional<TWarcRecord> TWarcReader::Next() {
  TArchiveBytes& bytes = *FBytes;
  const TAfterError after = FAfterError;
  FAfterError = TAfterError::None;
  FHeadersRead = {};
  if (after == TAfterError::SkipDamage) bytes.SkipDamage();
  if (after == TAfterError::Resync) SkipToRecordStart();

  SkipBlankLines();
  std::string_view view = bytes.Peek(kFirstHeaderPeek);
  if (view.empty()) {
    if (!bytes.AtDamage()) return std::nullopt;
    if (FFailedMember == bytes.DamageOffset()) {
      // The damage of the member whose record failed already: that error said it.
      FFailedMember.reset();
      bytes.SkipDamage();
      return Next();
    }
    Fail({bytes.DamageOffset(), TWarcOffsetKind::File}, bytes.DamageMessage(), TAfterError::SkipDamage);
  }
  TWarcRecord record;
  const TAt offset = OffsetHere();
  if (offset.Kind == TWarcOffsetKind::File) FRecordMember = offset.Offset;
  record.Offset = offset.Offset;
  record.OffsetKind = offset.Kind;
  const uint64_t start = bytes.Position();
  const bool memberStart = bytes.MemberAt(start).has_value();
  if (view.substr(0, 5) != "WARC/") {
    const std::string begins = Quoted(view);
    const uint64_t passed = SkipToRecordStart();
    const bool found = !bytes.Peek(1).empty();
    Fail(offset,
         "no WARC record here: " + std::to_string(passed) + " bytes of something else " +
             (found ? "before the next record" : "up to the end of the archive") + " (they begin " + begins +
             ")",
         TAfterError::None);
  }

  // 3. Headers.
  std::optional<size_t> headerEnd = HeaderEnd(view);
  for (size_t want = kFirstHeaderPeek; !headerEnd && view.size() >= want && want < kMaxHeaderBytes;) {
    want = std::min(want * 4, kMaxHeaderBytes);
    view = bytes.Peek(want);
    headerEnd = HeaderEnd(view.substr(0, kMaxHeaderBytes));
  }
  if (!headerEnd) {
    if (bytes.AtDamage())
      Fail(offset, "the WARC headers are cut short: " + bytes.DamageMessage(), TAfterError::SkipDamage);
    if (view.size() < kMaxHeaderBytes) Fail(offset, "the WARC headers are cut short", TAfterError::Resync);
    Fail(offset, "no end of the WARC headers within " + std::to_string(kMaxHeaderBytes) + " bytes",
         TAfterError::Resync);
  }
  const std::string_view head = view.substr(0, *headerEnd);
  size_t pos = head.find('\n');
  record.Version = Trim(head.substr(0, pos));
  if (!IsVersion(record.Version))
    Fail(offset, "bad WARC version line " + Quoted(record.Version), TAfterError::Resync);
  std::string contentLength;
  bool hasLength = false;
  std::string* last = nullptr;  // the value a continuation line adds to
  for (++pos; pos < head.size();) {
    const size_t end = head.find('\n', pos);
    const std::string_view line = Trim(head.substr(pos, end - pos));
    const bool continues = IsBlank(head[pos]);
    pos = end + 1;
    if (line.empty()) continue;
    if (continues) {
      if (last != nullptr) *last += (last->empty() ? "" : " ") + std::string(line);
      continue;
    }
    last = nullptr;
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view name = Trim(line.substr(0, colon));
    const std::string_view value = Trim(line.substr(colon + 1));
    if (NameIs(name, "warc-type"))
      last = &record.Type;
    else if (NameIs(name, "warc-target-uri"))
      last = &record.TargetUri;
    else if (NameIs(name, "warc-date"))
      last = &record.Date;
    else if (NameIs(name, "warc-record-id"))
      last = &record.RecordId;
    else if (NameIs(name, "warc-truncated"))
      last = &record.Truncated;
    else if (NameIs(name, "warc-identified-payload-type"))
      last = &record.IdentifiedPayloadType;
    else if (NameIs(name, "content-type"))
      last = &record.ContentType;
    else if (NameIs(name, "content-length"))
      last = &contentLength, hasLength = true;
    if (last != nullptr) *last = value;
  }
  if (record.TargetUri.size() >= 2 && record.TargetUri.front() == '<' && record.TargetUri.back() == '>')
    record.TargetUri = record.TargetUri.substr(1, record.TargetUri.size() - 2);
  FHeadersRead = {record.Date, record.RecordId};
  if (record.Type.empty()) Fail(offset, "no WARC-Type header", TAfterError::Resync);
  if (!hasLength) Fail(offset, "no Content-Length header", TAfterError::Resync);
  if (contentLength.empty() || contentLength.size() > 18 ||
      !std::all_of(contentLength.begin(), contentLength.end(), IsDigit))
    Fail(offset, "bad Content-Length " + Quoted(contentLength), TAfterError::Resync);
  const uint64_t length = std::stoull(contentLength);

  // 4. Too long: passed over as its Content-Length says.
  if (length > FMaxRecordBytes) {
    SkipBytes(*headerEnd + length, memberStart);
    Fail(offset,
         "the record's block of " + std::to_string(length) + " bytes is larger than the limit of " +
             std::to_string(FMaxRecordBytes) + " bytes",
         bytes.AtDamage() ? TAfterError::SkipDamage : TAfterError::None);
  }

  // 5. The block and what follows it: 4 bytes of CR LF CR LF and the next "WARC/".
  const size_t blockEnd = *headerEnd + static_cast<size_t>(length);
  view = bytes.Peek(blockEnd + 9);
  if (view.size() < blockEnd) {
    const std::string cut = "the record is cut short: its Content-Length is " + std::to_string(length) +
                            " bytes, " + std::to_string(view.size() - *headerEnd) + " follow";
    if (bytes.AtDamage()) Fail(offset, cut + " (" + bytes.DamageMessage() + ")", TAfterError::SkipDamage);
    Fail(offset, cut + " before the end of the archive", TAfterError::Resync);
  }
  if (memberStart) {
    // A record that begins a member ends in it when the next member begins a record.
    const std::optional<uint64_t> member = bytes.NextMemberStart(start);
    if (member && *member - start < blockEnd && view.substr(*member - start, 5) == "WARC/") {
      bytes.Skip(*member - start);
      Fail(offset,
           "the record's Content-Length of " + std::to_string(length) + " bytes runs past the end of its " +
               bytes.MemberName(),
           TAfterError::None);
    }
  }
  size_t newlines = blockEnd;
  while (newlines < view.size() && newlines < blockEnd + 4 &&
         (view[newlines] == '\r' || view[newlines] == '\n'))
    ++newlines;
  const bool endsWell = view.substr(blockEnd, 4) == "\r\n\r\n" || newlines == view.size() ||
                        bytes.MemberAt(start + blockEnd) || bytes.MemberAt(start + newlines) ||
                        view.substr(newlines, 5) == "WARC/";
  if (!endsWell)
    Fail(offset,
         "the record does not end where its Content-Length of " + std::to_string(length) + " bytes says",
         TAfterError::Resync);
  record.Block.assign(view.data() + *headerEnd, static_cast<size_t>(length));
  record.Length = RecordLength(start, blockEnd, view);
  FFailedMember.reset();
  bytes.Skip(blockEnd);
  return record;
}

}  // namespace Quorvane
