// The scanning kernels: every kind the processor runs (AVX2, SSE2, one byte
// or unit at a time) answers what a plain loop (or the scalar kind) answers,
// for every length and every place of the hits, the tail shorter than a
// vector included; and QUORVANE_SCAN chooses the kind.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "base/ScanKernels.h"

using namespace Base;
using namespace std::string_literals;

namespace {

const char* Plain(const char* first, const char* last, const std::string& set) {
  return std::find_first_of(first, last, set.begin(), set.end());
}

const char* Find(const TScanKernels& scan, const char* first, const char* last, const std::string& set) {
  switch (set.size()) {
    case 1:
      return scan.Find1(first, last, set[0]);
    case 2:
      return scan.Find2(first, last, set[0], set[1]);
    case 3:
      return scan.Find3(first, last, set[0], set[1], set[2]);
    case 4:
      return scan.Find4(first, last, set[0], set[1], set[2], set[3]);
    default:
      return scan.Find5(first, last, set[0], set[1], set[2], set[3], set[4]);
  }
}

std::vector<const TScanKernels*> KindsHere() {
  std::vector<const TScanKernels*> kinds;
  for (const char* name : {"scalar", "sse2", "avx2"})
    if (const TScanKernels* scan = ScanKernelsOfKind(name)) kinds.push_back(scan);
  return kinds;
}

}  // namespace

TEST(ScanKernels, TheEnvironmentChoosesTheKindInUse) {
  // The suites run once more with QUORVANE_SCAN set (tests/CMakeLists.txt).
  const std::string chosen = gScan.Name;
  EXPECT_TRUE(chosen == "scalar" || chosen == "sse2" || chosen == "avx2") << chosen;
  EXPECT_NE(ScanKernelsOfKind(gScan.Name), nullptr);
  const char* asked = std::getenv("QUORVANE_SCAN");
  if (asked != nullptr && ScanKernelsOfKind(asked) != nullptr) {
    EXPECT_EQ(chosen, asked);
  }
  EXPECT_EQ(ScanKernelsOfKind("neon"), nullptr);
  EXPECT_EQ(ScanKernelsOfKind(""), nullptr);
}

TEST(ScanKernels, AKindIsPutInUseAndBackByName) {
  const std::string before = gScan.Name;
  EXPECT_FALSE(UseScanKernels("mmx"));
  EXPECT_EQ(gScan.Name, before);
  ASSERT_TRUE(UseScanKernels("scalar"));
  EXPECT_STREQ(gScan.Name, "scalar");
  ASSERT_TRUE(UseScanKernels(before));
  EXPECT_EQ(gScan.Name, before);
}

TEST(ScanKernels, EveryKindFindsBytesAsAPlainLoop) {
  // Sparse hits on a background of bytes that are never searched for (some
  // from 0x80 on, whose sign must not matter), every length up to 100 and
  // every start within a vector.
  std::mt19937 random(22);
  const std::string sets[] = {"<", "<&", "\"\0"s, "<>\n\r", " \t\n/>", "\x80", "\xFF"};
  const std::string background = "abcxyz\x7F\x81\xC3\xA9";
  std::string buffer(200, 'a');
  for (const TScanKernels* scan : KindsHere()) {
    SCOPED_TRACE(scan->Name);
    for (int round = 0; round < 42; ++round) {
      for (char& c : buffer) c = background[random() % background.size()];
      const std::string& set = sets[round % std::size(sets)];
      for (int hits = round % 4; hits > 0; --hits)
        buffer[random() % buffer.size()] = set[random() % set.size()];
      const char* const data = buffer.data();
      for (size_t start = 0; start < 33; ++start)
        for (size_t length = 0; start + length <= 120; ++length) {
          const char* first = data + start;
          const char* last = first + length;
          ASSERT_EQ(Find(*scan, first, last, set), Plain(first, last, set)) << start << " " << length;
          ASSERT_EQ(scan->Count(first, last, set[0]), static_cast<size_t>(std::count(first, last, set[0])));
          ASSERT_EQ(scan->IsAscii(first, last),
                    std::none_of(first, last, [](char c) { return static_cast<unsigned char>(c) >= 0x80; }));
          std::string copy(length, '\0');
          ASSERT_EQ(scan->CopyCount(copy.data(), first, last, set[0]),
                    static_cast<size_t>(std::count(first, last, set[0])));
          ASSERT_EQ(copy, std::string(first, last));
        }
    }
  }
}

