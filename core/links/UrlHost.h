#pragma once
// The host of an address: what a browser reads between the "//" (and any
// user name) and the port or path, and the form it writes it in.

#include <optional>
#include <string>
#include <string_view>

namespace Quorvane {

enum class THostKind : unsigned char {
  Domain,  // a name, in ASCII: "example.com", "xn--mnchen-3ya.de"
  Ipv4,    // "127.0.0.1"
  Ipv6,    // "[::1]"
  Opaque,  // the host of an address whose scheme has no host rules ("foo://a%20b"), percent-encoded
  Empty,   // "" (file:///x, foo:///x)
};

struct THost {
  THostKind Kind = THostKind::Empty;
  std::string Text;  // the serialised form, brackets around IPv6 included
};

// Reads the host text `input` (as written, percent-encoded or not) of an
// address whose scheme is special (http, https, ws, wss, ftp, file) or not:
//  - "[...]": an IPv6 address (IpAddress.h);
//  - not special: an opaque host, which may not hold a byte that no host
//    may (NUL, TAB, LF, CR, space, # / : < > ? @ [ \ ] ^ |), its bytes of the
//    C0 control set percent-encoded;
//  - special: percent-decoded, read as UTF-8 (invalid UTF-8 fails), turned
//    into ASCII (DomainToAscii.h), then an IPv4 address when its last part
//    is a number.
// Nothing when the host is not valid. Raises ELibraryError when a domain
// needs ICU and it cannot be loaded.
std::optional<THost> ParseHost(std::string_view input, bool special);

}  // namespace Quorvane
