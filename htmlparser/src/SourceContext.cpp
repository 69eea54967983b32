/*
 * Moves a reader over UTF-16 text, keeping the 1-based index, line, column and current character
 * in step. setCode must come first. IncSrc, SkipBlank and the quoted branch of ReadStr move
 * through AdvanceTo, while the unquoted branch does the same bookkeeping itself. FindAny, PeekStr
 * and subStr leave the position alone. The strings handed out are slices of the text given to
 * setCode, which must outlive them.
 */
#include "SourceContext.h"

#include <algorithm>

#include "base/Blanks.h"
#include "base/TextScan.h"

namespace HtmlTree {

void TSourceContext::setCode(std::u16string_view ACode) noexcept {
  if (ACode.size() > static_cast<size_t>(kMaxSourceLength)) ACode = ACode.substr(0, kMaxSourceLength);
  Code = ACode;
  CodeIndex = 1;
  LineNum = 1;
  ColNum = 1;
  CurrentChar = Code.empty() ? u'\0' : Code[0];
}

// The sum is taken in 64 bits, so a huge Step stops at Length() + 1 rather than overflowing.
void TSourceContext::IncSrc(int32_t Step) noexcept {
  if (Step <= 0) return;
  AdvanceTo(static_cast<int32_t>(std::min<int64_t>(int64_t{CodeIndex} + Step, int64_t{Length()} + 1)));
}

// Moves forward only; an Index at or before CodeIndex changes nothing.
void TSourceContext::AdvanceTo(int32_t Index) noexcept {
  const int32_t end = std::min(Index, Length() + 1);
  if (end <= CodeIndex) return;
  // Characters CodeIndex .. end-1 are left behind. The last LF among them
  // starts a new line; the column then counts the characters after it.
  const char16_t* base = Code.data();
  const size_t from = static_cast<size_t>(CodeIndex - 1);
  const size_t to = static_cast<size_t>(end - 1);
  const size_t lines = Base::CountLineFeeds(base + from, base + to);
  if (lines == 0) {
    ColNum += end - CodeIndex;
  } else {
    size_t lastLf = to - 1;
    while (base[lastLf] != u'\n') --lastLf;
    LineNum += static_cast<int32_t>(lines);
    // For "ab\ncd" and Index 5, to is 4 and lastLf is 2, giving column 2 for the "d".
    ColNum = static_cast<int32_t>(to - lastLf);
  }
  CodeIndex = end;
  CurrentChar = CodeIndex <= Length() ? Code[CodeIndex - 1] : u'\0';
}

// No hit answers Length() + 1, as does a set that is empty or larger than the scan table covers.
int32_t TSourceContext::FindAny(int32_t From, std::u16string_view Chars) const noexcept {
  if (From < 1) From = 1;
  if (From > Length()) return Length() + 1;
  const char16_t* base = Code.data();
  const char16_t* first = base + (From - 1);
  const char16_t* last = base + Code.size();
  const char16_t* hit = last;
  if (!Chars.empty() && Chars.size() <= Base::gScan.FindUnits.size())
    hit = Base::gScan.FindUnits[Chars.size() - 1](first, last, Chars.data());
  return static_cast<int32_t>(hit - base) + 1;
}

void TSourceContext::SkipBlank() noexcept {
  while (Base::IsBlank(CurrentChar)) IncSrc();
}

std::u16string_view TSourceContext::ReadStr(const TCharSet& UntilChars) noexcept {
  SkipBlank();
  const int32_t start = CodeIndex;
  const char16_t quote = (CurrentChar == u'"' || CurrentChar == u'\'') ? CurrentChar : u'\0';
  // The first character is consumed before any stop test, so a caller looping on ReadStr advances
  // even when it stands on a stop character.
  IncSrc();
  if (quote == u'\0') {
    // One pass finds the stop and counts the lines passed on the way.
    const size_t first = static_cast<size_t>(CodeIndex - 1);
    size_t p = first;
    size_t lastLf = 0;
    int32_t lines = 0;
    for (; p < Code.size(); ++p) {
      const char16_t c = Code[p];
      if (UntilChars.Contains(c)) break;
      if (c == u'\n') {
        ++lines;
        lastLf = p;
      }
    }
    if (lines == 0) {
      ColNum += static_cast<int32_t>(p - first);
    } else {
      LineNum += lines;
      ColNum = static_cast<int32_t>(p - lastLf);
    }
    CodeIndex = static_cast<int32_t>(p) + 1;
    CurrentChar = p < Code.size() ? Code[p] : u'\0';
    return subStr(start, CodeIndex - start);
  }
  // U+0000 in the text also ends a quoted string and stays unconsumed.
  const char16_t stops[2] = {quote, u'\0'};
  AdvanceTo(FindAny(CodeIndex, std::u16string_view(stops, 2)));
  if (CurrentChar != quote) return subStr(start + 1, CodeIndex - start - 1);  // unclosed: all after the quote
  IncSrc();
  // For "ab" in quotes at index 1, CodeIndex is now 5, and 5 - 1 - 2 leaves the two inner
  // characters.
  return subStr(start + 1, CodeIndex - start - 2);
}

std::u16string_view TSourceContext::PeekStr(int32_t Index) const noexcept {
  if (Index < 1) Index = 1;
  if (Index > Length()) return {};
  size_t i = static_cast<size_t>(Index - 1);
  const size_t start = i;
  while (i < Code.size()) {
    const char16_t c = Code[i];
    if (Base::IsBlank(c) || c == u'/' || c == u'>') break;
    ++i;
  }
  return Code.substr(start, i - start);
}

// A Count past the end is cut to what remains.
std::u16string_view TSourceContext::subStr(int32_t Index, int32_t Count) const noexcept {
  if (Count <= 0) return {};
  if (Index < 1) Index = 1;
  if (Index > Length()) return {};
  return Code.substr(static_cast<size_t>(Index - 1), static_cast<size_t>(Count));
}

}  // namespace HtmlTree
