#pragma once
// The percent-encode sets of an address's parts and percent-decoding. Bytes
// are UTF-8: a code point outside ASCII is encoded as each of its bytes, all
// of which every set holds.

#include <string>
#include <string_view>

namespace Quorvane {

// Each set holds the bytes of the one before it and those named.
enum class TEncodeSet : unsigned char {
  C0Control,     // 0x00-0x1F and every byte above 0x7E (an opaque path, an opaque host)
  Fragment,      // and space " < > `
  Query,         // C0Control and space " # < >
  SpecialQuery,  // Query and ' (the query of http, https, ws, wss, ftp, file)
  Path,          // Query and ? ` { }
  Userinfo,      // Path and / : ; = @ [ \ ] ^ |
};

// Whether `set` holds the byte `c`.
bool InEncodeSet(unsigned char c, TEncodeSet set);

// Appends `text` to `out`, each byte of `set` written as "%" and two
// upper-case hex digits; the others as they are.
void AppendPercentEncoded(std::string& out, std::string_view text, TEncodeSet set);

// `text` with each "%" and two hex digits turned into that byte; a "%" not
// followed by two hex digits stays as it is.
std::string PercentDecode(std::string_view text);

}  // namespace Quorvane
