#include "CharsetSniff.h"

#include <algorithm>
#include <memory>

#include "Charset.h"
#include "IcuLibrary.h"
#include "core/platform/Platform.h"
#include "htmlparser/AsciiCase.h"
#include "htmlparser/Blanks.h"

namespace Quorvane {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string_view TrimmedLabel(std::string_view label) {
  while (!label.empty() && HtmlTree::IsHtmlWhitespace(label.front())) label.remove_prefix(1);
  while (!label.empty() && HtmlTree::IsHtmlWhitespace(label.back())) label.remove_suffix(1);
  return label;
}

// The prescan's reading of one attribute of a tag, from `at` on (after the
// HTML standard's "get an attribute"); moves `at` past it. Nothing when the
// tag ends (or the text does) first. The name comes in lower case.
struct TPrescanAttribute {
  std::string Name;
  std::string Value;
};

std::optional<TPrescanAttribute> GetAttribute(std::string_view text, size_t& at) {
  while (at < text.size() && (HtmlTree::IsHtmlWhitespace(text[at]) || text[at] == '/')) ++at;
  if (at >= text.size() || text[at] == '>') return std::nullopt;
  TPrescanAttribute attribute;
  // The name: up to "=" (not as its first byte), a blank, "/" or ">".
  for (;; ++at) {
    if (at >= text.size()) return std::nullopt;
    const char c = text[at];
    if (c == '=' && !attribute.Name.empty()) break;
    if (HtmlTree::IsHtmlWhitespace(c)) {
      while (at < text.size() && HtmlTree::IsHtmlWhitespace(text[at])) ++at;
      if (at >= text.size()) return std::nullopt;
      if (text[at] != '=') return attribute;  // no value
      break;
    }
    if (c == '/' || c == '>') return attribute;
    attribute.Name += HtmlTree::ToLowerAscii(c);
  }
  ++at;  // the "="
  while (at < text.size() && HtmlTree::IsHtmlWhitespace(text[at])) ++at;
  if (at >= text.size()) return std::nullopt;
  const char quote = text[at];
  if (quote == '"' || quote == '\'') {
    const size_t end = text.find(quote, at + 1);
    if (end == std::string_view::npos) return std::nullopt;
    attribute.Value = HtmlTree::LowerCaseAscii(text.substr(at + 1, end - at - 1));
    at = end + 1;
    return attribute;
  }
  if (quote == '>') return attribute;
  while (at < text.size() && !HtmlTree::IsHtmlWhitespace(text[at]) && text[at] != '>')
    attribute.Value += HtmlTree::ToLowerAscii(text[at++]);
  return attribute;
}

// The charset a meta element's content value names ("text/html;
// charset=gbk"): after "charset", blanks, "=" and blanks, a quoted value up
// to its closing quote, or a bare one up to a blank or ";".
std::optional<std::string> CharsetFromMetaContent(std::string_view content) {
  size_t at = 0;
  for (;;) {
    at = content.find("charset", at);
    if (at == std::string_view::npos) return std::nullopt;
    at += 7;
    while (at < content.size() && HtmlTree::IsHtmlWhitespace(content[at])) ++at;
    if (at < content.size() && content[at] == '=') break;
  }
  ++at;
  while (at < content.size() && HtmlTree::IsHtmlWhitespace(content[at])) ++at;
  if (at >= content.size()) return std::nullopt;
  const char quote = content[at];
  if (quote == '"' || quote == '\'') {
    const size_t end = content.find(quote, at + 1);
    if (end == std::string_view::npos) return std::nullopt;
    return std::string(content.substr(at + 1, end - at - 1));
  }
  size_t end = at;
  while (end < content.size() && !HtmlTree::IsHtmlWhitespace(content[end]) && content[end] != ';') ++end;
  if (end == at) return std::nullopt;
  return std::string(content.substr(at, end - at));
}

// The charset a meta tag's attributes declare (from `at`, after "<meta"),
// or nothing; moves `at` past the attributes read.
std::optional<std::string> MetaCharset(std::string_view text, size_t& at) {
  bool gotPragma = false;
  std::optional<bool> needPragma;
  std::optional<std::string> charset;
  bool seenHttpEquiv = false, seenContent = false, seenCharset = false;
  while (std::optional<TPrescanAttribute> attribute = GetAttribute(text, at)) {
    if (attribute->Name == "http-equiv" && !seenHttpEquiv) {
      seenHttpEquiv = true;
      if (attribute->Value == "content-type") gotPragma = true;
    } else if (attribute->Name == "content" && !seenContent) {
      seenContent = true;
      if (!charset) {
        if ((charset = CharsetFromMetaContent(attribute->Value))) needPragma = true;
      }
    } else if (attribute->Name == "charset" && !seenCharset) {
      seenCharset = true;
      charset = attribute->Value;
      needPragma = false;
    }
  }
  if (!needPragma || (*needPragma && !gotPragma) || !charset) return std::nullopt;
  std::string label(TrimmedLabel(*charset));
  if (label.empty()) return std::nullopt;
  return label;
}

// Whether `bytes` are well-formed UTF-8: no stray continuation byte, no
// sequence cut short, no overlong form, no surrogate, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* const end = p + bytes.size();
  while (p < end) {
    const unsigned char lead = *p;
    if (lead < 0x80) {
      ++p;
      continue;
    }
    size_t length;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (static_cast<size_t>(end - p) < length) return false;
    if (p[1] < low || p[1] > high) return false;
    for (size_t i = 2; i < length; ++i)
      if (p[i] < 0x80 || p[i] > 0xBF) return false;
    p += length;
  }
  return true;
}

