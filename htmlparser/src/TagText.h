#pragma once
// The characters of a tag as the tag reader sees them (TagReader.h): ReadStr
// and the attribute loop on a bare position, over bytes or UTF-16 units.

#include <cstddef>
#include <cstdint>

#include "SourceContext.h"
#include "base/Blanks.h"
#include "base/ByteScan.h"
#include "base/TextScan.h"

namespace HtmlTree {

// A range of positions [Begin, End).
struct TRange {
  size_t Begin;
  size_t End;
};

// Stop characters of a tag name, an attribute key and an attribute value.
inline constexpr TCharSet kNameStops{u'\0', u'\t', u'\n', u'\r', u' ', u'/', u'>'};
inline constexpr TCharSet kKeyStops{u'\0', u'\t', u'\n', u'\r', u' ', u'='};
inline constexpr TCharSet kValueStops{u'\0', u'\t', u'\n', u'\r', u' '};

inline const char* FindQuoteOrNul(const char* first, const char* last, char quote) noexcept {
  return Base::FindByte(first, last, quote, '\0');
}
inline const char16_t* FindQuoteOrNul(const char16_t* first, const char16_t* last, char16_t quote) noexcept {
  return Base::FindFirst(first, last, quote, u'\0');
}

// The characters of a tag as the reader sees them: positions from 0, NUL
// past the end, and ReadStr's rules on a bare position. A byte from 0x80 on
// is never a stop, as a character above U+00FF never is: the stops are ASCII.
template <class TChar>
class TTagText {
 public:
  TTagText(const TChar* text, size_t size, size_t at = 0) noexcept : FText(text), FSize(size), FAt(at) {}

  size_t At() const noexcept { return FAt; }
  TChar Current() const noexcept { return FAt < FSize ? FText[FAt] : TChar(0); }

  void SkipBlank() noexcept {
    while (FAt < FSize && Base::IsBlank(FText[FAt])) ++FAt;
  }

  // TSourceContext::ReadStr on the bare characters; answers the range read,
  // without its quotes.
  TRange ReadStr(const TCharSet& stops) noexcept {
    SkipBlank();
    const size_t start = FAt;
    if (FAt >= FSize) return {start, start};
    const TChar first = FText[FAt];
    const bool quoted = first == TChar('"') || first == TChar('\'');
    ++FAt;  // the first character, whatever it is
    if (!quoted) {
      while (FAt < FSize && !Stops(stops, FText[FAt])) ++FAt;
      return {start, FAt};
    }
    const size_t end = static_cast<size_t>(FindQuoteOrNul(FText + FAt, FText + FSize, first) - FText);
    FAt = end < FSize && FText[end] == first ? end + 1 : end;
    return {start + 1, end};
  }

  // ParseAttributes on the bare characters: `take(key, value)` per attribute.
  template <class TTake>
  void ReadAttributes(TTake&& take) {
    for (;;) {
      SkipBlank();
      if (Current() == TChar(0)) return;
      const TRange key = ReadStr(kKeyStops);
      TRange value{FAt, FAt};
      SkipBlank();
      if (Current() == TChar('=')) {
        ++FAt;
        SkipBlank();
        value = ReadStr(kValueStops);
      }
      take(key, value);
    }
  }

 private:
  static bool Stops(const TCharSet& stops, TChar c) noexcept {
    if constexpr (sizeof(TChar) == 1) {
      // A byte table per stop set: the three sets differ in "=", "/" and ">".
      const unsigned char b = static_cast<unsigned char>(c);
      if (b > '>') return false;
      return stops.Contains(b);
    } else {
      return stops.Contains(c);
    }
  }

  const TChar* FText;
  size_t FSize;
  size_t FAt;
};

}  // namespace HtmlTree
