/*
 * Finds a page's encoding by trying its sources in order of precedence and stopping at the first
 * that names one. The prescan walks the leading bytes with one position that the tag loop and the
 * attribute reader share: the reader stops on a tag's ">" and the loop steps over it. Labels found
 * on the way go through EncodingForLabel, and an empty view means "none" throughout.
 */
#include "EncodingSniffer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "CodePoints.h"
#include "EncodingLabels.h"

namespace HtmlTree::Html5 {

namespace {

constexpr std::size_t kPrescanLength = 1024;

bool IsPrescanSpace(unsigned char c) { return c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D || c == 0x20; }

struct MetaAttribute {
  std::string name;
  std::string value;
};

// Reads the bytes of a tag's attributes the way the prescan does; answers
// false at the tag's end (or the end of the bytes) when no attribute is left.
class AttributeReader {
 public:
  // `at` is the caller's own position, held by reference, so after the last attribute the caller
  // goes on from where the reader stopped.
  AttributeReader(std::string_view bytes, std::size_t& at) : bytes_(bytes), at_(at) {}

  // An attribute cut off by the end of the bytes also answers false, and what was read of it is to
  // be ignored.
  bool Next(MetaAttribute& attribute) {
    attribute.name.clear();
    attribute.value.clear();
    // 1. Blanks and slashes before the name.
    while (More() && (IsPrescanSpace(Byte()) || Byte() == '/')) ++at_;
    // The ">" is left unread, so a further call would answer false again and the caller has to
    // step over it.
    if (!More() || Byte() == '>') return false;
    // 2. The name, up to "=", a blank, "/" or ">".
    for (;;) {
      if (!More()) return false;
      const unsigned char c = Byte();
      // An "=" in first place belongs to the name: "=a=b" reads as the name "=a" with the value
      // "b".
      if (c == '=' && !attribute.name.empty()) {
        ++at_;
        return ReadValue(attribute);
      }
      if (IsPrescanSpace(c)) break;
      if (c == '/' || c == '>') return true;
      attribute.name.push_back(ToAsciiLower(c));
      ++at_;
    }
    // 3. Blanks, then "=" or an attribute without a value.
    while (More() && IsPrescanSpace(Byte())) ++at_;
    if (!More()) return false;
    // In "a b=c" the blanks after "a" lead to "b", so "a" is returned without a value and the next
    // call starts at "b".
    if (Byte() != '=') return true;
    ++at_;
    return ReadValue(attribute);
  }

 private:
  bool More() const { return at_ < bytes_.size(); }
  unsigned char Byte() const { return static_cast<unsigned char>(bytes_[at_]); }

  bool ReadValue(MetaAttribute& attribute) {
    while (More() && IsPrescanSpace(Byte())) ++at_;
    if (!More()) return false;
    const unsigned char first = Byte();
    if (first == '"' || first == '\'') {
      for (++at_; More(); ++at_) {
        if (Byte() == first) {
          ++at_;
          return true;
        }
        // Values are lowered as they are read, which lets callers compare them exactly with
        // lower-case text.
        attribute.value.push_back(ToAsciiLower(Byte()));
      }
      return false;
    }
    // "a=>" has an empty value, and the ">" stays for the next call to end the tag on.
    if (first == '>') return true;
    for (; More(); ++at_) {
      // A slash does not end an unquoted value: "charset=utf-8/>" gives "utf-8/".
      if (IsPrescanSpace(Byte()) || Byte() == '>') return true;
      attribute.value.push_back(ToAsciiLower(Byte()));
    }
    return false;
  }

