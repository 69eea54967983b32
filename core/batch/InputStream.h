#pragma once
// The inputs of a batch link run as one stream of items in output order: the
// names of the command line and of --inputs-from lists, each turned into what
// it stands for when its turn comes (a page, the pages of a folder, the
// records of a web archive), so that nothing grows with the number of inputs
// but a folder's sorted listing.

#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ArchivePages.h"
#include "BatchInputs.h"
#include "InputError.h"
#include "InputList.h"
#include "core/platform/FileSystem.h"

namespace Quorvane {

// One name the command line gives.
struct TInputSource {
  std::string Name;
  bool ListFile = false;  // a list of names (--inputs-from), "-" for standard input
};

// One item of the run.
struct TBatchItem {
  enum TType {
    Page,        // Input is a page to read and list
    Status,      // Input failed or was passed over before reading: Kind and Message say why
    Record,      // a record of the web archive Input.Name: Entry
    ArchiveEnd,  // the archive Input.Name has no more records
  } Type = Page;
  TLinkInput Input;
  TInputErrorKind Kind = TInputErrorKind::Read;
  std::string Message;
  TArchiveEntry Entry;
};

// How names become items.
struct TStreamOptions {
  TInputFormat Format = TInputFormat::Auto;
  bool NulSeparated = false;               // lists' names end at NUL bytes instead of line ends
  std::size_t MaxRecordBytes = 256 << 20;  // a web archive's record bound
  std::size_t MaxListBytes = 256 << 20;    // a list's bound (TInputList)
  int PipeWaitMs = 10000;                  // how long a list that is a named pipe may wait for a writer
  unsigned InflateThreads = 0;  // threads inflating a .warc.gz ahead of its reader (TArchiveReader)
};

class TInputStream {
 public:
  // Opens every list at once, so that a missing list fails the run before
  // any output: a device is refused, a named pipe must get a writer within
  // the wait (OpenStreamFile, FileRead.h). Raises std::runtime_error
  // ("cannot open LIST: REASON", "--inputs-from /dev/zero: a character
  // device, not a list: not read").
  TInputStream(std::vector<TInputSource> sources, const TStreamOptions& options);
  ~TInputStream();

  // The next item, or nothing at the end. Raises std::runtime_error when a
  // list cannot be read further (the run cannot know its other inputs).
  std::optional<TBatchItem> Next();

  // Whether the sources are one name that stands for itself (a file,
  // standard input or an address), so that messages need not name it.
  bool SingleInput() const { return FSingleInput; }

 private:
  // Turns the name `name` (with its list's base) into items, appended to FPending.
  void Expand(const std::string& name, const std::optional<std::string>& base);
  // Appends the items of the folder `path`.
  void ExpandFolder(const std::string& path, const std::optional<std::string>& base);
  // Appends the item of one file: a page, or an archive to open.
  void ExpandFile(const std::string& path, const std::optional<std::string>& base, bool archive);
  void AddStatus(const std::string& name, TInputErrorKind kind, std::string message);
  bool IsArchive(std::string_view name) const;

  std::vector<TInputSource> FSources;
  TStreamOptions FOptions;
  std::size_t FNextSource = 0;
  std::vector<std::FILE*> FListFiles;  // one per list source, in order (nullptr for others); owned but stdin
  std::unique_ptr<TInputList> FList;   // the list being read
  // The items of the name being expanded; an item marked Archive is a web
  // archive to open when its turn comes (its records follow then).
  struct TPending {
    TBatchItem Item;
    bool Archive = false;
  };
  std::deque<TPending> FPending;
  // The archive being read, its name and base.
  std::unique_ptr<TArchiveReader> FArchive;
  TLinkInput FArchiveInput;
  TFileIdentity FStandardInput;  // what standard input is
  std::string
      FStandardInputUse;  // how standard input was read already ("the list -", "-"), empty while it was not
  bool FSingleInput = false;
};

}  // namespace Quorvane
