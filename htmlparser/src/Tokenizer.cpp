/*
 * Holds the tokenizer's non-template parts: raising its errors, cutting a document type's own text
 * and finding a token's end again. The scanning is done by the header's templates, run here on
 * bytes for a document's source and on UTF-16 units for the token-list interface.
 */
#include "Tokenizer.h"

#include <algorithm>
#include <array>
#include <string>

#include "htmlparser/Entities.h"
#include "htmlparser/HtmlError.h"

namespace HtmlTree {

namespace {

std::u16string DecimalText(int64_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

constexpr bool IsAtMostSpace(char16_t c) noexcept { return c <= u' '; }

std::u16string_view TrimAtMostSpace(std::u16string_view s) noexcept {
  while (!s.empty() && IsAtMostSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsAtMostSpace(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

[[noreturn]] void RaiseUnterminatedTag(const THtmlDocument& document, size_t tokenStart, size_t stoppedAt) {
  // 100 UTF-16 units take at most 300 bytes (plus the rest of a sequence).
  const std::string_view bytes = document.Bytes();
  const std::string_view rest = bytes.substr(std::min(stoppedAt, bytes.size()), 304);
  const std::u16string decoded = document.Decode(rest);
  // The line is that of the token's start, while the quoted text begins where the search stopped.
  std::u16string message = u"LineNum:" +
                           DecimalText(document.PositionOf(static_cast<uint32_t>(tokenStart)).Line) +
                           u"无法找到Tag结束点:";
  // Taken before the quote is appended, so it is the quote's position in the message.
  const size_t quotedFrom = message.size();
  message += std::u16string_view(decoded).substr(0, 100);
  RaiseParseError(std::move(message), quotedFrom);
}

[[noreturn]] void RaiseUnterminatedBody(std::u16string_view Kind, int32_t Line, int32_t Col) {
  RaiseParseError(u"未完结的" + std::u16string(Kind) + u"行:" + DecimalText(Line) + u";列:" +
                  DecimalText(Col) + u";");
}

// For example "<!DOCTYPE html>" becomes "!DOCTYPE html", then " html", then "html".
std::u16string DocTypeContent(std::u16string_view source) {
  const std::u16string decoded = DecodeEntities(source);  // 1
  // A view into `decoded`, which must outlive it; the return makes the copy.
  std::u16string_view s = decoded;
  if (!s.empty() && s.front() == u'<') s.remove_prefix(1);  // 2
  if (!s.empty() && s.back() == u'>') s.remove_suffix(1);
  s = TrimAtMostSpace(s);                          // 3
  // Removing more than the view holds is undefined, so a short text such as "!" simply becomes
  // empty.
  s.remove_prefix(std::min<size_t>(8, s.size()));  // 4
  return std::u16string(TrimAtMostSpace(s));       // 5
}

size_t TokenEndAt(std::string_view source, uint32_t kind, size_t offset, bool lenient) noexcept {
  const TScanText<char> t(source.data(), source.size());
  switch (kind) {
    case tkText:
      return t.Find(offset, '<', '\0');
    case tkScriptBody:
    case tkStyleBody: {
      size_t p = offset;
      // The result is dropped, since p is left where the body stopped in either case.
      ReadBody(t, p, kind == tkScriptBody, lenient);
      return p;
    }
    // Tags come here too: ReadMarkup takes the character after "<" unseen, as the main loop does.
    default:
      return ReadMarkup(t, offset).At;
  }
}

bool SkipToCharAt(std::u16string_view Source, size_t& Offset, char16_t C) noexcept {
  return TScanText<char16_t>(Source.data(), Source.size()).SkipTo(Offset, C);
}

bool ReadScriptBody(std::u16string_view Source, size_t& Offset) noexcept {
  // The TScanText argument selects the header's template, so this is not a call to itself.
  return ReadScriptBody(TScanText<char16_t>(Source.data(), Source.size()), Offset);
}

bool ReadStyleBody(std::u16string_view Source, size_t& Offset) noexcept {
  return ReadStyleBody(TScanText<char16_t>(Source.data(), Source.size()), Offset);
}

}  // namespace HtmlTree
