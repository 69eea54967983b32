#include "InputList.h"

#include <stdexcept>

#include "base/AsciiCase.h"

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
    while ((c = std::getc(FFile)) != EOF && c != end) entry += static_cast<char>(c);
    if (c == EOF && std::ferror(FFile)) throw std::runtime_error("cannot read the list of inputs");
    if (!FNulSeparated && entry.ends_with('\r')) entry.pop_back();
    if (!entry.empty()) return SplitListedName(std::move(entry));
    if (c == EOF) return std::nullopt;
  }
}

}  // namespace Quorvane
