#pragma once
// What a fetch sends of the user's own besides the address: header lines,
// cookies, a user name and password; the checks that keep each of them to
// the one header line it belongs in (a line break inside one would start a
// header or a request of the sender's choosing); and an address with its
// user name and password taken out.

#include <optional>
#include <string>
#include <string_view>

namespace Quorvane {

// A user name and password for HTTP authentication.
struct TCredentials {
  std::string User;
  std::string Password;
};

// Why `line` cannot be sent as a header line, or nothing when it can. It
// must read "Name: value": a name of the letters, digits and
// !#$%&'*+-.^_`|~ of an HTTP token, a colon, then any value without CR, LF
// or NUL. The reason names neither the line nor its value, which may be a
// secret ("a header needs the form 'Name: value'").
std::optional<std::string> HeaderLineFault(std::string_view line);

// Why `cookies` ("a=b; c=d") cannot be sent as the Cookie header's value,
// or nothing: each pair NAME=VALUE, the pairs separated by ";", without CR,
// LF or NUL.
std::optional<std::string> CookieFault(std::string_view cookies);

// Why `credentials` cannot be sent, or nothing: an empty user name, or a NUL
// in either (which would end it early on its way to the client).
std::optional<std::string> CredentialsFault(const TCredentials& credentials);

// `address` without the "user:password@" (or "user@") of its authority;
// any other address as it is. "http://u:p@host/a" gives "http://host/a".
std::string WithoutCredentials(std::string_view address);

}  // namespace Quorvane
