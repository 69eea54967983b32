#include "IpAddress.h"

#include <vector>

namespace Quorvane {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One part of an IPv4 address: "0x" or "0X" and hex digits, "0" and octal
// digits, or decimal digits; "0x" alone is 0. Values above 2^32 are held as
// 2^32 + 1 (every caller fails them alike). Nothing for an empty part or a
// digit outside the radix.
std::optional<std::uint64_t> ParseIpv4Number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  unsigned radix = 10;
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    radix = 16;
  } else if (text.size() >= 2 && text[0] == '0') {
    text.remove_prefix(1);
    radix = 8;
  }
  constexpr std::uint64_t kTooLarge = (std::uint64_t{1} << 32) + 1;
  std::uint64_t value = 0;
  for (char c : text) {
    const int digit = HexValue(c);
    if (digit < 0 || static_cast<unsigned>(digit) >= radix) return std::nullopt;
    value = std::min(value * radix + static_cast<unsigned>(digit), kTooLarge);
  }
  return value;
}

// The parts of `text` between its "."s.
std::vector<std::string_view> SplitDots(std::string_view text) {
  std::vector<std::string_view> parts;
  for (;;) {
    const size_t dot = text.find('.');
    parts.push_back(text.substr(0, dot));
    if (dot == std::string_view::npos) return parts;
    text.remove_prefix(dot + 1);
  }
}

}  // namespace

bool EndsInNumber(std::string_view domain) {
  if (domain.ends_with('.')) {
    domain.remove_suffix(1);
    if (domain.empty()) return false;
  }
  const size_t dot = domain.rfind('.');
  const std::string_view last = dot == std::string_view::npos ? domain : domain.substr(dot + 1);
  if (last.empty()) return false;
  bool digits = true;
  for (char c : last) digits = digits && IsDigit(c);
  if (digits) return true;
  if (!last.starts_with("0x") && !last.starts_with("0X")) return false;
  for (char c : last.substr(2))
    if (HexValue(c) < 0) return false;
  return true;
}

// 1. Split at "."; one empty last part (after a final ".") is dropped.
// 2. More than four parts, or a part that is no number: failure.
// 3. Every part but the last names one byte (at most 255); the last fills
//    the bytes left, so it is below 256^(5 - parts).
std::optional<std::uint32_t> ParseIpv4(std::string_view text) {
  std::vector<std::string_view> parts = SplitDots(text);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return std::nullopt;
  std::vector<std::uint64_t> numbers;
  for (std::string_view part : parts) {
    const std::optional<std::uint64_t> number = ParseIpv4Number(part);
    if (!number) return std::nullopt;
    numbers.push_back(*number);
  }
  for (size_t i = 0; i + 1 < numbers.size(); ++i)
    if (numbers[i] > 255) return std::nullopt;
  const std::uint64_t last = numbers.back();
  if (last >= (std::uint64_t{1} << (8 * (5 - numbers.size())))) return std::nullopt;
  std::uint64_t address = last;
  for (size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  return static_cast<std::uint32_t>(address);
}

std::string SerializeIpv4(std::uint32_t address) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    text += std::to_string((address >> shift) & 0xFF);
    if (shift > 0) text += '.';
  }
  return text;
}

// Reads up to eight pieces of at most four hex digits, separated by ":".
// One "::" stands for the run of zero pieces that fills the address to eight;
// a dotted IPv4 address (four decimal parts, each at most 255 and without
// leading zeros) may stand for the last two pieces.
std::optional<TIpv6Address> ParseIpv6(std::string_view text) {
  TIpv6Address address{};
  int pieceIndex = 0;
  int compress = -1;
  size_t p = 0;
  const auto at = [&text](size_t i) { return i < text.size() ? text[i] : '\0'; };
  const size_t end = text.size();
  if (at(p) == ':') {
    if (at(p + 1) != ':') return std::nullopt;
    p += 2;
    compress = ++pieceIndex;
  }
  while (p < end) {
    if (pieceIndex == 8) return std::nullopt;
    if (text[p] == ':') {
      if (compress != -1) return std::nullopt;
      ++p;
      compress = ++pieceIndex;
      continue;
    }
    unsigned value = 0;
    int length = 0;
    while (length < 4 && p < end && HexValue(text[p]) >= 0) {
      value = value * 16 + static_cast<unsigned>(HexValue(text[p]));
      ++p;
      ++length;
    }
    if (at(p) == '.') {
      if (length == 0) return std::nullopt;
      p -= static_cast<size_t>(length);
      if (pieceIndex > 6) return std::nullopt;
      int numbersSeen = 0;
      while (p < end) {
        int ipv4Piece = -1;
        if (numbersSeen > 0) {
          if (text[p] != '.' || numbersSeen >= 4) return std::nullopt;
          ++p;
        }
        if (!IsDigit(at(p))) return std::nullopt;
        while (IsDigit(at(p))) {
          const int number = text[p] - '0';
          if (ipv4Piece == -1)
            ipv4Piece = number;
          else if (ipv4Piece == 0)
            return std::nullopt;  // a leading zero
          else
            ipv4Piece = ipv4Piece * 10 + number;
          if (ipv4Piece > 255) return std::nullopt;
          ++p;
        }
        address[pieceIndex] = static_cast<std::uint16_t>(address[pieceIndex] * 0x100 + ipv4Piece);
        ++numbersSeen;
        if (numbersSeen == 2 || numbersSeen == 4) ++pieceIndex;
      }
      if (numbersSeen != 4) return std::nullopt;
      break;
    }
    if (at(p) == ':') {
      ++p;
      if (p >= end) return std::nullopt;
    } else if (p < end) {
      return std::nullopt;
    }
    address[pieceIndex++] = static_cast<std::uint16_t>(value);
  }
  if (compress != -1) {
    int swaps = pieceIndex - compress;
    pieceIndex = 7;
    while (pieceIndex != 0 && swaps > 0) {
      std::swap(address[pieceIndex], address[compress + swaps - 1]);
      --pieceIndex;
      --swaps;
    }
  } else if (pieceIndex != 8) {
    return std::nullopt;
  }
  return address;
}

std::string SerializeIpv6(const TIpv6Address& address) {
  // The first longest run of zero pieces, if two or longer.
  int compress = -1, longest = 1;
  for (int i = 0; i < 8;) {
    int j = i;
    while (j < 8 && address[j] == 0) ++j;
    if (j - i > longest) {
      compress = i;
      longest = j - i;
    }
    i = j == i ? i + 1 : j;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (int i = 0; i < 8; ++i) {
    if (i == compress) {
      text += i == 0 ? "::" : ":";
      i += longest - 1;
      continue;
    }
    const unsigned piece = address[i];
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
      const unsigned digit = (piece >> shift) & 0xF;
      if (digit != 0 || started || shift == 0) {
        text += kHex[digit];
        started = true;
      }
    }
    if (i != 7) text += ':';
  }
  return text;
}

}  // namespace Quorvane
