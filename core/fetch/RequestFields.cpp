/*
 * Checks the header lines, cookies and credentials a caller adds to a request, and strips the
 * credentials from an address. Each fault check answers a fixed text for the first rule broken, or
 * nothing when the input passes, and never quotes the input. No state is kept between calls.
 */
#include "RequestFields.h"

#include <algorithm>

namespace Quorvane {

namespace {

bool HasLineBreakOrNul(std::string_view text) {
  // The explicit length 3 keeps the NUL in the set; a view built from the bare literal would end
  // before it.
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// A character of an HTTP token (RFC 9110, 5.6.2).
bool IsTokenCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

}  // namespace

std::optional<std::string> HeaderLineFault(std::string_view line) {
  if (HasLineBreakOrNul(line)) return "a header may not hold a line break (CR or LF) or a NUL";
  const std::size_t colon = line.find(':');
  const std::string_view name = line.substr(0, colon);
  // Without a colon `name` is the whole line, so the colon needs its own test; ":x" fails on its
  // empty name.
  bool token = colon != std::string_view::npos && !name.empty();
  for (const char c : name) token = token && IsTokenCharacter(c);
  if (!token) return "a header needs the form 'Name: value' (a name of letters, digits and !#$%&'*+-.^_`|~)";
  return std::nullopt;
}

std::optional<std::string> CookieFault(std::string_view cookies) {
  if (HasLineBreakOrNul(cookies)) return "a cookie may not hold a line break (CR or LF) or a NUL";
  // Each pair between the semicolons, blanks around it ignored.
  std::size_t at = 0;
  // "<=" gives the piece after a final ";" its own round: "a=b;" is read at 0 and at 4, then `at`
  // is 5 and the loop ends. An empty text gets one round and is refused.
  while (at <= cookies.size()) {
    std::size_t end = cookies.find(';', at);
    if (end == std::string_view::npos) end = cookies.size();
    std::string_view pair = cookies.substr(at, end - at);
    while (!pair.empty() && (pair.front() == ' ' || pair.front() == '\t')) pair.remove_prefix(1);
    const std::size_t equals = pair.find('=');
    // Only the last piece may be empty, so "a=b;;c=d" fails at its middle one.
    const bool emptyAllowed = pair.empty() && at > 0 && end == cookies.size();  // "a=b;"
    if (!emptyAllowed && (equals == 0 || equals == std::string_view::npos))
      return "cookies need the form 'name=value; name2=value2'";
    at = end + 1;
  }
  return std::nullopt;
}

std::optional<std::string> CredentialsFault(const TCredentials& credentials) {
  if (credentials.User.empty()) return "the user name is empty";
  const std::string_view nul("\0", 1);
  if (credentials.User.find(nul) != std::string::npos || credentials.Password.find(nul) != std::string::npos)
    return "a user name or password may not hold a NUL";
  return std::nullopt;
}

std::string WithoutCredentials(std::string_view address) {
  // The authority runs from "//" after the scheme to the first "/", "?" or
  // "#"; its user part ends at its last "@".
  const std::size_t scheme = address.find("://");
  if (scheme == std::string_view::npos) return std::string(address);
  const std::size_t start = scheme + 3;
  const std::size_t end = std::min(address.find_first_of("/?#", start), address.size());
  const std::size_t at = address.substr(start, end - start).rfind('@');
  if (at == std::string_view::npos) return std::string(address);
  return std::string(address.substr(0, start)) + std::string(address.substr(start + at + 1));
}

}  // namespace Quorvane
