#pragma once
// Node names as numbers. Every node name a document uses ("DIV", "#TEXT",
// "MY-WIDGET") has a number in that document, so that names compare as
// numbers; two nodes of one document have the same name exactly when their
// numbers are equal. The common names have the same number in every document.

#include <cstdint>

namespace HtmlTree {

using TNameId = uint32_t;

// No name: the answer for a name the document has never met.
inline constexpr TNameId kNoName = UINT32_MAX;

// The names of the node kinds other than elements, the same in every document.
enum : TNameId {
  nmText,      // "#TEXT"
  nmScript,    // "#SCRIPT"
  nmStyle,     // "#STYLE"
  nmComment,   // "#COMMENT"
  nmDocType,   // "#DOCTYPE"
  nmDocument,  // "#DOCUMENT"
};

}  // namespace HtmlTree
