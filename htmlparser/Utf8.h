#pragma once
// Conversions between the parser's UTF-16 texts and UTF-8 bytes.

#include <string>
#include <string_view>

namespace HtmlTree {

// Decodes UTF-8. Each ill-formed sequence becomes U+FFFD, one per maximal
// ill-formed subpart (the Unicode standard's recommended practice). A leading
// byte-order mark is kept as U+FEFF.
std::u16string Utf8ToUtf16(std::string_view bytes);

// Encodes UTF-16 as UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace HtmlTree
