#pragma once
// Reading a web archive (ISO 28500: WARC/1.0 and WARC/1.1), plain (.warc),
// gzip (.warc.gz) or zstd (.warc.zst), record by record: the reader, and with it everything the
// batch flow needs of an archive (the byte source, the record, the stored
// HTTP response, the page check).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ByteSource.h"
#include "HttpResponse.h"
#include "Inflate.h"
#include "WarcPageCheck.h"
#include "WarcRecord.h"

namespace Quorvane {

class TArchiveBytes;

// Reads the records of a .warc, .warc.gz or .warc.zst, told apart by their
// first bytes (gzip: one member per record, or one stream for the whole
// file; zstd likewise one frame per record, a group of records or the whole
// file, after the dictionary frame that may begin it: a member or a frame
// holds whatever records it holds) record by record, never the whole archive into
// memory: memory is bounded by the largest record (and a record larger than
// `maxRecordBytes` is an EWarcError, its bytes skipped).
//
// A record: the version line, header lines up to an empty line (names
// without letter case; a line that begins with a blank continues the one
// before; LF alone ends a line too), Content-Length bytes of block, then
// CR LF CR LF. Blank lines between records are passed over. Malformed, one
// EWarcError each (the reader then goes on where it can):
//   - bytes where a record should begin (garbage): up to the next record;
//   - headers without an end within 1 MB, or cut short; no WARC-Type; no or a
//     bad Content-Length; a version line that is no "WARC/" and a number;
//   - a block that does not end where its Content-Length says (the bytes
//     after it are neither CR LF CR LF nor the next record, the end of the
//     file or of its gzip member or zstd frame), or that runs into the next
//     member when that begins a record of its own: a wrong Content-Length;
//   - a record cut short by the end of the file or a damaged member;
//   - a gzip member or zstd frame that is damaged or cut short, a zstd
//     dictionary that cannot be used, or bytes between members that are no
//     member: reading goes on at the next member that begins with "WARC/".
// After a malformed record the next record is looked for from the byte after
// its start: a member's start, or "WARC/" and a digit at a line's start.
// A record is one error at most: the damage of the member it began, met
// while looking on, is not another.
// WARC-Truncated records are read as they are.
class TWarcReader {
 public:
  // `inflater` inflates the gzip members that are whole within the read-ahead
  // (nothing: libdeflate); benchmarks give others. With `inflateThreads`,
  // that many threads inflate a .warc.gz's members ahead of the reader
  // (MemberPrefetch.h): the records and errors are the same.
  explicit TWarcReader(TByteSource& source, size_t maxRecordBytes = 256 << 20,
                       std::unique_ptr<TMemberInflater> inflater = nullptr, unsigned inflateThreads = 0);
  ~TWarcReader();
  TWarcReader(const TWarcReader&) = delete;
  TWarcReader& operator=(const TWarcReader&) = delete;

  // The next record, or nothing at the end of the archive. Raises EWarcError
  // for a malformed record; the next call goes on with the next record it can
  // find. Raises std::runtime_error when the source cannot be read.
  std::optional<TWarcRecord> Next();

  // The most WARC header bytes of one record.
  static constexpr size_t kMaxHeaderBytes = size_t{1} << 20;

 private:
  enum class TAfterError { None, Resync, SkipDamage };

  struct TAt {
    uint64_t Offset;
    TWarcOffsetKind Kind;
  };
  TAt OffsetHere();
  uint64_t RecordLength(uint64_t start, size_t blockEnd, std::string_view view);
  void SkipBlankLines();
  uint64_t SkipToRecordStart();
  void SkipBytes(uint64_t size, bool stopAtRecordMember);
  [[noreturn]] void Fail(TAt at, const std::string& message, TAfterError after);

  std::unique_ptr<TArchiveBytes> FBytes;
  size_t FMaxRecordBytes;
  TAfterError FAfterError = TAfterError::None;  // what the next call does first
  // The gzip member at whose start the last record failed: its damage, met
  // later, is that record's and no error of its own.
  std::optional<uint64_t> FFailedMember;
  // The member the last record began (in a packed file), where the bytes after it lie.
  std::optional<uint64_t> FRecordMember;
  // The date and record id of the record being read, once its headers are.
  struct THeadersRead {
    std::string Date;
    std::string RecordId;
  } FHeadersRead;
};

}  // namespace Quorvane
