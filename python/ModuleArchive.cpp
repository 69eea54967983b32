// quorvane.archive: the records of a web archive (.warc, .warc.gz, .warc.zst) and the
// links of its pages, read from a path or a binary file object by the batch
// run's archive reader, each record worked on as quorvane-cli links works
// on it. Iterating releases the GIL while a record is read and listed (a
// file object's reads take it back for each call into Python).

#include <pybind11/stl.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ModuleParts.h"
#include "ModuleSupport.h"
#include "PythonByteSource.h"
#include "core/batch/ArchivePages.h"
#include "core/batch/InputError.h"

namespace QuorvanePython {

namespace {

// One record as the iterator hands it out.
struct TRecord {
  std::string Uri;           // WARC-Target-URI
  std::string Date;          // WARC-Date as written
  std::uint64_t Offset = 0;  // where the record starts (StreamOffset: in the uncompressed stream)
  bool StreamOffset = false;
  std::uint64_t Length = 0;            // its bytes from Offset (TWarcRecord::Length)
  std::string RecordId;                // WARC-Record-ID as written
  std::optional<int> Status;           // the HTTP status of a response read, else None
  std::string Truncated;               // WARC-Truncated, empty when absent
  std::optional<std::string> Skipped;  // a record that is no page: the page check's name
  std::optional<std::string> Error;    // a damaged record, or a page that failed: the message
  std::optional<std::string> ErrorKind;
};

class TArchive {
 public:
  TArchive(py::object source, TLinkCall call, std::size_t maxRecordBytes) : FCall(std::move(call)) {
    py::object path = source;
    if (py::hasattr(source, "__fspath__")) path = py::module_::import("os").attr("fspath")(source);
    if (py::isinstance<py::str>(path) || py::isinstance<py::bytes>(path)) {
      FName = py::isinstance<py::str>(path) ? path.cast<std::string>() : std::string(py::bytes(path));
      std::string error;
      {
        py::gil_scoped_release release;
        try {
          FReader = std::make_unique<Quorvane::TArchiveReader>(FName, FName, maxRecordBytes);
        } catch (const std::exception& e) {
          error = e.what();
        }
      }
      if (!error.empty()) RaiseError("read", error);
      return;
    }
    FSource = std::make_unique<TPythonByteSource>(std::move(source));
    FName = "-";
    FReader = std::make_unique<Quorvane::TArchiveReader>(*FSource, maxRecordBytes);
  }

  ~TArchive() {
    // The reader goes before the source it reads; the source takes the GIL
    // to let its file object go, so it must not be held here.
    py::gil_scoped_release release;
    FReader.reset();
    FSource.reset();
  }

  py::tuple Next() {
    std::vector<TLink> links;
    TRecord record;
    std::optional<std::string> failure;
    bool end = false;
    {
      py::gil_scoped_release release;
      const std::lock_guard<std::mutex> lock(FMutex);
      if (FDone) {
        end = true;
      } else {
        try {
          std::optional<Quorvane::TArchiveEntry> entry = FReader->Next();
          if (!entry) {
            end = FDone = true;
          } else {
            Work(std::move(*entry), record, links);
          }
        } catch (const std::exception& e) {
          failure = e.what();
          FDone = true;
        }
      }
    }
    if (failure) RaiseError("read", *failure);
    if (end) throw py::stop_iteration();
    if (!record.Error) {
      Quorvane::TItemResult warnings;
      warnings.Warnings = std::move(FWarnings);
      WarnAbout(warnings);
    }
    return py::make_tuple(py::cast(std::move(record)), py::cast(std::move(links)));
  }

 private:
  // Works on one record, without the GIL.
  void Work(Quorvane::TArchiveEntry&& entry, TRecord& record, std::vector<TLink>& links) {
    record.Uri = entry.TargetUri;
    record.Date = entry.Date;
    record.Offset = entry.Offset;
    record.StreamOffset = entry.StreamOffset;
    record.Length = entry.Length;
    record.RecordId = entry.RecordId;
    record.Truncated = entry.Truncated;
    Quorvane::TBatchItem item;
    item.Type = Quorvane::TBatchItem::Record;
    item.Input.Name = FName;
    item.Entry = std::move(entry);
    Quorvane::TItemResult result = Quorvane::WorkOn(FCall.Work, LinkCollector(FCall, links), std::move(item));
    if (result.Item.Entry.Status != 0) record.Status = result.Item.Entry.Status;
    if (!result.Skipped.empty()) record.Skipped = result.Skipped;
    if (result.ErrorKind) {
      record.Error = result.Message;
      record.ErrorKind = std::string(Quorvane::InputErrorKindName(*result.ErrorKind));
      links.clear();
    }
    FWarnings = std::move(result.Warnings);
  }