struct TDetectorClose {
  void operator()(UCharsetDetector* detector) const { IcuDetector().Close(detector); }
};

// ICU's charset detector's best guess for `bytes`, or "windows-1252".
std::string DetectCharset(std::string_view bytes) {
  const TIcuDetector* icu = nullptr;
  try {
    icu = &IcuDetector();
  } catch (const ELibraryError& e) {
    throw ECharsetError(e.what());
  }
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UCharsetDetector, TDetectorClose> detector(icu->Open(&status));
  if (U_FAILURE(status) || !detector) return "windows-1252";
  // The detector reads at most a 32-bit count; the start of a page tells enough.
  const int32_t size = static_cast<int32_t>(std::min<size_t>(bytes.size(), size_t{1} << 20));
  icu->SetText(detector.get(), bytes.data(), size, &status);
  const UCharsetMatch* match = icu->Detect(detector.get(), &status);
  if (U_FAILURE(status) || !match) return "windows-1252";
  const char* name = icu->GetName(match, &status);
  if (U_FAILURE(status) || !name || !*name) return "windows-1252";
  return name;
}

}  // namespace

std::optional<std::string> PrescanCharset(std::string_view bytes) {
  const std::string_view text = bytes.substr(0, kPrescanBytes);
  size_t at = 0;
  while (at < text.size()) {
    if (text.compare(at, 4, "<!--") == 0) {
      const size_t end = text.find("-->", at + 2);
      if (end == std::string_view::npos) return std::nullopt;
      at = end + 3;
    } else if (HtmlTree::StartsWithLowerAscii(text.substr(at), "<meta") && at + 5 < text.size() &&
               (HtmlTree::IsHtmlWhitespace(text[at + 5]) || text[at + 5] == '/')) {
      at += 6;
      if (std::optional<std::string> label = MetaCharset(text, at)) {
        const std::string lower = HtmlTree::LowerCaseAscii(*label);
        if (lower.starts_with("utf-16") || lower == "unicodefffe" || lower == "unicode" ||
            lower == "csunicode" || lower == "iso-10646-ucs-2" || lower == "ucs-2")
          return "utf-8";
        if (lower == "x-user-defined") return "windows-1252";
        return label;
      }
    } else if (text[at] == '<' && at + 1 < text.size() &&
               (IsAsciiLetter(text[at + 1]) ||
                (text[at + 1] == '/' && at + 2 < text.size() && IsAsciiLetter(text[at + 2])))) {
      // Another tag: its name, then its attributes.
      while (at < text.size() && !HtmlTree::IsHtmlWhitespace(text[at]) && text[at] != '>') ++at;
      while (GetAttribute(text, at)) {
      }
      ++at;
    } else if (text.compare(at, 2, "<!") == 0 || text.compare(at, 2, "</") == 0 ||
               text.compare(at, 2, "<?") == 0) {
      const size_t end = text.find('>', at + 2);
      if (end == std::string_view::npos) return std::nullopt;
      at = end + 1;
    } else {
      ++at;
    }
  }
  return std::nullopt;
}

TSniffedCharset SniffCharset(std::string_view bytes, const std::optional<std::string>& declared) {
  // 1. A byte-order mark.
  if (bytes.starts_with("\xEF\xBB\xBF")) return {"utf-8", 3};
  if (bytes.starts_with("\xFE\xFF")) return {"UTF-16BE", 2};
  if (bytes.starts_with("\xFF\xFE")) return {"UTF-16LE", 2};
  // 2. What the transport named.
  if (declared && !TrimmedLabel(*declared).empty()) return {*declared, 0};
  // 3. The page's own declaration.
  if (std::optional<std::string> label = PrescanCharset(bytes)) return {*label, 0};
  // 4. UTF-8 when it reads as such.
  if (IsValidUtf8(bytes)) return {"utf-8", 0};
  // 5. ICU's guess.
  return {DetectCharset(bytes), 0};
}

}  // namespace Quorvane
