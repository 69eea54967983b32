#include "UrlResolve.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "UriLibrary.h"

namespace Quorvane {

// One parsed URI; its members point into `Text`, so the text lives with it.
struct TUrlResolver::TParsed {
  std::string Text;
  UriUriA Uri{};
  bool Owned = false;  // Uri holds members uriparser allocated

  ~TParsed() {
    if (Owned) UriLibrary().FreeUriMembers(&Uri);
  }

  // Parses `text`; false when it is no URI reference.
  bool Parse(std::string text) {
    Text = std::move(text);
    const char* errorAt = nullptr;
    // On failure uriparser frees what it made itself.
    Owned =
        UriLibrary().ParseSingleUriEx(&Uri, Text.data(), Text.data() + Text.size(), &errorAt) == URI_SUCCESS;
    return Owned;
  }

  bool IsAbsolute() const { return Uri.scheme.first != nullptr; }
};

namespace {

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Whether a URI may hold the byte `c` as it is (RFC 3986: unreserved,
// reserved, and "%" of a percent-encoding, checked by the caller).
bool IsUriCharacter(unsigned char c) {
  if (c >= 'a' && c <= 'z') return true;
  if (c >= 'A' && c <= 'Z') return true;
  if (c >= '0' && c <= '9') return true;
  for (char allowed : std::string_view("-._~:/?#[]@!$&'()*+,;="))
    if (c == static_cast<unsigned char>(allowed)) return true;
  return false;
}

// An absolute URI and its serialised form, or nothing.
std::optional<std::string> ToText(const TUriLibrary& uri, const UriUriA& parsed) {
  int size = 0;
  if (uri.ToStringCharsRequired(&parsed, &size) != URI_SUCCESS) return std::nullopt;
  std::string text(static_cast<size_t>(size) + 1, '\0');
  int written = 0;
  if (uri.ToString(text.data(), &parsed, size + 1, &written) != URI_SUCCESS) return std::nullopt;
  text.resize(static_cast<size_t>(written > 0 ? written - 1 : 0));  // less the NUL
  return text;
}

}  // namespace

std::string ReferenceText(std::string_view value) {
  auto trimmed = [](unsigned char c) { return c <= 0x20; };
  while (!value.empty() && trimmed(static_cast<unsigned char>(value.front()))) value.remove_prefix(1);
  while (!value.empty() && trimmed(static_cast<unsigned char>(value.back()))) value.remove_suffix(1);
  std::string clean;
  clean.reserve(value.size());
  for (char c : value)
    if (c != '\t' && c != '\n' && c != '\r') clean += c;
  // The authority ("//host:port" after the scheme, if any) is the one place
  // where "[" and "]" may stand as they are (around an IP literal).
  size_t authorityStart = std::string::npos, authorityEnd = std::string::npos;
  const size_t schemeEnd = clean.find_first_of(":/?#");
  const bool hasScheme = schemeEnd != std::string::npos && schemeEnd > 0 && clean[schemeEnd] == ':' &&
                         std::isalpha(static_cast<unsigned char>(clean[0]));
  const size_t slashes = hasScheme ? schemeEnd + 1 : 0;
  if (clean.compare(slashes, 2, "//") == 0) {
    authorityStart = slashes + 2;
    authorityEnd = std::min(clean.find_first_of("/?#", authorityStart), clean.size());
  }
  static const char kHex[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(clean.size());
  bool inFragment = false;
  for (size_t i = 0; i < clean.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(clean[i]);
    bool keep = IsUriCharacter(c);
    if (c == '%') keep = i + 2 < clean.size() && IsHex(clean[i + 1]) && IsHex(clean[i + 2]);
    if (c == '[' || c == ']') keep = i >= authorityStart && i < authorityEnd;
    if (c == '#') {
      keep = !inFragment;  // a fragment may not hold another "#"
      inFragment = true;
    }
    if (keep) {
      text += static_cast<char>(c);
    } else {
      text += '%';
      text += kHex[c >> 4];
      text += kHex[c & 0xF];
    }
  }
  return text;
}

TUrlResolver::TUrlResolver(std::string_view base) {
  UriLibrary();  // a missing library is an error of the whole run, not of one value
  auto parsed = std::make_unique<TParsed>();
  if (parsed->Parse(ReferenceText(base)) && parsed->IsAbsolute()) FBase = std::move(parsed);
}

TUrlResolver::~TUrlResolver() = default;

std::optional<std::string> TUrlResolver::Resolve(std::string_view value) const {
  const TUriLibrary& uri = UriLibrary();
  TParsed reference;
  if (!reference.Parse(ReferenceText(value))) return std::nullopt;
  // An absolute reference needs no base: it is its own (RFC 3986 5.2.2 then
  // takes its every part, dot segments removed).
  const UriUriA* base = FBase ? &FBase->Uri : reference.IsAbsolute() ? &reference.Uri : nullptr;
  if (!base) return std::nullopt;
  UriUriA target{};
  if (uri.AddBaseUriEx(&target, &reference.Uri, base, URI_RESOLVE_STRICTLY) != URI_SUCCESS) {
    uri.FreeUriMembers(&target);
    return std::nullopt;
  }
  std::optional<std::string> text = ToText(uri, target);
  uri.FreeUriMembers(&target);
  return text;
}

}  // namespace Quorvane