  TLinkCall FCall;
  std::string FName;
  std::unique_ptr<TPythonByteSource> FSource;
  std::unique_ptr<Quorvane::TArchiveReader> FReader;
  std::mutex FMutex;  // one record at a time, whatever thread iterates
  bool FDone = false;
  std::vector<std::string> FWarnings;  // the last record's
};

}  // namespace

void BindArchive(py::module_& module) {
  py::class_<TRecord>(module, "Record",
                      "A record of a web archive: uri (WARC-Target-URI), date (WARC-Date as written), "
                      "offset (where it starts in the file; in the uncompressed stream when "
                      "stream_offset), length (its bytes there: a gzip member's compressed size), record_id "
                      "(WARC-Record-ID), status (the "
                      "HTTP status of a response, else None), truncated (WARC-Truncated, '' when absent), "
                      "skipped (why it is no page: 'not-response', 'not-http', 'not-2xx', 'not-html'), "
                      "error and error_kind (a damaged record, or a page that failed; else None).")
      .def_readonly("uri", &TRecord::Uri)
      .def_readonly("date", &TRecord::Date)
      .def_readonly("offset", &TRecord::Offset)
      .def_readonly("stream_offset", &TRecord::StreamOffset)
      .def_readonly("length", &TRecord::Length)
      .def_readonly("record_id", &TRecord::RecordId)
      .def_readonly("status", &TRecord::Status)
      .def_readonly("truncated", &TRecord::Truncated)
      .def_readonly("skipped", &TRecord::Skipped)
      .def_readonly("error", &TRecord::Error)
      .def_readonly("error_kind", &TRecord::ErrorKind)
      .def("__repr__", [](const TRecord& r) {
        return "<quorvane.Record " + std::string(py::repr(py::str(r.Uri))) + " at " +
               std::to_string(r.Offset) +
               (r.Error     ? " error"
                : r.Skipped ? " skipped"
                            : "") +
               ">";
      });

  py::class_<TArchive>(module, "Archive", "An iterator of (Record, [Link]) over a web archive.")
      .def("__iter__", [](py::object self) { return self; })
      .def("__next__", &TArchive::Next);

  module.def(
      "archive",
      [](py::object source, const std::string& kind, std::optional<std::string> base, bool resolve, bool all,
         bool html5, bool lenient, std::optional<std::string> charset, bool lazy, bool keep_schemes,
         bool external, std::size_t max_record_size) {
        TLinkCall call = MakeLinkCall({kind, std::move(base), resolve, all, html5, lenient,
                                       std::move(charset), lazy, keep_schemes, external});
        call.Work.Load.MaxBytes = max_record_size;
        return std::make_unique<TArchive>(std::move(source), std::move(call), max_record_size);
      },
      py::arg("source"), py::arg("kind") = "page", py::kw_only(), py::arg("base") = py::none(),
      py::arg("resolve") = false, py::arg("all") = false, py::arg("html5") = false,
      py::arg("lenient") = false, py::arg("charset") = py::none(), py::arg("lazy") = false,
      py::arg("keep_schemes") = false, py::arg("external") = false,
      py::arg("max_record_size") = std::size_t{256} << 20,
      R"(The records of a web archive (.warc, .warc.gz or .warc.zst, told apart by
its bytes) with the KIND links of each page, as quorvane-cli links lists
them: an iterator of (Record, [Link]). source: a path, or a binary file object
read front to back (it is held until the iterator goes).

A record that is no page comes with record.skipped and no links; a damaged
record, or a page that failed, with record.error (and error_kind), and the
iteration goes on. Raises Error when the file cannot be opened or read
further. The link options are those of links(); max_record_size bounds a
record (--max-size).)");
}

}  // namespace QuorvanePython
