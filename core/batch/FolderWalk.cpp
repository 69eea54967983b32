/*
 * Visits a folder tree with a stack of pending paths instead of recursion, so deep nesting uses
 * heap, not call stack.
 */
#include "FolderWalk.h"

#include <stdexcept>
#include <vector>

namespace Quorvane {

void WalkFolder(const std::string& path,
                const std::function<void(const std::string& path, const TFolderEntry& entry)>& onEntry,
                const std::function<void(const std::string& folder, const std::string& message)>& onError) {
  std::vector<std::string> pending{path};
  while (!pending.empty()) {
    const std::string current = std::move(pending.back());
    pending.pop_back();
    const bool separated = !current.empty() && IsSeparator(current.back());
    // Both "a" and "a/" lead to "a/x", without a doubled separator.
    const std::string prefix = separated ? current : current + SeparatorFor(current);
    std::vector<TFolderEntry> entries;
    // Only the listing is guarded: an exception thrown by `onEntry` or `onError` ends the whole
    // walk.
    try {
      entries = ListFolder(current);
    } catch (const std::runtime_error& e) {
      onError(current, e.what());
      continue;
    }
    for (const TFolderEntry& entry : entries) {
      if (entry.Folder)
        pending.push_back(prefix + entry.Name);
      else
        onEntry(prefix + entry.Name, entry);
    }
  }
}

}  // namespace Quorvane
