/*
 * Gives error kinds their text names and turns logged byte offsets into lines and columns, sorting
 * the errors first so that one forward scan of the text serves them all.
 */
#include "ParseError.h"

#include <algorithm>
#include <array>

namespace HtmlTree::Html5 {

std::string_view ParseErrorName(ParseErrorKind kind) {
  static constexpr std::array kNames = {
#define HTML5_ERROR_NAME(kind, name) std::string_view(name),
      HTML5_PARSE_ERRORS(HTML5_ERROR_NAME)
#undef HTML5_ERROR_NAME
  };
  return kNames[static_cast<std::size_t>(kind)];
}

std::vector<ParseError> ParseErrorLog::Located(std::string_view text) const {
  std::vector<Found> sorted = found_;
  // The stable sort keeps errors at the same offset in the order they were found.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Found& a, const Found& b) { return a.offset < b.offset; });
  std::vector<ParseError> located;
  located.reserve(sorted.size());
  std::size_t at = 0;
  std::size_t lineStart = 0;
  std::uint32_t line = 1;
  for (const Found& error : sorted) {
    const std::size_t offset = std::min(error.offset, text.size());
    for (; at < offset; ++at) {
      if (text[at] == '\n') {
        ++line;
        lineStart = at + 1;
      }
    }
    located.push_back({error.kind, line, static_cast<std::uint32_t>(offset - lineStart + 1)});
  }
  return located;
}

}  // namespace HtmlTree::Html5
