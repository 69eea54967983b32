/*
 * Writes input names for people and programs to read, and checks UTF-8. Escape walks a name once,
 * choosing a named escape, an octal escape or the character unchanged, and Utf8SequenceLength
 * decides which bytes form a character; IsValidUtf8 rests on the same test, so both agree on what
 * is ill-formed. Base64 stands apart and takes any bytes.
 */
#include "NameText.h"

#include <cstddef>
#include <cstdint>

#include "core/platform/FileSystem.h"

namespace Quorvane {

namespace {

// The length of the well-formed UTF-8 sequence at the start of `bytes`, or 0.
std::size_t Utf8SequenceLength(std::string_view bytes) {
  // Reads the first byte unchecked, so `bytes` must not be empty; both callers test their index
  // first.
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  std::uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
  // C0 and C1 are left out since they could only start overlong forms of ASCII.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong form
    if (lead == 0xED) high = 0x9F;  // no surrogate
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // no overlong form
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  // The size test comes first and guards byte(1). E2 82 at the end of a name is shorter than 3 and
  // gives 0.
  if (bytes.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

// As EscapeName, keeping a backslash as it is when `backslashSeparates`.
std::string Escape(std::string_view name, bool backslashSeparates) {
  static const char kOctal[] = "01234567";
  std::string out;
  out.reserve(name.size());
  std::size_t i = 0;
  while (i < name.size()) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    const char* named = nullptr;
    switch (c) {
      case '\\':
        if (!backslashSeparates) named = "\\\\";
        break;
      case ' ':
        named = "\\ ";
        break;
      case '\t':
        named = "\\t";
        break;
      case '\n':
        named = "\\n";
        break;
      case '\r':
        named = "\\r";
        break;
      case '\a':
        named = "\\a";
        break;
      case '\b':
        named = "\\b";
        break;
      case '\v':
        named = "\\v";
        break;
      case '\f':
        named = "\\f";
        break;
      default:
        break;
    }
    if (named) {
      out += named;
      ++i;
      continue;
    }
    // Control bytes and DEL are valid one-byte UTF-8, so they are forced to 0 here to reach the
    // octal branch.
    const std::size_t length = c < 0x20 || c == 0x7F ? 0 : Utf8SequenceLength(name.substr(i));
    if (length == 0) {
      out += '\\';
      out += kOctal[c >> 6];
      out += kOctal[(c >> 3) & 7];
      out += kOctal[c & 7];
      // One byte is passed, not the whole broken sequence, so the next is judged afresh: E2 82 41
      // becomes \342\202A.
      ++i;
      continue;
    }
    out.append(name.substr(i, length));
    i += length;
  }
  return out;
}

}  // namespace

std::string EscapeName(std::string_view name) { return Escape(name, false); }

std::string EscapeFileName(std::string_view name) { return Escape(name, kBackslashSeparates); }

bool IsValidUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t length = Utf8SequenceLength(bytes.substr(i));
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string Base64(std::string_view bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // The unsigned casts keep bytes above 7F from sign-extending over their neighbours. "Man" is
    // 4D616E, whose 6-bit parts 19, 22, 5 and 46 give "TWFu".
    const std::uint32_t group = static_cast<std::uint8_t>(bytes[i]) << 16 |
                                static_cast<std::uint8_t>(bytes[i + 1]) << 8 |
                                static_cast<std::uint8_t>(bytes[i + 2]);
    for (int shift = 18; shift >= 0; shift -= 6) out += kDigits[(group >> shift) & 63];
  }
  const std::size_t rest = bytes.size() - i;
  // One byte left over fills two digits and two bytes fill three, the missing low bits being zero:
  // "M" gives "TQ==" and "Ma" gives "TWE=".
  if (rest > 0) {
    std::uint32_t group = static_cast<std::uint8_t>(bytes[i]) << 16;
    if (rest == 2) group |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
    out += kDigits[(group >> 18) & 63];
    out += kDigits[(group >> 12) & 63];
    out += rest == 2 ? kDigits[(group >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

}  // namespace Quorvane
