#include "CaseFold.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <iterator>

#include "IcuLibrary.h"

namespace Quorvane {

namespace {

struct TRange {
  char16_t First, Last;
};

// Blocks without letter case: each character folds to itself.
constexpr TRange kCaselessBlocks[] = {
    {0x0590, 0x06FF},  // Hebrew, Arabic
    {0x2000, 0x206F},  // general punctuation
    {0x3000, 0x9FFF},  // CJK symbols and punctuation, kana, Bopomofo, Hangul jamo,
                       // enclosed and compatibility CJK, CJK ideographs
    {0xAC00, 0xD7A3},  // Hangul syllables
};

// Whether the table below folds `c`: Latin-1 (ASCII included) and the caseless blocks.
bool IsTableFolded(char16_t c) {
  if (c < 0x100) return true;
  return std::any_of(std::begin(kCaselessBlocks), std::end(kCaselessBlocks),
                     [c](const TRange& block) { return c >= block.First && c <= block.Last; });
}

// Appends the folded form of `c`, for which IsTableFolded holds:
//   A-Z and the Latin-1 capitals À-Þ (but the sign ×) become their small forms;
//   ß becomes "ss"; µ (micro) becomes μ (Greek small mu); the rest stay.
void AppendTableFold(char16_t c, std::u16string& out) {
  if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
    out += static_cast<char16_t>(c + 0x20);
  else if (c == 0xDF)
    out += u"ss";
  else if (c == 0xB5)
    out += u'\u03BC';
  else
    out += c;
}

// Appends ICU's folding of `text` (which begins and ends at whole code points),
// in pieces of bounded size, never parting a surrogate pair.
void AppendIcuFold(std::u16string_view text, std::u16string& out) {
  const TIcuLibrary& icu = Icu();
  constexpr size_t kPiece = 2048;
  char16_t folded[kPiece * 3];  // full folding turns one code unit into at most three
  for (size_t start = 0; start < text.size();) {
    size_t end = std::min(text.size(), start + kPiece);
    if (end < text.size() && U16_IS_LEAD(text[end - 1])) --end;
    const std::u16string_view piece = text.substr(start, end - start);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = icu.StrFoldCase(folded, static_cast<int32_t>(std::size(folded)), piece.data(),
                                           static_cast<int32_t>(piece.size()), U_FOLD_CASE_DEFAULT, &status);
    if (U_SUCCESS(status) && length >= 0 && static_cast<size_t>(length) <= std::size(folded))
      out.append(folded, static_cast<size_t>(length));
    else
      out.append(piece);  // not expected; such a piece is compared exactly
    start = end;
  }
}

}  // namespace

// Folding works code point by code point, so the text is folded stretch by
// stretch:
//   1. a stretch of ASCII is copied and its A-Z made a-z (most texts are
//      ASCII alone: they are copied whole and folded in place);
//   2. another character the table knows is folded by it;
//   3. a stretch of characters it does not know goes to ICU whole (both halves
//      of a surrogate pair are unknown, so a pair is never parted).
void FoldCaseInto(std::u16string_view text, std::u16string& out) {
  out.assign(text);
  size_t i = 0;
  for (; i < out.size() && out[i] < 0x80; ++i)
    if (out[i] >= u'A' && out[i] <= u'Z') out[i] = static_cast<char16_t>(out[i] + (u'a' - u'A'));
  if (i == out.size()) return;
  out.resize(i);
  while (i < text.size()) {
    size_t end = i;
    while (end < text.size() && text[end] < 0x80) ++end;
    if (end > i) {
      const size_t at = out.size();
      out.append(text.substr(i, end - i));
      for (size_t k = at; k < out.size(); ++k)
        if (out[k] >= u'A' && out[k] <= u'Z') out[k] = static_cast<char16_t>(out[k] + (u'a' - u'A'));
      i = end;
    } else if (IsTableFolded(text[i])) {
      AppendTableFold(text[i], out);
      ++i;
    } else {
      while (end < text.size() && !IsTableFolded(text[end])) ++end;
      AppendIcuFold(text.substr(i, end - i), out);
      i = end;
    }
  }
}

std::u16string FoldCase(std::u16string_view text) {
  std::u16string folded;
  FoldCaseInto(text, folded);
  return folded;
}

// 1. Walk the common ASCII stretch, comparing A-Z as a-z.
// 2. From the first character outside ASCII on, compare the folded rests (the
//    rests fold alike exactly when the whole texts do).
bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b) {
  if (a == b) return true;  // the usual answer for a repeated link, found at once
  const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
  size_t i = 0;
  for (; i < a.size() && i < b.size() && a[i] < 0x80 && b[i] < 0x80; ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  a.remove_prefix(i);
  b.remove_prefix(i);
  if (a.empty() || b.empty()) return a.empty() && b.empty();
  return FoldCase(a) == FoldCase(b);
}

}  // namespace Quorvane
