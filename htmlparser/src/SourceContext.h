#pragma once
// TSourceContext: the character cursor over an HTML text or a selector.
//
// The cursor does not own its text: `Code` is a view, and the text it points
// at must outlive the cursor and every view the cursor hands out (ReadStr,
// PeekStr, subStr answer slices of `Code`, never copies).
//
// Positions are 1-based: CodeIndex runs from 1 to Length + 1, where
// Length + 1 means "the text has ended" and CurrentChar is then NUL. Lines
// are counted by LF alone; every other character (CR and TAB included) is
// one column. Reading outside the text yields NUL; nothing here raises errors.

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "base/Blanks.h"

namespace HtmlTree {

// A set of character codes 0..255, the stop characters of ReadStr.
// A character above U+00FF is never in the set.
class TCharSet {
 public:
  constexpr TCharSet() noexcept = default;
  constexpr TCharSet(std::initializer_list<char16_t> chars) noexcept {
    for (char16_t c : chars) Add(c);
  }
  constexpr void Add(char16_t c) noexcept {
    if (c < 256) FBits[c >> 6] |= uint64_t{1} << (c & 63);
  }
  constexpr bool Contains(char16_t c) const noexcept {
    return c < 256 && ((FBits[c >> 6] >> (c & 63)) & 1) != 0;
  }

 private:
  uint64_t FBits[4] = {0, 0, 0, 0};
};

// The longest text a cursor reads: CodeIndex (Length + 1 at the end) must fit
// a 32-bit signed integer. setCode reads only this many characters of a
// longer text; ParseHtml refuses such texts before they get here.
constexpr int32_t kMaxSourceLength = INT32_MAX - 1;

struct TSourceContext {
  std::u16string_view Code;  // the text being read; not owned
  int32_t CodeIndex = 1;     // 1-based index of CurrentChar; Length + 1 at the end
  int32_t LineNum = 1;       // 1-based line of CurrentChar
  int32_t ColNum = 1;        // 1-based column of CurrentChar
  char16_t CurrentChar = 0;  // the character at CodeIndex; NUL at the end of the text

  // Starts reading `ACode` at index 1, line 1, column 1.
  void setCode(std::u16string_view ACode) noexcept;

  int32_t Length() const noexcept { return static_cast<int32_t>(Code.size()); }
  // True once CodeIndex has passed the last character.
  bool AtEnd() const noexcept { return CodeIndex > Length(); }

  // One step forward: the line and column are updated from the character
  // being left, then CodeIndex moves on. Nothing happens at the end.
  void IncSrc() noexcept {
    if (CodeIndex > Length()) return;
    if (CurrentChar == u'\n') {
      ++LineNum;
      ColNum = 1;
    } else {
      ++ColNum;
    }
    ++CodeIndex;
    CurrentChar = CodeIndex <= Length() ? Code[CodeIndex - 1] : u'\0';
  }
  // `Step` single steps; nothing when Step is 0 or negative.
  void IncSrc(int32_t Step) noexcept;
  // Moves forward to the 1-based index `Index` (clamped to Length + 1) with
  // exactly the line and column that single steps would give, counting the
  // LFs of the stretch in bulk. Nothing when Index is not past CodeIndex.
  void AdvanceTo(int32_t Index) noexcept;

  // The 1-based index of the first character at or after the 1-based `From`
  // that is one of `Chars` (one to five characters; NUL may be among them),
  // or Length + 1 when there is none. Does not move the cursor.
  int32_t FindAny(int32_t From, std::u16string_view Chars) const noexcept;

  // Advances while CurrentChar is a blank.
  void SkipBlank() noexcept;

  // Reads a word or a quoted string:
  // 1. Pass over blanks.
  // 2. Note the start; a double quote or apostrophe there is the quote.
  // 3. Take the first character, whatever it is.
  // 4. Unquoted: stop before the first character in `UntilChars` (characters
  //    above U+00FF never stop). Quoted: stop just past the next equal quote,
  //    or on a NUL (the end of the text).
  // 5. Answer the stretch read, without its quotes: a quoted string that the
  //    end of the text cut off answers everything after its opening quote.
  // The answer is a slice of Code.
  std::u16string_view ReadStr(const TCharSet& UntilChars) noexcept;

  // The characters from the 1-based `Index` up to, not including, the first
  // blank, "/" or ">" (or the end of the text). Does not move the cursor.
  std::u16string_view PeekStr(int32_t Index) const noexcept;
  std::u16string_view PeekStr() const noexcept { return PeekStr(CodeIndex); }

  // The `Count` characters from the 1-based `Index`: an Index below 1 counts
  // as 1, the slice stops at the end of the text, Count <= 0 gives an empty
  // slice. Does not move the cursor.
  std::u16string_view subStr(int32_t Index, int32_t Count) const noexcept;
  std::u16string_view subStr(int32_t Count) const noexcept { return subStr(CodeIndex, Count); }

  // The character at CodeIndex + Offset; NUL outside the text.
  char16_t PeekChar(int32_t Offset) const noexcept {
    int64_t i = int64_t{CodeIndex} + Offset;
    return i >= 1 && i <= Length() ? Code[static_cast<size_t>(i - 1)] : u'\0';
  }
};

}  // namespace HtmlTree
