/*
 * Pulls one entry per call out of an open file, byte by byte, and splits it into name and base.
 * The byte count runs on across calls, so the size bound covers the whole list.
 */
#include "InputList.h"

#include <stdexcept>

#include "base/AsciiCase.h"
#include "core/platform/FileRead.h"

namespace Quorvane {

TListedName SplitListedName(std::string entry) {
  const size_t tab = entry.rfind('\t');
  if (tab != std::string::npos) {
    const std::string_view after = std::string_view(entry).substr(tab + 1);
    if (Base::StartsWithLowerAscii(after, "http://") || Base::StartsWithLowerAscii(after, "https://")) {
      TListedName listed{entry.substr(0, tab), std::string(after)};
      return listed;
    }
  }
  return {std::move(entry), std::nullopt};
}

std::optional<TListedName> TInputList::Next() {
  const int end = FNulSeparated ? '\0' : '\n';
  for (;;) {
    std::string entry;
    int c;
    while ((c = std::getc(FFile)) != EOF) {
      // Separators count too, so endless empty entries still reach the bound.
      if (++FRead > FMaxBytes)
        throw std::runtime_error(FShownName + " is larger than " + SizeText(FMaxBytes) + " (--max-size)");
      if (c == end) break;
      if (entry.size() == kMaxListEntryBytes)
        throw std::runtime_error(FShownName + " has an entry longer than " +
                                 std::to_string(kMaxListEntryBytes) + " bytes");
      entry += static_cast<char>(c);
    }
    if (c == EOF && std::ferror(FFile)) throw std::runtime_error("cannot read " + FShownName);
    if (!FNulSeparated && entry.ends_with('\r')) entry.pop_back();
    // A last entry without a separator is returned here; the next call gathers nothing and reports
    // the end.
    if (!entry.empty()) return SplitListedName(std::move(entry));
    if (c == EOF) return std::nullopt;
  }
}

}  // namespace Quorvane
