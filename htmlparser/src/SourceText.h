#pragma once
// A document's source is bytes: the UTF-8 it was given, or, for a document
// made from a UTF-16 text, that text encoded as UTF-8 with its lone
// surrogates kept (as three-byte sequences), so that decoding gives back
// exactly the text it was made from. Every structural character of HTML is
// ASCII and stands as one byte either way, so the tokenizer reads the bytes
// alike; only the texts handed out are decoded, with the reading of their
// kind. The decoded texts are those the whole source would decode to, cut at
// the same places: the tokenizer cuts only before or after ASCII bytes, where
// no sequence is split.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace HtmlTree {

enum class TSourceKind : uint8_t {
  Utf8,   // UTF-8 as given: each ill-formed sequence decodes to U+FFFD (Utf8.h)
  Utf16,  // a UTF-16 text encoded by EncodeSource
};

// Decodes `bytes` into `out`, which has room for bytes.size() units (never
// fewer bytes than units); answers the units written.
size_t DecodeSource(std::string_view bytes, TSourceKind kind, char16_t* out) noexcept;
void AppendDecodedSource(std::string_view bytes, TSourceKind kind, std::u16string& out);
std::u16string DecodeSourceText(std::string_view bytes, TSourceKind kind);

// The number of UTF-16 units `bytes` decode to.
size_t CountSourceUnits(std::string_view bytes, TSourceKind kind) noexcept;

// Whether `bytes` decode to `text`.
bool SourceEquals(std::string_view bytes, TSourceKind kind, std::u16string_view text);

// A UTF-16 text as source bytes of kind Utf16: UTF-8, a surrogate pair as
// one four-byte sequence, a lone surrogate as the three bytes of its value.
std::string EncodeSource(std::u16string_view text);
void AppendEncodedSource(std::u16string_view text, std::string& out);

}  // namespace HtmlTree
