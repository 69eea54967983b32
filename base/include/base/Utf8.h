#pragma once
// Conversions between UTF-16 texts (the parser's and the tool's) and UTF-8 bytes.

#include <cstddef>
#include <string>
#include <string_view>

namespace Base {

// Decodes UTF-8. Each ill-formed sequence becomes U+FFFD, one per maximal
// ill-formed subpart (the Unicode standard's recommended practice). A leading
// byte-order mark is kept as U+FEFF.
std::u16string Utf8ToUtf16(std::string_view bytes);

// The same decoding into `out`, which must have room for bytes.size() units
// (a text never has more UTF-16 units than UTF-8 bytes). Answers the number
// of units written.
size_t DecodeUtf8(std::string_view bytes, char16_t* out) noexcept;

// Encodes UTF-16 as UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

// The same encoding, appended to `out`.
void AppendUtf8(std::string& out, std::u16string_view text);

}  // namespace Base
