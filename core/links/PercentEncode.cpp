/*
 * Percent-encodes and decodes the bytes of an address's parts. The rules in Holds are worked out
 * at compile time into kTable, so InEncodeSet and AppendPercentEncoded need just one lookup and a
 * bit test per byte. No set holds "%", so escapes already in a text pass through encoding
 * unchanged instead of being doubled. Decoding does not consult the sets.
 */
#include "PercentEncode.h"

#include <array>

namespace Quorvane {

namespace {

constexpr bool Among(unsigned char c, std::string_view bytes) {
  for (char b : bytes)
    if (c == static_cast<unsigned char>(b)) return true;
  return false;
}

constexpr bool Holds(TEncodeSet set, unsigned char c) {
  if (c < 0x20 || c > 0x7E) return true;
  switch (set) {
    case TEncodeSet::C0Control:
      return false;
    case TEncodeSet::Fragment:
      return Among(c, " \"<>`");
    case TEncodeSet::Query:
      return Among(c, " \"#<>");
    case TEncodeSet::SpecialQuery:
      return Among(c, " \"#<>'");
    case TEncodeSet::Path:
      return Among(c, " \"#<>?`{}");
    case TEncodeSet::Userinfo:
      return Among(c, " \"#<>?`{}/:;=@[\\]^|");
  }
  return true;
}

// Per byte, one bit per set (bit n: the set numbered n holds it).
constexpr std::array<unsigned char, 256> MakeTable() {
  // The six sets fit in an entry's eight bits. "?" is in Path (4) and Userinfo (5) alone, so its
  // entry is 0x30.
  std::array<unsigned char, 256> table{};
  for (int c = 0; c < 256; ++c)
    for (int set = 0; set <= static_cast<int>(TEncodeSet::Userinfo); ++set)
      if (Holds(static_cast<TEncodeSet>(set), static_cast<unsigned char>(c)))
        table[c] |= static_cast<unsigned char>(1u << set);
  return table;
}

constexpr std::array<unsigned char, 256> kTable = MakeTable();

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool InEncodeSet(unsigned char c, TEncodeSet set) { return (kTable[c] >> static_cast<int>(set)) & 1u; }

void AppendPercentEncoded(std::string& out, std::string_view text, TEncodeSet set) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const unsigned bit = 1u << static_cast<int>(set);
  size_t run = 0;  // the start of the bytes not yet written that need no encoding
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (!(kTable[c] & bit)) continue;
    // For "a b" with Path, the space flushes "a", adds "%20" and moves run to 2; "b" is written
    // after the loop.
    out.append(text.data() + run, i - run);
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
    run = i + 1;
  }
  out.append(text.data() + run, text.size() - run);
}

std::string PercentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    int high, low;
    // Decoded bytes are not scanned again: "%2541" gives "%41", not "A".
    if (text[i] == '%' && i + 2 < text.size() && (high = HexValue(text[i + 1])) >= 0 &&
        (low = HexValue(text[i + 2])) >= 0) {
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace Quorvane
