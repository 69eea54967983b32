// Case folding for the duplicate test: Unicode full case folding, from the
// own table where it knows the characters and from ICU elsewhere, always
// agreeing with ICU's folding of the whole text.

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <string>

#include "base/Utf8.h"
#include "core/text/CaseFold.h"
#include "core/text/IcuLibrary.h"
#include "htmlparser/HtmlTree.h"

namespace {

std::string Utf8(std::u16string_view text) { return Base::Utf16ToUtf8(text); }

// ICU's full folding of `text`, whole.
std::u16string IcuFold(std::u16string_view text) {
  std::u16string folded(text.size() * 3 + 1, u'\0');
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length =
      Quorvane::Icu().StrFoldCase(folded.data(), static_cast<int32_t>(folded.size()), text.data(),
                                  static_cast<int32_t>(text.size()), U_FOLD_CASE_DEFAULT, &status);
  EXPECT_TRUE(U_SUCCESS(status)) << Quorvane::Icu().ErrorName(status);
  folded.resize(static_cast<size_t>(length));
  return folded;
}

TEST(CaseFold, EveryCodeUnitFoldsAsIcuFoldsIt) {
  for (char32_t c = 0; c <= 0xFFFF; ++c) {
    const std::u16string text(1, static_cast<char16_t>(c));
    ASSERT_EQ(Quorvane::FoldCase(text), IcuFold(text)) << "U+" << std::hex << static_cast<uint32_t>(c);
  }
}

// Texts that switch between the table and ICU, with surrogate pairs, lone
// surrogates and stretches longer than one piece handed to ICU.
TEST(CaseFold, MixedTextsFoldAsIcuFoldsThemWhole) {
  const std::u16string longGreek(5000, u'Σ');
  const std::u16string rows[] = {
      u"HTTP://Ä.DE/ΣΑΣ/中文/STRASSE/Straße/ÀÉ×Þ",
      u"http://a.com/Пример-\u212A-\uFF21-µ",
      u"\U00010400\U00010401-x-\U00010400",  // Deseret capitals outside the BMP
      u"A\xD800"
      u"B\xDC00"
      u"Ω",
      u"αβ" + longGreek + u"\U00010400" + longGreek + u"x",
      u"",
  };
  for (const std::u16string& row : rows) {
    SCOPED_TRACE(Utf8(row.substr(0, 40)));
    EXPECT_EQ(Quorvane::FoldCase(row), IcuFold(row));
  }
}

TEST(CaseFold, EqualIgnoringCase) {
  struct Row {
    const char* Name;
    std::u16string_view A, B;
    bool Equal;
  };
  const Row rows[] = {
      {"ASCII", u"HTTP://A.COM/X", u"http://a.com/x", true},
      {"sharp s folds to ss", u"STRASSE", u"straße", true},
      {"ss after an ASCII stretch", u"http://x/STRASSE", u"http://x/straße", true},
      {"Latin-1 capitals", u"ÀÉÎÕÜ", u"àéîõü", true},
      {"micro sign and Greek mu", u"\u00B5", u"\u03BC", true},
      {"final sigma", u"ΟΔΟΣ", u"οδος", true},
      {"Cyrillic", u"ПРИМЕР", u"пример", true},
      {"Kelvin sign", u"\u212A", u"k", true},
      {"fullwidth letters", u"\uFF21", u"\uFF41", true},
      {"CJK and punctuation stay", u"http://info。xinhua.org/新闻", u"HTTP://INFO。XINHUA.ORG/新闻", true},
      {"lone surrogate kept",
       u"\xD800"
       u"A",
       u"\xD800"
       u"a",
       true},
      {"different letters", u"a.com", u"b.com", false},
      {"accents matter", u"é", u"e", false},
      {"multiplication sign is no letter", u"\u00D7", u"\u00F7", false},
      {"one text longer", u"http://a.com/é", u"http://a.com/éé", false},
      {"empty against sharp s", u"", u"ß", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(Quorvane::EqualIgnoringCase(row.A, row.B), row.Equal);
    EXPECT_EQ(Quorvane::EqualIgnoringCase(row.B, row.A), row.Equal);
    EXPECT_EQ(Quorvane::FoldCase(row.A) == Quorvane::FoldCase(row.B), row.Equal);
  }
}

}  // namespace
