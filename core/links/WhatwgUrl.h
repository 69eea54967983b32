#pragma once
// Addresses as browsers read them (the WHATWG URL Standard's basic URL
// parser and serialiser): an absolute address, or a relative one against a
// base, becomes one record whose href is what a browser's URL gives.
// Texts are UTF-8.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "UrlHost.h"

namespace Quorvane {

// One parsed address. Every part is held serialised: percent-encoded as the
// parser leaves it, without its delimiters (":", "//", "@", "?", "#").
struct TUrl {
  std::string Scheme;  // lower case: "https"
  std::string Username;
  std::string Password;
  std::optional<THost> Host;          // none: "mailto:x", "foo:/x"
  std::optional<std::uint16_t> Port;  // none also when it is the scheme's default
  // A hierarchical path: each segment with the "/" before it ("/a/b/",
  // "" for no segment). An opaque path ("mailto:a@b", "javascript:x"): the
  // text after the scheme's ":".
  std::string Path;
  bool OpaquePath = false;
  std::optional<std::string> Query;
  std::optional<std::string> Fragment;

  // Whether the scheme is special: ftp, file, http, https, ws or wss.
  bool IsSpecial() const;
  // The whole address: "https://user@example.com:8080/a/b?q#f".
  std::string Href() const;
};

// The default port of a special scheme, or nothing (file, and schemes that
// are not special).
std::optional<std::uint16_t> DefaultPort(std::string_view scheme);

// Reads `input` (an attribute value as written) as an address, relative to
// `base` when it is no absolute address: leading and trailing C0 controls
// and spaces are dropped, TAB, LF and CR removed anywhere, "\" read as "/" in
// special schemes, "." and ".." segments resolved, each part percent-encoded
// by its own set (PercentEncode.h), the host read by ParseHost. Nothing when
// it is not a valid address (or is relative and `base` is none, or a base
// with an opaque path that it cannot be relative to). Raises ELibraryError
// when a host needs ICU and it cannot be loaded.
std::optional<TUrl> ParseUrl(std::string_view input, const TUrl* base = nullptr);

}  // namespace Quorvane
