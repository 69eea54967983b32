#pragma once
// The IP addresses of an address's host: IPv4 written in any of the forms
// browsers take (one to four parts, each decimal, octal "017" or hex "0x1F";
// the last part fills the bytes left), IPv6 between brackets with "::" and a
// dotted IPv4 tail, and their serialised forms.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Quorvane {

// Whether the host text `domain` (ASCII, lower case) is to be read as an IPv4
// address: its last part, less one empty part after a final ".", is all
// decimal digits or "0x" and hex digits.
bool EndsInNumber(std::string_view domain);

// The IPv4 address `text` (such as "127.1", "0x7f.0.0.1", "2130706433"), or
// nothing when a part is no number or the numbers do not fit.
std::optional<std::uint32_t> ParseIpv4(std::string_view text);

// "127.0.0.1".
std::string SerializeIpv4(std::uint32_t address);

// The eight 16-bit pieces of an IPv6 address, most significant first.
using TIpv6Address = std::array<std::uint16_t, 8>;

// The IPv6 address `text`, the part between the brackets ("::1",
// "1:2::3.4.5.6"), or nothing.
std::optional<TIpv6Address> ParseIpv6(std::string_view text);

// Lower-case hex pieces without leading zeros, the first longest run of two
// or more zero pieces written "::", and no brackets: "2001:db8::1".
std::string SerializeIpv6(const TIpv6Address& address);

}  // namespace Quorvane
