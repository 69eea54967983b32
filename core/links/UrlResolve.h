#pragma once
// Reference resolution after RFC 3986 (section 5): a link's value, absolute
// or relative, against the page's base address, by uriparser (UriLibrary.h).
// Texts are UTF-8.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Quorvane {

// The text of an attribute value as an RFC 3986 reference, the way browsers
// read a link: blanks and control characters at either end removed, TAB, LF
// and CR inside removed, and every byte that a URI may not hold there (a
// blank, bytes outside ASCII, `"<>\^`{|}`, a "%" not followed by two hex
// digits, "[" or "]" outside the authority, a second "#") percent-encoded.
// Characters a URI may hold stay as they are.
std::string ReferenceText(std::string_view value);

// Resolves references against one base address. Each object belongs to one
// thread at a time; many may live on many threads at once.
class TUrlResolver {
 public:
  // `base` is read as ReferenceText reads a value; when it is no absolute URI
  // (it lacks a scheme, or does not parse), only absolute references resolve.
  // Loads uriparser on first use: raises ELibraryError when it cannot.
  explicit TUrlResolver(std::string_view base);
  ~TUrlResolver();
  TUrlResolver(const TUrlResolver&) = delete;
  TUrlResolver& operator=(const TUrlResolver&) = delete;

  // Whether the base is an absolute URI.
  bool HasBase() const noexcept { return FBase != nullptr; }

  // The target URI of the reference `value` (read by ReferenceText), with
  // its dot segments removed (5.2.4 as written, rootless paths too:
  // "foo:a/../b" is "foo:/b") and its authority as written ("[::1]" stays
  // so), or nothing when it does not parse, or is relative and there is no
  // base.
  std::optional<std::string> Resolve(std::string_view value) const;

 private:
  struct TParsed;
  std::unique_ptr<TParsed> FBase;
};

}  // namespace Quorvane