// The search outside double quotes answers as searching in two steps does:
// up to a quote, `a` or NUL; from a quote, up to the closing quote or NUL.
TEST(ScanKernels, EveryKindFindsBytesOutsideQuotesAsTheTwoStepSearch) {
  auto twoSteps = [](const char* first, const char* last, char a) {
    const std::string open = "\""s + a + '\0';
    const std::string inside = "\"\0"s;
    for (;;) {
      first = std::find_first_of(first, last, open.begin(), open.end());
      if (first == last || *first != '"') return first;
      first = std::find_first_of(first + 1, last, inside.begin(), inside.end());
      if (first == last || *first == '\0') return first;
      ++first;
    }
  };
  std::mt19937 random(7);
  const std::string alphabets[] = {"abc\"", "a\">\x80", "\">", "ab>\0\"\xFF"s, "abcdefgh\""};
  std::string buffer(200, 'a');
  for (const TScanKernels* scan : KindsHere()) {
    SCOPED_TRACE(scan->Name);
    for (int round = 0; round < 40; ++round) {
      const std::string& alphabet = alphabets[round % std::size(alphabets)];
      for (char& c : buffer) c = random() % 3 == 0 ? alphabet[random() % alphabet.size()] : 'z';
      const char* const data = buffer.data();
      for (size_t start = 0; start < 33; ++start)
        for (size_t length = 0; start + length <= 120; ++length) {
          const char* first = data + start;
          const char* last = first + length;
          ASSERT_EQ(scan->FindUnquoted(first, last, '>'), twoSteps(first, last, '>'))
              << start << " " << length;
        }
    }
  }
}

TEST(ScanKernels, EveryKindFindsAndCountsUnitsAsAPlainLoop) {
  // A background of units never searched for, some from 0x80 and 0x8000 on
  // (whose sign must not matter), and units that share a byte with a wanted one.
  std::mt19937 random(31);
  const std::u16string sets[] = {u"<", u"<&", u"\"\0"s, u"<>\n\r", u" \t\n/>", u"\u00E9", u"\uFFFD"};
  const std::u16string background = u"abcxyz\u007F\u0080\u3C00\u003D\uFF3C\u00FF";
  std::u16string buffer(100, u'a');
  for (const TScanKernels* scan : KindsHere()) {
    SCOPED_TRACE(scan->Name);
    for (int round = 0; round < 42; ++round) {
      for (char16_t& c : buffer) c = background[random() % background.size()];
      const std::u16string& set = sets[round % std::size(sets)];
      for (int hits = round % 4; hits > 0; --hits)
        buffer[random() % buffer.size()] = set[random() % set.size()];
      for (size_t start = 0; start < 17; ++start)
        for (size_t length = 0; start + length <= 60; ++length) {
          const char16_t* first = buffer.data() + start;
          const char16_t* last = first + length;
          ASSERT_EQ(scan->FindUnits[set.size() - 1](first, last, set.data()),
                    std::find_first_of(first, last, set.begin(), set.end()))
              << start << " " << length;
          ASSERT_EQ(scan->CountUnit(first, last, set[0]),
                    static_cast<size_t>(std::count(first, last, set[0])));
        }
    }
  }
}

// The vector kinds take ASCII in blocks and hand the rest to one loop: each
// decodes and encodes as the scalar kind does, wherever a sequence or an
// ill-formed byte falls against a block, in both readings of UTF-8.
TEST(ScanKernels, EveryKindDecodesAndEncodesAsTheScalarKind) {
  const TScanKernels& scalar = *ScanKernelsOfKind("scalar");
  std::mt19937 random(5);
  const std::string pieces[] = {
      "a",    "<p>",  "\xC3\xA9", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80", "\xED\xA0\x80", "\xED\xBF\xBF",
      "\x80", "\xC3", "\xF4\x90", "\xFF",         "0123456789abcdef"};
  const std::u16string units[] = {u"a",          u"<p>",     u"\u00E9",  u"\u4E2D",
                                  u"\U0001F600", u"\xD800"s, u"\xDFFF"s, u"0123456789abcdef"};
  for (const TScanKernels* scan : KindsHere()) {
    SCOPED_TRACE(scan->Name);
    for (int round = 0; round < 200; ++round) {
      std::string bytes;
      std::u16string text;
      while (bytes.size() < 70) bytes += pieces[random() % std::size(pieces)];
      while (text.size() < 40) text += units[random() % std::size(units)];
      for (size_t start = 0; start < 17; ++start) {
        const std::string_view part = std::string_view(bytes).substr(start, round % 53);
        for (const bool surrogates : {false, true}) {
          std::u16string expected(part.size(), u'\0'), got(part.size(), u'\0');
          expected.resize(scalar.DecodeUtf8(part.data(), part.size(), expected.data(), surrogates));
          got.resize(scan->DecodeUtf8(part.data(), part.size(), got.data(), surrogates));
          ASSERT_EQ(got, expected) << round << " " << start;
          ASSERT_EQ(scan->CountUtf8Units(part.data(), part.size(), surrogates), expected.size());
        }
        const std::u16string_view textPart = std::u16string_view(text).substr(start, round % 31);
        std::string expected = "prefix", got = "prefix";
        scalar.AppendUtf8(expected, textPart);
        scan->AppendUtf8(got, textPart);
        ASSERT_EQ(got, expected) << round << " " << start;
      }
    }
  }
}
