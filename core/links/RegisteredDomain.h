#pragma once
// The registered domain of a host: the part a registrar hands out, one label
// more than its public suffix by the Public Suffix List ("example.co.uk" for
// "www.example.co.uk", "foo.blogspot.com" for "a.foo.blogspot.com").

#include <optional>
#include <string>

#include "UrlHost.h"

namespace Quorvane {

// The registered domain of `host`, or nothing for an IP address, an opaque
// or empty host, and a domain that is itself a public suffix ("co.uk") or
// has no rule's label beyond one ("localhost"). Raises ELibraryError when
// libpsl cannot be loaded (PslLibrary.h).
std::optional<std::string> RegisteredDomain(const THost& host);

}  // namespace Quorvane
