#pragma once
// A walk over a folder's tree: every entry below it, at any depth, that is
// no folder itself. Links to folders are not followed. Names are UTF-8.

#include <functional>
#include <string>

#include "core/platform/FileSystem.h"

namespace Quorvane {

// Calls `onEntry(path, entry)` for each entry below the folder `path` that is
// no folder (`path` is the entry's whole path), and `onError(folder,
// message)` for each folder that cannot be read ("cannot read the folder
// F: REASON"); the walk goes on with the others. The order is the system's.
void WalkFolder(const std::string& path,
                const std::function<void(const std::string& path, const TFolderEntry& entry)>& onEntry,
                const std::function<void(const std::string& folder, const std::string& message)>& onError);

}  // namespace Quorvane
