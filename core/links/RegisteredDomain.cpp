#include "RegisteredDomain.h"

#include "PslLibrary.h"

namespace Quorvane {

std::optional<std::string> RegisteredDomain(const THost& host) {
  if (host.Kind != THostKind::Domain) return std::nullopt;
  const TPslLibrary& psl = PslLibrary();
  // A domain holds no NUL (DomainToAscii.h), so its text ends where c_str says.
  const char* domain = psl.RegistrableDomain(psl.List, host.Text.c_str());
  if (!domain) return std::nullopt;
  return std::string(domain);
}

}  // namespace Quorvane
