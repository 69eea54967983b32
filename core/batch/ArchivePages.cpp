#include "ArchivePages.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "InputError.h"
#include "WarcReader.h"
#include "core/platform/FileSystem.h"

namespace Quorvane {

struct TArchiveRecord {
  TWarcRecord Warc;
};

struct TArchiveReader::TImpl {
  std::FILE* File = nullptr;  // owned unless standard input
  std::unique_ptr<TFileByteSource> Source;
  std::unique_ptr<TWarcReader> Reader;
  std::string ShownName;
  ~TImpl() {
    if (File && File != stdin) std::fclose(File);
  }
};

TArchiveReader::TArchiveReader(const std::string& path, const std::string& shownName,
                               std::size_t maxRecordBytes, unsigned inflateThreads)
    : FImpl(std::make_unique<TImpl>()) {
  FImpl->ShownName = shownName;
  FImpl->File = path == "-" ? stdin : OpenFile(path, "rb");
  if (!FImpl->File) throw std::runtime_error("cannot open " + shownName + ": " + std::strerror(errno));
  FImpl->Source = std::make_unique<TFileByteSource>(FImpl->File);
  FImpl->Reader = std::make_unique<TWarcReader>(*FImpl->Source, maxRecordBytes, nullptr, inflateThreads);
}

TArchiveReader::TArchiveReader(TByteSource& source, std::size_t maxRecordBytes, unsigned inflateThreads)
    : FImpl(std::make_unique<TImpl>()) {
  FImpl->Reader = std::make_unique<TWarcReader>(source, maxRecordBytes, nullptr, inflateThreads);
}

TArchiveReader::~TArchiveReader() = default;

std::optional<TArchiveEntry> TArchiveReader::Next() {
  TArchiveEntry entry;
  std::optional<TWarcRecord> record;
  try {
    record = FImpl->Reader->Next();
  } catch (const EWarcError& e) {
    entry.Offset = e.Offset();
    entry.StreamOffset = e.OffsetKind() == TWarcOffsetKind::Stream;
    entry.Error = e.what();
    entry.Date = e.Date;
    entry.RecordId = e.RecordId;
    return entry;
  }
  if (!record) return std::nullopt;
  entry.Offset = record->Offset;
  entry.StreamOffset = record->OffsetKind == TWarcOffsetKind::Stream;
  entry.TargetUri = record->TargetUri;
  entry.Date = record->Date;
  entry.Truncated = record->Truncated;
  entry.RecordId = record->RecordId;
  entry.Length = record->Length;
  entry.Record = std::make_shared<TArchiveRecord>(TArchiveRecord{std::move(*record)});
  return entry;
}

// 1. A record of any type but "response" is no page (the page check says
//    which); its block is not looked at.
// 2. A response's HTTP message is read (its codings undone); one that cannot
//    be read is an error of the record.
// 3. The page check sorts it: a 2xx HTML response is a page, parsed as a
//    fetched page is (its Content-Type's charset counts first).
TArchivePage LoadArchivePage(TArchiveRecord&& record, const TLoadOptions& options, int* status) {
  TArchivePage page;
  THttpResponse response;
  if (record.Warc.Type == "response") {
    try {
      response = ReadHttpResponse(std::move(record.Warc.Block), options.MaxBytes);
    } catch (const std::runtime_error& e) {
      throw EInputError(TInputErrorKind::Warc, e.what());
    }
  }
  page.Status = response.Status;
  if (status) *status = response.Status;
  page.Location = std::move(response.Location);
  const TWarcPageCheck check = CheckWarcPage(record.Warc, response);
  if (check != TWarcPageCheck::Page) {
    page.Skipped = std::string(WarcPageCheckName(check));
    return page;
  }
  page.Bytes = response.Payload().size();
  page.Document = ParsePage(std::move(response.Held), response.PayloadStart, options.Charset,
                            response.Charset, options.Parse, &page.Warnings);
  return page;
}

}  // namespace Quorvane
