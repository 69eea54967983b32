// The byte scanning kernels: every kind the processor runs (AVX2, SSE2, one
// byte at a time) answers what a plain loop answers, for every length and
// every place of the hits, the tail shorter than a vector included.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "htmlparser/src/ByteScan.h"

using namespace HtmlTree;
using namespace std::string_literals;

namespace {

const char* Plain(const char* first, const char* last, const std::string& set) {
  return std::find_first_of(first, last, set.begin(), set.end());
}

const char* Find(const TByteScan& scan, const char* first, const char* last, const std::string& set) {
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

std::vector<const TByteScan*> KindsHere() {
  std::vector<const TByteScan*> kinds;
  for (const char* name : {"scalar", "sse2", "avx2"})
    if (const TByteScan* scan = ByteScanOfKind(name)) kinds.push_back(scan);
  return kinds;
}

}  // namespace

TEST(ByteScan, TheChosenKindIsOneOfTheKinds) {
  const std::string chosen = gByteScan.Name;
  EXPECT_TRUE(chosen == "scalar" || chosen == "sse2" || chosen == "avx2") << chosen;
  EXPECT_NE(ByteScanOfKind(gByteScan.Name), nullptr);
}

TEST(ByteScan, EveryKindAnswersAsAPlainLoop) {
  // Sparse hits on a background of bytes that are never searched for (some
  // from 0x80 on, whose sign must not matter), every length up to 100 and
  // every start within a vector.
  std::mt19937 random(22);
  const std::string sets[] = {"<", "<&", "\"\0"s, "<>\n\r", " \t\n/>", "\x80", "\xFF"};
  const std::string background = "abcxyz\x7F\x81\xC3\xA9";
  std::string buffer(200, 'a');
  for (const TByteScan* scan : KindsHere()) {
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
TEST(ByteScan, EveryKindFindsOutsideQuotesAsTheTwoStepSearch) {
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
  for (const TByteScan* scan : KindsHere()) {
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
