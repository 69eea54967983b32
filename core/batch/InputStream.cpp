#include "InputStream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "FolderWalk.h"
#include "InputFile.h"
#include "NameText.h"

namespace Quorvane {

namespace {

// One file found below a folder, or a status in its place: a folder that
// cannot be read, or an entry named as a page or archive that is no file.
struct TFound {
  std::string Path;
  bool Archive = false;
  std::optional<std::string> Error;  // the status: why
  TInputErrorKind Kind = TInputErrorKind::Read;
};

// Why an entry named as a page or archive, but neither a file nor a folder,
// is passed over.
std::string NotFileReason(const TFolderEntry& entry) {
  switch (entry.Type) {
    case TFileIdentity::Missing:
      return "a link that leads to no file (" + entry.Reason + "): passed over";
    case TFileIdentity::Fifo:
      return "a named pipe, not a file: passed over";
    case TFileIdentity::CharDevice:
      return "a character device, not a file: passed over";
    case TFileIdentity::Other:
    case TFileIdentity::Regular:
    case TFileIdentity::Folder:
      break;
  }
  return "neither a file nor a folder: passed over";
}

// ListFolder's message with the folder's name escaped.
std::string FolderError(const std::string& message, const std::string& path) {
  const std::string prefix = "cannot read the folder " + path + ": ";
  if (message.starts_with(prefix))
    return "cannot read the folder " + EscapeFileName(path) + ": " + message.substr(prefix.size());
  return message;
}

}  // namespace

TInputStream::TInputStream(std::vector<TInputSource> sources, const TStreamOptions& options)
    : FSources(std::move(sources)), FOptions(options), FStandardInput(IdentifyStandardInput()) {
  FListFiles.assign(FSources.size(), nullptr);
  try {
    for (size_t i = 0; i < FSources.size(); ++i) {
      const TInputSource& source = FSources[i];
      if (!source.ListFile) continue;
      const TFileIdentity identity = source.Name == "-" ? TFileIdentity{} : IdentifyFile(source.Name);
      const bool standardInput = source.Name == "-" || (FStandardInput.Type != TFileIdentity::Regular &&
                                                        FStandardInput.SameFile(identity));
      if (standardInput) {
        FListFiles[i] = stdin;
        FStandardInputUse = "the list --inputs-from " + EscapeFileName(source.Name);
        continue;
      }
      // A device gives names for ever (/dev/zero) or waits for a person.
      if (identity.Type == TFileIdentity::CharDevice || identity.Type == TFileIdentity::Other)
        throw std::runtime_error("--inputs-from " + EscapeFileName(source.Name) + ": " +
                                 (identity.Type == TFileIdentity::CharDevice ? "a character device"
                                                                             : "neither a file nor a pipe") +
                                 ", not a list: not read");
      FListFiles[i] = OpenStreamFile(source.Name, FOptions.PipeWaitMs, EscapeFileName(source.Name));
    }
  } catch (...) {
    for (std::FILE* file : FListFiles)
      if (file && file != stdin) std::fclose(file);
    throw;
  }
  if (FSources.size() == 1 && !FSources[0].ListFile) {
    const std::string& name = FSources[0].Name;
    if (name == "-")
      FSingleInput = FOptions.Format != TInputFormat::Warc;
    else
      FSingleInput =
          IsAddressName(name) || (IdentifyFile(name).Type != TFileIdentity::Folder && !IsArchive(name));
  }
}

TInputStream::~TInputStream() {
  for (std::FILE* file : FListFiles)
    if (file && file != stdin) std::fclose(file);
}

bool TInputStream::IsArchive(std::string_view name) const {
  return FOptions.Format == TInputFormat::Warc ||
         (FOptions.Format == TInputFormat::Auto && IsArchiveName(name));
}

void TInputStream::AddStatus(const std::string& name, TInputErrorKind kind, std::string message) {
  TBatchItem item;
  item.Type = TBatchItem::Status;
  item.Input.Name = name;
  item.Kind = kind;
  item.Message = std::move(message);
  FPending.push_back({std::move(item), false});
}

void TInputStream::ExpandFile(const std::string& path, const std::optional<std::string>& base, bool archive) {
  TBatchItem item;
  item.Input = {path, path == "-" ? TInputKind::StandardInput : TInputKind::File, base};
  FPending.push_back({std::move(item), archive});
}

// 1. Walk the folder and every folder below it (links to folders are not
//    followed), keeping its page files and web archives (as the input format
//    allows), each folder that cannot be read, and each entry named as one
//    of those files that is no file (a link that leads nowhere, a named pipe,
//    a device): it is passed over with a warning, not read.
// 2. Order them by path (bytes compared), so runs are repeatable.
// 3. Nothing found: the folder is passed over with a warning.
void TInputStream::ExpandFolder(const std::string& path, const std::optional<std::string>& base) {
  std::vector<TFound> found;
  WalkFolder(
      path,
      [&](const std::string& file, const TFolderEntry& entry) {
        if (!IsFolderInputName(entry.Name, FOptions.Format)) return;
        if (entry.File)
          found.push_back({file, IsArchiveName(entry.Name) || FOptions.Format == TInputFormat::Warc, {}});
        else if (entry.Type != TFileIdentity::Folder)  // a link to a folder is not followed
          found.push_back({file, false, NotFileReason(entry), TInputErrorKind::NotFile});
      },
      [&](const std::string& folder, const std::string& message) {
        found.push_back({folder, false, FolderError(message, folder)});
      });
  std::sort(found.begin(), found.end(), [](const TFound& a, const TFound& b) { return a.Path < b.Path; });
  if (found.empty()) {
    const char* what = FOptions.Format == TInputFormat::Warc ? "no .warc, .warc.gz or .warc.zst file"
                       : FOptions.Format == TInputFormat::Html
                           ? "no .html, .htm or .xhtml file"
                           : "no .html, .htm, .xhtml, .warc, .warc.gz or .warc.zst file";
    AddStatus(path, TInputErrorKind::NoPages, std::string(what) + " in this folder: passed over");
    return;
  }
  for (TFound& file : found) {
    if (file.Error)
      AddStatus(file.Path, file.Kind, std::move(*file.Error));
    else
      ExpandFile(file.Path, base, file.Archive);
  }
}

void TInputStream::Expand(const std::string& name, const std::optional<std::string>& base) {
  if (name.find('\0') != std::string::npos) {
    AddStatus(name, TInputErrorKind::Name,
              "a name holding a NUL byte cannot name a file (-0 reads names separated by NUL bytes)");
    return;
  }
  if (IsAddressName(name)) {
    TBatchItem item;
    item.Input = {name, TInputKind::Address, base};
    FPending.push_back({std::move(item), false});
    return;
  }
  const TFileIdentity identity = name == "-" ? TFileIdentity{} : IdentifyFile(name);
  // A name for standard input's pipe or terminal ("/dev/stdin") is standard input.
  const bool standardInput =
      name == "-" || (FStandardInput.Type != TFileIdentity::Regular && FStandardInput.SameFile(identity));
  if (standardInput) {
    // Standard input has one reader: a second would take the bytes of the first.
    if (!FStandardInputUse.empty()) {
      AddStatus(name, TInputErrorKind::Read,
                "standard input is read only once (already by " + FStandardInputUse + ")");
      return;
    }
    FStandardInputUse = EscapeFileName(name);
    ExpandFile(name, base, IsArchive(name));
    return;
  }
  switch (identity.Type) {
    case TFileIdentity::Missing: {
      std::string message = "cannot open " + EscapeFileName(name) + ": " + identity.Reason;
      if (std::optional<std::string> hint = AddressHint(name)) message += "; " + *hint;
      AddStatus(name, TInputErrorKind::Read, std::move(message));
      return;
    }
    case TFileIdentity::Folder:
      ExpandFolder(name, base);
      return;
    case TFileIdentity::CharDevice:
    case TFileIdentity::Other:
      AddStatus(name, TInputErrorKind::Read, *NotReadReason(identity.Type));
      return;
    case TFileIdentity::Regular:
    case TFileIdentity::Fifo:
      ExpandFile(name, base, IsArchive(name));
      return;
  }
}

std::optional<TBatchItem> TInputStream::Next() {
  for (;;) {
    if (FArchive) {
      std::optional<TArchiveEntry> entry;
      try {
        entry = FArchive->Next();
      } catch (const std::runtime_error& e) {
        // The file cannot be read further: its error, then the archive's end.
        FArchive.reset();
        TBatchItem end;
        end.Type = TBatchItem::ArchiveEnd;
        end.Input = FArchiveInput;
        FPending.push_front({std::move(end), false});
        TBatchItem failed;
        failed.Type = TBatchItem::Status;
        failed.Input = FArchiveInput;
        failed.Kind = TInputErrorKind::Read;
        failed.Message = e.what();
        return failed;
      }
      TBatchItem item;
      item.Input = FArchiveInput;
      if (entry) {
        item.Type = TBatchItem::Record;
        item.Entry = std::move(*entry);
      } else {
        item.Type = TBatchItem::ArchiveEnd;
        FArchive.reset();
      }
      return item;
    }
    if (!FPending.empty()) {
      TPending pending = std::move(FPending.front());
      FPending.pop_front();
      if (!pending.Archive) return std::move(pending.Item);
      const TLinkInput& input = pending.Item.Input;
      try {
        FArchive = std::make_unique<TArchiveReader>(input.Name, EscapeFileName(input.Name),
                                                    FOptions.MaxRecordBytes, FOptions.InflateThreads);
      } catch (const std::runtime_error& e) {
        pending.Item.Type = TBatchItem::Status;
        pending.Item.Kind = TInputErrorKind::Read;
        pending.Item.Message = e.what();
        return std::move(pending.Item);
      }
      FArchiveInput = input;
      continue;
    }
    if (FList) {
      if (std::optional<TListedName> listed = FList->Next()) {
        Expand(listed->Name, listed->Base);
        continue;
      }
      FList.reset();
      continue;
    }
    if (FNextSource < FSources.size()) {
      const size_t at = FNextSource++;
      if (FSources[at].ListFile)
        FList = std::make_unique<TInputList>(FListFiles[at], FOptions.NulSeparated,
                                             "the list --inputs-from " + EscapeFileName(FSources[at].Name),
                                             FOptions.MaxListBytes);
      else
        Expand(FSources[at].Name, std::nullopt);
      continue;
    }
    return std::nullopt;
  }
}

}  // namespace Quorvane
