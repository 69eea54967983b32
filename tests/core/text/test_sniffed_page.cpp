// A page read under `--charset auto`: a guessed charset gives way to the
// first declaration the parse finds, however late in the page.

#include <gtest/gtest.h>

#include <string>

#include "core/text/SniffedPage.h"

namespace {

using Quorvane::ParseSniffedPage;
using Quorvane::TCharsetSource;
using Quorvane::TSniffedPage;

// The plain text of the page's first P element.
std::u16string ParagraphText(const TSniffedPage& page) {
  const auto found = page.Document->Select(u"p");
  return found->GetCount() > 0 ? found->GetItems(0)->GetPlainText() : u"(none)";
}

// More than the prescan reads, before anything else.
const std::string kLongHead = "<head><style>" + std::string(1100, ' ') + "</style></head>";

TEST(SniffedPage, ALateDeclarationReadsAGuessedPageAgain) {
  struct TRow {
    const char* Shows;
    std::string Bytes;
    std::string Charset;
    std::u16string Text;
  };
  const TRow rows[] = {
      // "Да" in windows-1251: too little for the detector, which falls back.
      {"charset attribute", kLongHead + "<p>\xc4\xe0</p><meta charset=windows-1251>", "windows-1251", u"Да"},
      {"http-equiv, after an unknown label",
       kLongHead + "<body><p>\xc4\xe0</p><meta charset=foo>"
                   "<meta http-equiv=CONTENT-TYPE content='text/html; charset=cp1251'>",
       "windows-1251", u"Да"},
      // "مرحبا" in windows-1256.
      {"the detector's guess", kLongHead + "<p>\xe3\xd1\xcd\xc8\xc7</p><meta charset=windows-1256>",
       "windows-1256", u"مرحبا"},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Shows);
    const TSniffedPage page = ParseSniffedPage(row.Bytes, std::nullopt);
    EXPECT_EQ(page.Charset, row.Charset);
    EXPECT_EQ(page.Source, TCharsetSource::Declaration);
    EXPECT_EQ(page.Warning, "");
    EXPECT_EQ(ParagraphText(page), row.Text);
  }
}

TEST(SniffedPage, WhatALateDeclarationDoesNotChange) {
  // Without one, the guess stands, with its warning.
  const TSniffedPage guessed = ParseSniffedPage(kLongHead + "<p>\xc4\xe0</p>", std::nullopt);
  EXPECT_EQ(guessed.Charset, "windows-1252");
  EXPECT_EQ(guessed.Source, TCharsetSource::Fallback);
  EXPECT_NE(guessed.Warning, "");
  EXPECT_EQ(ParagraphText(guessed), u"\u00c4\u00e0");
  // Bytes that are valid UTF-8 are read so whatever a late declaration says.
  const TSniffedPage utf8 =
      ParseSniffedPage(kLongHead + "<p>\xd0\x94\xd0\xb0</p><meta charset=windows-1251>", std::nullopt);
  EXPECT_EQ(utf8.Charset, "utf-8");
  EXPECT_EQ(ParagraphText(utf8), u"Да");
  // A declaration of what was guessed makes it certain.
  const TSniffedPage same =
      ParseSniffedPage(kLongHead + "<p>\xc4\xe0</p><meta charset=windows-1252>", std::nullopt);
  EXPECT_EQ(same.Charset, "windows-1252");
  EXPECT_EQ(same.Warning, "");
}

}  // namespace
