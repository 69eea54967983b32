// The user-agent picker: the fixed table and the two-stage draw.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "base/Utf8.h"
#include "core/fetch/UserAgent.h"

using namespace Quorvane;

namespace {

const TUserAgentList kFirefox = UserAgentLists[0];
const TUserAgentList kChrome = UserAgentLists[1];

bool IsPrintableAscii(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= 0x20 && c < 0x7f; });
}

// The table's shape: two lists of 22 Firefox and 15 Chrome identities, each
// text a browser's own kind of identity, each once; the lists in their order.
TEST(UserAgent, TableHoldsTwoListsOfDistinctIdentities) {
  ASSERT_EQ(UserAgentLists.size(), 2u);
  EXPECT_EQ(kFirefox.size(), 22u);
  EXPECT_EQ(kChrome.size(), 15u);
  std::set<std::u16string_view> all;
  for (std::u16string_view text : kFirefox) {
    SCOPED_TRACE(Base::Utf16ToUtf8(text));
    EXPECT_TRUE(text.starts_with(u"Mozilla/5.0 ("));
    EXPECT_NE(text.find(u") Gecko/"), std::u16string_view::npos);
    EXPECT_NE(text.find(u" Firefox/"), std::u16string_view::npos);
    EXPECT_TRUE(IsPrintableAscii(text));
    EXPECT_TRUE(all.insert(text).second) << "listed twice";
  }
  for (std::u16string_view text : kChrome) {
    SCOPED_TRACE(Base::Utf16ToUtf8(text));
    EXPECT_TRUE(text.starts_with(u"Mozilla/5.0 ("));
    EXPECT_NE(text.find(u") AppleWebKit/537.36 (KHTML, like Gecko) Chrome/"), std::u16string_view::npos);
    EXPECT_TRUE(text.ends_with(u" Safari/537.36"));
    EXPECT_TRUE(IsPrintableAscii(text));
    EXPECT_TRUE(all.insert(text).second) << "listed twice";
  }
  // The first and last of each list: the order as the table gives it.
  EXPECT_EQ(kFirefox.front(), u"Mozilla/5.0 (Windows NT 6.3; rv:36.0) Gecko/20100101 Firefox/36.0");
  EXPECT_EQ(kFirefox.back(), u"Mozilla/5.0 (Windows NT 6.1; rv:22.0) Gecko/20130405 Firefox/22.0");
  EXPECT_EQ(kChrome.front(),
            u"Mozilla/5.0 (Windows NT 6.1) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/41.0.2228.0 "
            u"Safari/537.36");
  EXPECT_EQ(kChrome.back(),
            u"Mozilla/5.0 (Macintosh; Intel Mac OS X 10_9_2) AppleWebKit/537.36 (KHTML, like Gecko) "
            u"Chrome/36.0.1944.0 Safari/537.36");
}

TEST(UserAgent, DrawsStayInTheirListsAndReachEveryText) {
  const std::set<std::u16string_view> firefox(std::begin(kFirefox), std::end(kFirefox));
  const std::set<std::u16string_view> chrome(std::begin(kChrome), std::end(kChrome));
  std::set<std::u16string> seenFirefox, seenChrome;
  for (int i = 0; i < 2000; ++i) {
    const std::u16string f = TUserAgent::GetRandomFirefoxUA();
    const std::u16string c = TUserAgent::GetRandomChromeUA();
    ASSERT_TRUE(firefox.count(f)) << "not a Firefox text";
    ASSERT_TRUE(chrome.count(c)) << "not a Chrome text";
    seenFirefox.insert(f);
    seenChrome.insert(c);
  }
  // 2000 draws miss a given text with chance below 1e-39.
  EXPECT_EQ(seenFirefox.size(), firefox.size());
  EXPECT_EQ(seenChrome.size(), chrome.size());
}

TEST(UserAgent, RandomUAPicksAListFirstThenAText) {
  const std::set<std::u16string_view> firefox(std::begin(kFirefox), std::end(kFirefox));
  const std::set<std::u16string_view> chrome(std::begin(kChrome), std::end(kChrome));
  constexpr int kDraws = 44000;
  int fromFirefox = 0;
  std::map<std::u16string, int> counts;
  for (int i = 0; i < kDraws; ++i) {
    const std::u16string ua = TUserAgent::GetRandomUA();
    const bool isFirefox = firefox.count(ua) > 0;
    ASSERT_TRUE(isFirefox || chrome.count(ua)) << "not one of the 37 texts";
    fromFirefox += isFirefox;
    ++counts[ua];
  }
  // About half from each list although list 0 is longer; a uniform draw over
  // the 37 texts would give 22/37 = 59.5 %. The bounds lie over 10 standard
  // deviations (0.24 %) away from 50 %.
  EXPECT_GT(fromFirefox, kDraws * 47 / 100);
  EXPECT_LT(fromFirefox, kDraws * 53 / 100);
  // Each Firefox text about 1/44 (1000 draws), each Chrome text about 1/30
  // (1467 draws); the bounds are over 9 standard deviations wide.
  for (std::u16string_view text : kFirefox) {
    EXPECT_GT(counts[std::u16string(text)], 700);
    EXPECT_LT(counts[std::u16string(text)], 1300);
  }
  for (std::u16string_view text : kChrome) {
    EXPECT_GT(counts[std::u16string(text)], 1100);
    EXPECT_LT(counts[std::u16string(text)], 1850);
  }
}

}  // namespace
