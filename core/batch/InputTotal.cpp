#include "InputTotal.h"

#include <string>

#include "FolderWalk.h"
#include "core/platform/FileSystem.h"

namespace Quorvane {

namespace {

// The size of the inputs below the folder `path`; a folder below that cannot
// be read adds nothing (the run reports it in its place).
std::uint64_t FolderBytes(const std::string& path, TInputFormat format) {
  std::uint64_t total = 0;
  WalkFolder(
      path,
      [&](const std::string& file, const TFolderEntry& entry) {
        if (entry.File && IsFolderInputName(entry.Name, format)) total += IdentifyFile(file).Size;
      },
      [](const std::string&, const std::string&) {});
  return total;
}

}  // namespace

std::optional<std::uint64_t> InputBytesTotal(const std::vector<TInputSource>& sources, TInputFormat format) {
  std::uint64_t total = 0;
  for (const TInputSource& source : sources) {
    if (source.ListFile || source.Name == "-" || IsAddressName(source.Name)) return std::nullopt;
    const TFileIdentity identity = IdentifyFile(source.Name);
    switch (identity.Type) {
      case TFileIdentity::Regular:
        total += identity.Size;
        break;
      case TFileIdentity::Folder:
        total += FolderBytes(source.Name, format);
        break;
      case TFileIdentity::Missing:
        break;  // fails when its turn comes, having read nothing
      default:
        return std::nullopt;
    }
  }
  return total;
}

}  // namespace Quorvane
