#pragma once
// Letter case folding for comparisons that ignore case: Unicode full case
// folding, as ICU's default folding does it, so "STRASSE" and "straße" fold
// alike. Works on UTF-16 code units; a lone surrogate folds to itself.
//
// Most link texts fold without ICU: ASCII and Latin-1 letters are folded by a
// small table here, and characters of blocks without letter case (Hebrew,
// Arabic, general punctuation, CJK symbols, kana, CJK ideographs, Hangul
// syllables) fold to themselves. Only the other characters go to ICU, which
// the first of them loads (IcuLibrary.h); when it cannot be loaded, the call
// raises ELibraryError (SharedLibrary.h).

#include <string>
#include <string_view>

namespace Quorvane {

// Writes the folded form of `text` to `out` (replacing what it held; the two
// must not overlap).
void FoldCaseInto(std::u16string_view text, std::u16string& out);

// The folded form of `text`.
std::u16string FoldCase(std::u16string_view text);

// Whether `a` and `b` fold to the same text.
bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b);

}  // namespace Quorvane
