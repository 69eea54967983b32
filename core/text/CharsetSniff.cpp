#include "CharsetSniff.h"

#include <algorithm>
#include <memory>

#include "Charset.h"
#include "EncodingLabels.h"
#include "IcuLibrary.h"
#include "base/AsciiCase.h"
#include "base/Blanks.h"
#include "core/platform/SharedLibrary.h"

namespace Quorvane {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string_view TrimmedLabel(std::string_view label) {
  while (!label.empty() && Base::IsHtmlWhitespace(label.front())) label.remove_prefix(1);
  while (!label.empty() && Base::IsHtmlWhitespace(label.back())) label.remove_suffix(1);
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
  while (at < text.size() && (Base::IsHtmlWhitespace(text[at]) || text[at] == '/')) ++at;
  if (at >= text.size() || text[at] == '>') return std::nullopt;
  TPrescanAttribute attribute;
  // The name: up to "=" (not as its first byte), a blank, "/" or ">".
  for (;; ++at) {
    if (at >= text.size()) return std::nullopt;
    const char c = text[at];
    if (c == '=' && !attribute.Name.empty()) break;
    if (Base::IsHtmlWhitespace(c)) {
      while (at < text.size() && Base::IsHtmlWhitespace(text[at])) ++at;
      if (at >= text.size()) return std::nullopt;
      if (text[at] != '=') return attribute;  // no value
      break;
    }
    if (c == '/' || c == '>') return attribute;
    attribute.Name += Base::ToLowerAscii(c);
  }
  ++at;  // the "="
  while (at < text.size() && Base::IsHtmlWhitespace(text[at])) ++at;
  if (at >= text.size()) return std::nullopt;
  const char quote = text[at];
  if (quote == '"' || quote == '\'') {
    const size_t end = text.find(quote, at + 1);
    if (end == std::string_view::npos) return std::nullopt;
    attribute.Value = Base::LowerCaseAscii(text.substr(at + 1, end - at - 1));
    at = end + 1;
    return attribute;
  }
  if (quote == '>') return attribute;
  while (at < text.size() && !Base::IsHtmlWhitespace(text[at]) && text[at] != '>')
    attribute.Value += Base::ToLowerAscii(text[at++]);
  return attribute;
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

// The byte order of UTF-16 without a byte-order mark, told by where the NUL
// bytes stand among the first kPrescanBytes (step 4 of SniffCharset), or nothing.
std::optional<std::string> Utf16ByNulPattern(std::string_view bytes) {
  const std::string_view head = bytes.substr(0, std::min(bytes.size(), kPrescanBytes) & ~size_t{1});
  const size_t pairs = head.size() / 2;
  if (pairs < 2) return std::nullopt;
  size_t evenNuls = 0, oddNuls = 0;
  for (size_t i = 0; i < head.size(); i += 2) {
    evenNuls += head[i] == '\0' ? 1 : 0;
    oddNuls += head[i + 1] == '\0' ? 1 : 0;
  }
  if (oddNuls * 4 >= pairs && evenNuls * 8 <= oddNuls) return "utf-16le";
  if (evenNuls * 4 >= pairs && oddNuls * 8 <= evenNuls) return "utf-16be";
  return std::nullopt;
}

// The text of a page as the detector should see it: the bytes outside tags,
// comments and the bodies of script and style elements (each left out piece
// counts as one blank). ICU's own input filter gives up on a page whose text
// is under 100 bytes beside 600 of markup: the small page that most needs
// it. When the text holds no byte above ASCII (the page's other bytes stand
// in attribute values), the page is answered whole.
std::string_view TextForDetector(std::string_view bytes, std::string& text) {
  text.clear();
  bool high = false;
  size_t at = 0;
  while (at < bytes.size()) {
    const char c = bytes[at];
    const char next = at + 1 < bytes.size() ? bytes[at + 1] : '\0';
    const bool tagStart = c == '<' && (IsAsciiLetter(next) || next == '/' || next == '!' || next == '?');
    if (!tagStart) {
      high = high || static_cast<unsigned char>(c) >= 0x80;
      text += c;
      ++at;
      continue;
    }
    text += ' ';
    if (bytes.compare(at, 4, "<!--") == 0) {
      const size_t end = bytes.find("-->", at + 4);
      at = end == std::string_view::npos ? bytes.size() : end + 3;
      continue;
    }
    // The tag runs to the first ">" outside quotes; the body of a script
    // or style element to its end tag.
    std::string_view rawTextEnd;
    if (Base::StartsWithLowerAscii(bytes.substr(at), "<script"))
      rawTextEnd = "</script";
    else if (Base::StartsWithLowerAscii(bytes.substr(at), "<style"))
      rawTextEnd = "</style";
    char quote = 0;     // the quote of the attribute value being passed over
    char lastSeen = 0;  // the last byte outside quotes that is no blank
    for (++at; at < bytes.size(); ++at) {
      const char d = bytes[at];
      if (quote != 0) {
        if (d == quote) quote = 0;
      } else if ((d == '"' || d == '\'') && lastSeen == '=') {
        quote = d;
      } else if (d == '>') {
        break;
      }
      if (quote == 0 && !Base::IsHtmlWhitespace(d)) lastSeen = d;
    }
    ++at;
    if (!rawTextEnd.empty())
      while (at < bytes.size() && !Base::StartsWithLowerAscii(bytes.substr(at), rawTextEnd)) ++at;
  }
  return high ? std::string_view(text) : bytes;
}

struct TDetectorClose {
  void operator()(UCharsetDetector* detector) const { IcuDetector().Close(detector); }
};

// Step 6 and 7 of SniffCharset: ICU's charset detector's most confident
// guess that it may take, or windows-1252 with a warning.
TSniffedCharset DetectCharset(std::string_view bytes) {
  const TIcuDetector* icu = nullptr;
  try {
    icu = &IcuDetector();
  } catch (const ELibraryError& e) {
    throw ECharsetError(e.what());
  }
  TSniffedCharset fallback{
      "windows-1252", 0, TCharsetSource::Fallback,
      "charset unknown, read as windows-1252: not declared, not UTF-8, and ICU's charset "
      "detector has no guess"};
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UCharsetDetector, TDetectorClose> detector(icu->Open(&status));
  if (U_FAILURE(status) || !detector) return fallback;
  icu->EnableInputFilter(detector.get(), true);  // markup is not text
  // The detector reads at most a 32-bit count; the start of a page tells enough.
  std::string textBuffer;
  const std::string_view text = TextForDetector(bytes.substr(0, size_t{1} << 20), textBuffer);
  icu->SetText(detector.get(), text.data(), static_cast<int32_t>(text.size()), &status);
  int32_t count = 0;
  const UCharsetMatch** matches = icu->DetectAll(detector.get(), &count, &status);
  if (U_FAILURE(status) || !matches) return fallback;
  // The matches come most confident first.
  for (int32_t i = 0; i < count; ++i) {
    UErrorCode matchStatus = U_ZERO_ERROR;
    const char* name = icu->GetName(matches[i], &matchStatus);
    const int32_t confidence = icu->GetConfidence(matches[i], &matchStatus);
    if (U_FAILURE(matchStatus) || !name) continue;
    const std::optional<std::string_view> encoding = EncodingOfLabel(name);
    // Step 5 has found the bytes are no UTF-8; UTF-16 needs step 4's pattern.
    if (!encoding || *encoding == "utf-8" || encoding->starts_with("utf-16") || !DeclaredEncoding(*encoding))
      continue;
    if (confidence < kMinDetectorConfidence) {
      fallback.Warning =
          "charset unknown, read as windows-1252: not declared, not UTF-8, and ICU's charset "
          "detector's best guess, " +
          std::string(name) + ", has a confidence of only " + std::to_string(confidence) + " in 100";
      return fallback;
    }
    return {std::string(*encoding), 0, TCharsetSource::Detector, {}};
  }
  return fallback;
}

}  // namespace

std::optional<std::string> DeclaredEncoding(std::string_view label) {
  const std::optional<std::string_view> encoding = EncodingOfLabel(label);
  if (!encoding || *encoding == "replacement" || *encoding == "iso-8859-16") return std::nullopt;
  if (encoding->starts_with("utf-16")) return "utf-8";
  if (*encoding == "x-user-defined") return "windows-1252";
  return std::string(*encoding);
}

std::optional<std::string> CharsetFromMetaContent(std::string_view content) {
  size_t at = 0;
  for (;;) {
    at = content.find("charset", at);
    if (at == std::string_view::npos) return std::nullopt;
    at += 7;
    while (at < content.size() && Base::IsHtmlWhitespace(content[at])) ++at;
    if (at < content.size() && content[at] == '=') break;
  }
  ++at;
  while (at < content.size() && Base::IsHtmlWhitespace(content[at])) ++at;
  if (at >= content.size()) return std::nullopt;
  const char quote = content[at];
  if (quote == '"' || quote == '\'') {
    const size_t end = content.find(quote, at + 1);
    if (end == std::string_view::npos) return std::nullopt;
    return std::string(content.substr(at + 1, end - at - 1));
  }
  size_t end = at;
  while (end < content.size() && !Base::IsHtmlWhitespace(content[end]) && content[end] != ';') ++end;
  if (end == at) return std::nullopt;
  return std::string(content.substr(at, end - at));
}

std::optional<std::string> PrescanCharset(std::string_view bytes) {
  const std::string_view text = bytes.substr(0, kPrescanBytes);
  size_t at = 0;
  while (at < text.size()) {
    if (text.compare(at, 4, "<!--") == 0) {
      const size_t end = text.find("-->", at + 2);
      if (end == std::string_view::npos) return std::nullopt;
      at = end + 3;
    } else if (Base::StartsWithLowerAscii(text.substr(at), "<meta") && at + 5 < text.size() &&
               (Base::IsHtmlWhitespace(text[at + 5]) || text[at + 5] == '/')) {
      at += 6;
      if (std::optional<std::string> label = MetaCharset(text, at))
        if (std::optional<std::string> encoding = DeclaredEncoding(*label)) return encoding;
    } else if (text[at] == '<' && at + 1 < text.size() &&
               (IsAsciiLetter(text[at + 1]) ||
                (text[at + 1] == '/' && at + 2 < text.size() && IsAsciiLetter(text[at + 2])))) {
      // Another tag: its name, then its attributes.
      while (at < text.size() && !Base::IsHtmlWhitespace(text[at]) && text[at] != '>') ++at;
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
  if (bytes.starts_with("\xEF\xBB\xBF")) return {"utf-8", 3, TCharsetSource::ByteOrderMark, {}};
  if (bytes.starts_with("\xFE\xFF")) return {"utf-16be", 2, TCharsetSource::ByteOrderMark, {}};
  if (bytes.starts_with("\xFF\xFE")) return {"utf-16le", 2, TCharsetSource::ByteOrderMark, {}};
  // 2. What the transport named, when it names an encoding that can be read.
  if (declared) {
    const std::optional<std::string_view> encoding = EncodingOfLabel(*declared);
    if (encoding && encoding->starts_with("utf-16"))
      return {std::string(*encoding), 0, TCharsetSource::Transport, {}};
    if (encoding)
      if (std::optional<std::string> readable = DeclaredEncoding(*encoding))
        return {std::move(*readable), 0, TCharsetSource::Transport, {}};
  }
  // 3. The page's own declaration.
  if (std::optional<std::string> label = PrescanCharset(bytes))
    return {std::move(*label), 0, TCharsetSource::Declaration, {}};
  // 4. UTF-16 by its NUL bytes.
  if (std::optional<std::string> utf16 = Utf16ByNulPattern(bytes))
    return {std::move(*utf16), 0, TCharsetSource::Utf16Pattern, {}};
  // 5. UTF-8 when it reads as such.
  if (IsValidUtf8(bytes)) return {"utf-8", 0, TCharsetSource::Utf8, {}};
  // 6. and 7. ICU's guess, or windows-1252.
  return DetectCharset(bytes);
}

}  // namespace Quorvane
