#pragma once
// One record of a web archive (WARC/1.0 and WARC/1.1, ISO 28500) as stored,
// and the error of a record that cannot be read.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace Quorvane {

// What a record's Offset counts.
enum class TWarcOffsetKind {
  File,    // bytes of the file: the start of the record's gzip member (zstd frame), or of "WARC/" in a plain
           // file
  Stream,  // bytes of the uncompressed stream: a record inside a gzip member (zstd frame) that began before
           // it
};

struct TWarcRecord {
  // Where the record starts, so that a reader can seek back to it: in a
  // .warc.gz whose records are one member each, the start of its member; in a
  // plain .warc, the byte offset of its "WARC/"; in a gzip stream that holds
  // several records in one member (a whole-file stream), the offset of its
  // "WARC/" in the uncompressed stream, and OffsetKind says so. The first
  // record of a member always has its member's start.
  uint64_t Offset = 0;
  TWarcOffsetKind OffsetKind = TWarcOffsetKind::File;
  std::string Version;  // "WARC/1.0" or "WARC/1.1" (as written: "WARC/0.18" is read too)
  std::string Type;  // WARC-Type, e.g. "response", "request", "metadata", "warcinfo", "revisit", "resource"
  std::string TargetUri;  // WARC-Target-URI (angle brackets of WARC/1.0 style removed), may be empty
  std::string Date;       // WARC-Date as written
  std::string RecordId;   // WARC-Record-ID as written ("<urn:uuid:...>"), may be empty
  // The record's bytes in the file, from Offset: in a .warc.gz whose records
  // are one member each, its member's compressed length; in a plain .warc,
  // its header, block and the CR LF CR LF after it (less what is missing);
  // in a whole-file gzip stream, the same count of the uncompressed stream.
  uint64_t Length = 0;
  std::string Truncated;              // WARC-Truncated ("length", "time", ...), empty when absent
  std::string IdentifiedPayloadType;  // WARC-Identified-Payload-Type, empty when absent
  std::string ContentType;  // the record's Content-Type header (e.g. "application/http; msgtype=response")
  std::string Block;        // the content block: exactly Content-Length bytes (decompressed)
};

// A record that cannot be read: what is wrong and where (counted as a
// record's Offset is, OffsetKind saying which; damage to the gzip file itself
// is at a file offset). The reader can go on after it.
class EWarcError : public std::runtime_error {
 public:
  EWarcError(uint64_t offset, const std::string& message, TWarcOffsetKind kind = TWarcOffsetKind::File)
      : std::runtime_error(message), FOffset(offset), FKind(kind) {}
  uint64_t Offset() const { return FOffset; }
  TWarcOffsetKind OffsetKind() const { return FKind; }

  // What the record's headers said, when they were read before it failed.
  std::string Date;      // WARC-Date
  std::string RecordId;  // WARC-Record-ID

 private:
  uint64_t FOffset;
  TWarcOffsetKind FKind;
};

}  // namespace Quorvane
