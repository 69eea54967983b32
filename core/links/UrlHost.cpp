/*
 * Turns the host text of an address into its kind and serialised form, or nothing when it is
 * invalid. Brackets select IPv6 whatever the scheme; otherwise a non-special scheme keeps the text
 * as an opaque host. For special schemes the order matters: percent-decoding, the UTF-8 check,
 * conversion to ASCII, and last the choice between IPv4 and a domain, each step working on the
 * result of the one before.
 */
#include "UrlHost.h"

#include "DomainToAscii.h"
#include "ForbiddenHostBytes.h"
#include "IpAddress.h"
#include "PercentEncode.h"

namespace Quorvane {

namespace {

// Whether `text` is well-formed UTF-8 (shortest forms, no surrogates, at most U+10FFFF).
bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t length;
    // The narrowed ranges reject overlong forms after E0 and F0, surrogates after ED, and code
    // points above U+10FFFF after F4: ED A0 80 would be U+D800 and fails at its second byte.
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return false;
    }
    i += length;
  }
  return true;
}

}  // namespace

std::optional<THost> ParseHost(std::string_view input, bool special) {
  if (input.starts_with('[')) {
    if (!input.ends_with(']') || input.size() < 2) return std::nullopt;
    const std::optional<TIpv6Address> address = ParseIpv6(input.substr(1, input.size() - 2));
    if (!address) return std::nullopt;
    return THost{THostKind::Ipv6, "[" + SerializeIpv6(*address) + "]"};
  }
  if (!special) {
    for (char c : input)
      if (IsForbiddenHostByte(static_cast<unsigned char>(c))) return std::nullopt;
    THost host{input.empty() ? THostKind::Empty : THostKind::Opaque, {}};
    // "%" is not in the C0 control set, so "a%20b" stays as written.
    AppendPercentEncoded(host.Text, input, TEncodeSet::C0Control);
    return host;
  }
  std::string decoded;
  std::string_view domain = input;
  bool ascii = true, percent = false;
  for (char c : input) {
    ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    percent = percent || c == '%';
  }
  if (percent) {
    decoded = PercentDecode(input);
    domain = decoded;
  }
  // Invalid UTF-8 would be read as U+FFFD, which no domain may hold.
  if ((percent || !ascii) && !IsValidUtf8(domain)) return std::nullopt;
  std::optional<std::string> converted = DomainToAscii(domain);
  if (!converted) return std::nullopt;
  // Tested after decoding, so "127.0.0.%31" is read as 127.0.0.1. A numeric ending that ParseIpv4
  // refuses fails the whole host and never falls back to a domain.
  if (EndsInNumber(*converted)) {
    const std::optional<std::uint32_t> address = ParseIpv4(*converted);
    if (!address) return std::nullopt;
    return THost{THostKind::Ipv4, SerializeIpv4(*address)};
  }
  return THost{THostKind::Domain, std::move(*converted)};
}

}  // namespace Quorvane