  std::string_view bytes_;
  std::size_t& at_;
};

bool StartsWithLower(std::string_view bytes, std::size_t at, std::string_view lower) {
  // std::min keeps the unsigned subtraction from wrapping round when `at` lies past the end.
  // `lower` must already be in lower case, as only the other side is folded.
  if (bytes.size() - std::min(at, bytes.size()) < lower.size()) return false;
  for (std::size_t i = 0; i < lower.size(); ++i) {
    if (ToAsciiLower(static_cast<unsigned char>(bytes[at + i])) != lower[i]) return false;
  }
  return true;
}

// The <meta> element's attributes at `at` (just past "<meta" and its blank
// or slash): the encoding it declares, or empty.
std::string_view MetaEncoding(std::string_view bytes, std::size_t& at) {
  std::vector<std::string> seen;
  bool gotPragma = false;
  enum class NeedPragma { kUnknown, kNo, kYes } needPragma = NeedPragma::kUnknown;
  std::string_view charset;
  MetaAttribute attribute;
  AttributeReader reader(bytes, at);
  while (reader.Next(attribute)) {
    // The first attribute of a name counts, and later ones of the same name are skipped.
    if (std::find(seen.begin(), seen.end(), attribute.name) != seen.end()) continue;
    seen.push_back(attribute.name);
    if (attribute.name == "http-equiv") {
      if (attribute.value == "content-type") gotPragma = true;
    } else if (attribute.name == "content") {
      const std::string_view found = EncodingFromContentAttribute(attribute.value);
      // A content attribute never replaces an encoding already found, whereas a charset attribute
      // below overwrites one, even with the empty result of an unknown label.
      if (!found.empty() && charset.empty()) {
        charset = found;
        needPragma = NeedPragma::kYes;
      }
    } else if (attribute.name == "charset") {
      charset = EncodingForLabel(attribute.value);
      needPragma = NeedPragma::kNo;
    }
  }
  if (needPragma == NeedPragma::kUnknown || (needPragma == NeedPragma::kYes && !gotPragma) ||
      charset.empty()) {
    return {};
  }
  if (charset == "UTF-16BE" || charset == "UTF-16LE") return "UTF-8";
  if (charset == "x-user-defined") return "windows-1252";
  return charset;
}

}  // namespace

std::string_view EncodingFromByteOrderMark(std::string_view bytes) {
  // substr stops at the end of short input, so an empty or one-byte page compares unequal to each
  // mark.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return "UTF-8";
  if (bytes.substr(0, 2) == "\xFE\xFF") return "UTF-16BE";
  if (bytes.substr(0, 2) == "\xFF\xFE") return "UTF-16LE";
  return {};
}

std::string_view EncodingFromContentAttribute(std::string_view content) {
  std::size_t at = 0;
  for (;;) {
    // "charset", then blanks, then "=", else look further on.
    std::size_t found = std::string_view::npos;
    // 7 is the length of "charset"; the bound also makes content shorter than that find nothing.
    for (std::size_t i = at; i + 7 <= content.size(); ++i) {
      if (StartsWithLower(content, i, "charset")) {
        found = i;
        break;
      }
    }
    if (found == std::string_view::npos) return {};
    at = found + 7;
    while (at < content.size() && IsPrescanSpace(static_cast<unsigned char>(content[at]))) ++at;
    // The search resumes behind the word just seen, so each round moves forward: in "charset
    // charset=utf-8" the first word lacks its "=" and the second one gives "utf-8".
    if (at >= content.size() || content[at] != '=') continue;
    ++at;
    while (at < content.size() && IsPrescanSpace(static_cast<unsigned char>(content[at]))) ++at;
    if (at >= content.size()) return {};
    const char first = content[at];
    if (first == '"' || first == '\'') {
      const std::size_t end = content.find(first, at + 1);
      // A quote that is never closed names no encoding; the text after it is not tried as an
      // unquoted label.
      if (end == std::string_view::npos) return {};
      return EncodingForLabel(content.substr(at + 1, end - at - 1));
    }
    // An unquoted label runs to a blank, a ";" or the end: "text/html; charset=utf-8;x" gives
    // "utf-8".
    std::size_t end = at;
    while (end < content.size() && !IsPrescanSpace(static_cast<unsigned char>(content[end])) &&
           content[end] != ';') {
      ++end;
    }
    return EncodingForLabel(content.substr(at, end - at));
  }
}

std::string_view PrescanForMetaEncoding(std::string_view bytes) {
  bytes = bytes.substr(0, kPrescanLength);
  std::size_t at = 0;
  MetaAttribute ignored;
  while (at < bytes.size()) {
    if (bytes.substr(at, 4) == "<!--") {
      // To the first ">" after two dashes (those of "<!--" count).
      const std::size_t end = bytes.find("-->", at + 2);
      if (end == std::string_view::npos) return {};
      at = end + 3;
      continue;
    }
    // The byte after the name is tested so that "<metadata" is not taken for a meta tag; it falls
    // to the general tag case below.
    if (StartsWithLower(bytes, at, "<meta") && at + 5 < bytes.size() &&
        (IsPrescanSpace(static_cast<unsigned char>(bytes[at + 5])) || bytes[at + 5] == '/')) {
      at += 6;
      const std::string_view found = MetaEncoding(bytes, at);
      if (!found.empty()) return found;
      // Steps over the ">" the reader stopped on. At the end of the bytes this goes one past it,
      // which the loop's "<" test still ends on.
      ++at;
      continue;
    }
    // The place where a tag name would begin: one byte on for "<p", two for "</p".
    const std::size_t letter = at + 1 < bytes.size() && bytes[at + 1] == '/' ? at + 2 : at + 1;
    if (bytes[at] == '<' && letter < bytes.size() &&
        IsAsciiAlpha(static_cast<unsigned char>(bytes[letter]))) {
      // Another tag: its name, then its attributes, skipped.
      at = letter;
      while (at < bytes.size() && !IsPrescanSpace(static_cast<unsigned char>(bytes[at])) && bytes[at] != '>')
        ++at;
      AttributeReader reader(bytes, at);
      // Reading the attributes, not just looking for ">", keeps a "<meta" or ">" inside a quoted
      // value from being taken for markup.
      while (reader.Next(ignored)) {
      }
      ++at;
      continue;
    }
    // Comes after the comment and tag cases, so what is left here, such as a doctype or "</"
    // without a letter, ends at the first ">" whatever quotes it holds.
    if (bytes.substr(at, 2) == "<!" || bytes.substr(at, 2) == "</" || bytes.substr(at, 2) == "<?") {
      const std::size_t end = bytes.find('>', at + 2);
      if (end == std::string_view::npos) return {};
      at = end + 1;
      continue;
    }
    ++at;
  }
  return {};
}

std::string_view SniffEncoding(std::string_view bytes, std::string_view transportCharset) {
  const std::string_view bom = EncodingFromByteOrderMark(bytes);
  if (!bom.empty()) return bom;
  // A transport label that maps to no encoding is treated like a missing one, so the prescan still
  // gets its turn.
  const std::string_view transport = EncodingForLabel(transportCharset);
  if (!transport.empty()) return transport;
  return PrescanForMetaEncoding(bytes);
}

}  // namespace HtmlTree::Html5
