#pragma once
// Character references: DecodeEntities. The named references are the 252
// character entity references of HTML 4.01 (the Latin-1, symbol and special
// sets), spelled as the standard spells them, with one difference: "&nbsp;"
// stands for a plain space (U+0020).

#include <string>
#include <string_view>

namespace HtmlTree {

// Decodes the named and numeric character references of `text` in one pass:
// 1. A text of three characters or fewer, or without "&", comes back as is.
// 2. At each "&", the stretch up to the next ";" is the reference. When
//    there is no ";" after it, the "&" is copied.
// 3. "&#digits;" and "&#xhex;" ("x" or "X") give the code point of the last
//    unbroken run of digits: one UTF-16 unit up to U+FFFF, a surrogate pair
//    up to U+10FFFF, U+FFFD above. No digits at all give U+0000.
// 4. A named reference is looked up exactly as written and, failing that,
//    with its ASCII letters lower-cased.
// 5. Anything else: the "&" alone is copied and the scan goes on right after it.
// Text produced by a reference is never decoded again. Runs in linear time.
std::u16string DecodeEntities(std::u16string_view text);

// The same, appending the decoded text to `out`.
void AppendDecodedEntities(std::u16string_view text, std::u16string& out);

}  // namespace HtmlTree
