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

// The serialised form of an absolute URI, or nothing. uriparser writes an
// IPv6 literal it has parsed in its own expanded form ("[::1]" as
// "[0000:...:0001]"); RFC 3986 (5.3) copies the authority as written, so the
// literal is handed over as the text it was read from (uriparser writes an
// IP literal it has not parsed, "[v7.x]", exactly so).
std::optional<std::string> ToText(const TUriLibrary& uri, const UriUriA& parsed) {
  UriUriA asWritten = parsed;  // a shallow copy: it owns nothing and is never freed
  if (asWritten.hostData.ip6 != nullptr) {
    asWritten.hostData.ip6 = nullptr;
    asWritten.hostData.ipFuture = asWritten.hostText;  // the text between the brackets
  }
  int size = 0;
  if (uri.ToStringCharsRequired(&asWritten, &size) != URI_SUCCESS) return std::nullopt;
  std::string text(static_cast<size_t>(size) + 1, '\0');
  int written = 0;
  if (uri.ToString(text.data(), &asWritten, size + 1, &written) != URI_SUCCESS) return std::nullopt;
  text.resize(static_cast<size_t>(written > 0 ? written - 1 : 0));  // less the NUL
  return text;
}

bool HasAuthority(const UriUriA& parsed) {
  return parsed.hostText.first != nullptr || parsed.hostData.ip4 != nullptr ||
         parsed.hostData.ip6 != nullptr || parsed.hostData.ipFuture.first != nullptr;
}

// The path of a URI without authority, as written: "/" when it is absolute,
// then its segments joined by "/".
std::string PathText(const UriUriA& parsed) {
  std::string path = parsed.absolutePath ? "/" : "";
  for (const UriPathSegmentA* segment = parsed.pathHead; segment; segment = segment->next) {
    if (segment != parsed.pathHead) path += '/';
    path.append(segment->text.first, segment->text.afterLast);
  }
  return path;
}

// RFC 3986 5.2.4, step by step as its text says, on a path of any form.
std::string RemoveDotSegments(std::string_view input) {
  std::string output;
  auto dropLastSegment = [&output] {
    const size_t slash = output.rfind('/');
    output.erase(slash == std::string::npos ? 0 : slash);
  };
  while (!input.empty()) {
    if (input.starts_with("../")) {  // A
      input.remove_prefix(3);
    } else if (input.starts_with("./")) {  // A
      input.remove_prefix(2);
    } else if (input.starts_with("/./")) {  // B
      input.remove_prefix(2);
    } else if (input == "/.") {  // B
      input = "/";
    } else if (input.starts_with("/../")) {  // C
      input.remove_prefix(3);
      dropLastSegment();
    } else if (input == "/..") {  // C
      input = "/";
      dropLastSegment();
    } else if (input == "." || input == "..") {  // D
      input = {};
    } else {  // E: the first segment, with its "/" if any, goes to the output
      const size_t end = input.find('/', 1);
      const size_t length = end == std::string_view::npos ? input.size() : end;
      output.append(input.substr(0, length));
      input.remove_prefix(length);
    }
  }
  return output;
}

// Repairs the path of `text`, a target without authority that uriparser
// wrote for `reference` against `base`, where uriparser departs from RFC 3986:
//  1. A rootless path (no "/" at its start: "foo:a/../b", or a relative
//     reference against "foo:b/c") has its dot segments removed by 5.2.4 as
//     written, which can leave a "/" in front: "foo:a/../b" is "foo:/b" and
//     "../.." against "foo:b/c/d" is "foo:/" (uriparser drops that "/" and
//     gives "foo:b" and "foo:").
//  2. A path beginning with "//" would be read back as an authority
//     ("foo:/..//x" would become "foo://x", host x): "/." goes before it, as
//     uriparser itself does in other cases ("foo:/.//x", the same path).
void RepairPathWithoutAuthority(std::string& text, const UriUriA& reference, const UriUriA& base) {
  const size_t pathStart = text.find(':') + 1;  // a target always has a scheme
  const size_t pathEnd = std::min(text.find_first_of("?#", pathStart), text.size());
  std::optional<std::string> path;
  const bool referenceHasPath = reference.absolutePath || reference.pathHead != nullptr;
  if (reference.scheme.first != nullptr) {
    if (!reference.absolutePath) path = RemoveDotSegments(PathText(reference));  // 5.2.2: R's own path
  } else if (!HasAuthority(reference) && referenceHasPath && !reference.absolutePath && !HasAuthority(base) &&
             !base.absolutePath) {
    // 5.2.3: the base's path up to its last "/", then the reference's.
    const std::string basePath = PathText(base);
    const size_t slash = basePath.rfind('/');
    path = RemoveDotSegments((slash == std::string::npos ? std::string() : basePath.substr(0, slash + 1)) +
                             PathText(reference));
  }
  if (path) text.replace(pathStart, pathEnd - pathStart, *path);
  if (text.compare(pathStart, 2, "//") == 0) text.insert(pathStart, "/.");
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
  if (text && !HasAuthority(target)) RepairPathWithoutAuthority(*text, reference.Uri, *base);
  uri.FreeUriMembers(&target);
  return text;
}

}  // namespace Quorvane
