#pragma once
// The pages of a web archive (WARC, .warc, .warc.gz or .warc.zst) for a batch link run:
// the archive is read record by record by one thread (WarcReader.h), and
// each record is sorted and parsed on a worker, so that the records of one
// archive are parsed in parallel while the archive is never held whole.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BatchInputs.h"
#include "ByteSource.h"
#include "htmlparser/HtmlTree.h"

namespace Quorvane {

// One record as read, its block still unsorted. Owns the record.
struct TArchiveRecord;

// What a record says of itself, and the record.
struct TArchiveEntry {
  std::uint64_t Offset = 0;   // where the record starts in the file (WarcRecord.h says how it is counted)
  bool StreamOffset = false;  // Offset counts bytes of the uncompressed stream (a record inside a gzip
                              //   member that began before it), not of the file
  std::string TargetUri;      // WARC-Target-URI, the page's name and base
  std::string Date;           // WARC-Date as written
  std::string Truncated;      // WARC-Truncated, empty when absent
  std::string RecordId;       // WARC-Record-ID as written, empty when absent (or unread)
  std::uint64_t Length = 0;   // the record's bytes in the file (TWarcRecord::Length; a malformed record: 0)
  int Status = 0;             // its HTTP response's status once LoadArchivePage read it (WorkOn); 0: none
  // The record, to be sorted by LoadArchivePage; null for a record that
  // cannot be read, whose Error then says what is wrong.
  std::shared_ptr<TArchiveRecord> Record;
  std::string Error;
};

// An archive being read: a file, or standard input ("-").
class TArchiveReader {
 public:
  // Opens the archive. A record larger than `maxRecordBytes` is an error
  // (its bytes are passed over). With `inflateThreads`, that many threads
  // inflate a .warc.gz's members ahead of the reader (the same records).
  // Raises std::runtime_error ("cannot open NAME: REASON", with
  // `shownName`) when it cannot be opened.
  TArchiveReader(const std::string& path, const std::string& shownName, std::size_t maxRecordBytes,
                 unsigned inflateThreads = 0);
  // Reads the archive from `source` (not owned: it outlives the reader), a
  // stream the caller opened (the Python module's file objects).
  TArchiveReader(TByteSource& source, std::size_t maxRecordBytes, unsigned inflateThreads = 0);
  ~TArchiveReader();
  TArchiveReader(const TArchiveReader&) = delete;
  TArchiveReader& operator=(const TArchiveReader&) = delete;

  // The next record (or a malformed one, with its Error), or nothing at the
  // end. Raises std::runtime_error when the file cannot be read further.
  std::optional<TArchiveEntry> Next();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

// What one record gave.
struct TArchivePage {
  // Empty for a page; else why the record is no page, the page check's name
  // ("not-response", "not-http", "not-2xx", "not-html").
  std::string Skipped;
  HtmlTree::Ref<HtmlTree::IHtmlElement> Document;  // the page's document
  std::size_t Bytes = 0;                           // the payload's size
  int Status = 0;                                  // the HTTP status; 0 for a record that is no response
  std::string Location;                            // the HTTP Location header, empty when absent
  std::vector<std::string> Warnings;  // what the user should be told (a charset that is only a guess)
};

// Sorts `record` (a response whose HTTP status is 2xx and whose payload is
// HTML is a page) and parses a page's payload (its codings undone, decoded
// by its Content-Type's charset as a fetched page is, or as `options` say;
// leniently only when `options` say so, as any page).
// Raises EInputError(Warc) when its HTTP response cannot be read, and what
// parsing raises. The record's block is used up (a page is parsed in it).
// `status`, when given, gets the HTTP status as soon as it is read, so that
// a caller knows it also when parsing then fails.
TArchivePage LoadArchivePage(TArchiveRecord&& record, const TLoadOptions& options, int* status = nullptr);

}  // namespace Quorvane
