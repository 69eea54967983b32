// The user-agent picker: the fixed table and the two-stage draw.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "core/fetch/UserAgent.h"

using namespace Quorvane;

namespace {

// The 37 identity texts, written out here apart from the program's table.
const std::u16string_view kFirefox[] = {
    u"Mozilla/5.0 (Windows NT 6.3; rv:36.0) Gecko/20100101 Firefox/36.0",
    u"Mozilla/5.0 (Macintosh; Intel Mac OS X 10_10; rv:33.0) Gecko/20100101 Firefox/33.0",
    u"Mozilla/5.0 (X11; Linux i586; rv:31.0) Gecko/20100101 Firefox/31.0",
    u"Mozilla/5.0 (Windows NT 6.1; WOW64; rv:31.0) Gecko/20130401 Firefox/31.0",
    u"Mozilla/5.0 (Windows NT 5.1; rv:31.0) Gecko/20100101 Firefox/31.0",
    u"Mozilla/5.0 (Windows NT 6.1; WOW64; rv:29.0) Gecko/20120101 Firefox/29.0",
    u"Mozilla/5.0 (Windows NT 6.1; Win64; x64; rv:25.0) Gecko/20100101 Firefox/29.0",
    u"Mozilla/5.0 (X11; OpenBSD amd64; rv:28.0) Gecko/20100101 Firefox/28.0",
    u"Mozilla/5.0 (X11; Linux x86_64; rv:28.0) Gecko/20100101 Firefox/28.0",
    u"Mozilla/5.0 (Windows NT 6.1; rv:27.3) Gecko/20130101 Firefox/27.3",
    u"Mozilla/5.0 (Windows NT 6.2; Win64; x64; rv:27.0) Gecko/20121011 Firefox/27.0",
    u"Mozilla/5.0 (Windows NT 6.1; Win64; x64; rv:25.0) Gecko/20100101 Firefox/25.0",
    u"Mozilla/5.0 (Macintosh; Intel Mac OS X 10.6; rv:25.0) Gecko/20100101 Firefox/25.0",
    u"Mozilla/5.0 (X11; Ubuntu; Linux x86_64; rv:24.0) Gecko/20100101 Firefox/24.0",
    u"Mozilla/5.0 (Windows NT 6.0; WOW64; rv:24.0) Gecko/20100101 Firefox/24.0",
    u"Mozilla/5.0 (Macintosh; Intel Mac OS X 10.8; rv:24.0) Gecko/20100101 Firefox/24.0",
    u"Mozilla/5.0 (Windows NT 6.2; rv:22.0) Gecko/20130405 Firefox/23.0",
    u"Mozilla/5.0 (Windows NT 6.1; WOW64; rv:23.0) Gecko/20130406 Firefox/23.0",
    u"Mozilla/5.0 (Windows NT 6.1; Win64; x64; rv:23.0) Gecko/20131011 Firefox/23.0",
    u"Mozilla/5.0 (Windows NT 6.2; rv:22.0) Gecko/20130405 Firefox/22.0",
    u"Mozilla/5.0 (Windows NT 6.1; Win64; x64; rv:22.0) Gecko/20130328 Firefox/22.0",
    u"Mozilla/5.0 (Windows NT 6.1; rv:22.0) Gecko/20130405 Firefox/22.0",
};

const std::u16string_view kChrome[] = {
    u"Mozilla/5.0 (Windows NT 6.1) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/41.0.2228.0 Safari/537.36",
    u"Mozilla/5.0 (Macintosh; Intel Mac OS X 10_10_1) AppleWebKit/537.36 (KHTML, like Gecko) "
    u"Chrome/41.0.2227.1 Safari/537.36",
    u"Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/41.0.2227.0 "
    u"Safari/537.36",
    u"Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/41.0.2227.0 "
    u"Safari/537.36",
    u"Mozilla/5.0 (Windows NT 6.3; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/41.0.2226.0 "
    u"Safari/537.36",
    u"Mozilla/5.0 (Windows NT 6.4; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/41.0.2225.0 "
    u"Safari/537.36",
    u"Mozilla/5.0 (Windows NT 6.3; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/41.0.2225.0 "
    u"Safari/537.36",
    u"Mozilla/5.0 (Windows NT 5.1) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/41.0.2224.3 Safari/537.36",
    u"Mozilla/5.0 (Macintosh; Intel Mac OS X 10_10_1) AppleWebKit/537.36 (KHTML, like Gecko) "
    u"Chrome/37.0.2062.124 Safari/537.36",
    u"Mozilla/5.0 (Windows NT 6.3; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/37.0.2049.0 "
    u"Safari/537.36",
    u"Mozilla/5.0 (Windows NT 4.0; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/37.0.2049.0 "
    u"Safari/537.36",
    u"Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/36.0.1985.67 "
    u"Safari/537.36",
    u"Mozilla/5.0 (Windows NT 5.1) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/36.0.1985.67 Safari/537.36",
    u"Mozilla/5.0 (X11; OpenBSD i386) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/36.0.1985.125 "
    u"Safari/537.36",
    u"Mozilla/5.0 (Macintosh; Intel Mac OS X 10_9_2) AppleWebKit/537.36 (KHTML, like Gecko) "
    u"Chrome/36.0.1944.0 Safari/537.36",
};

TEST(UserAgent, TableHoldsTheTextsInOrder) {
  ASSERT_EQ(UserAgentLists.size(), 2u);
  ASSERT_EQ(UserAgentLists[0].size(), std::size(kFirefox));
  ASSERT_EQ(UserAgentLists[1].size(), std::size(kChrome));
  EXPECT_EQ(std::size(kFirefox) + std::size(kChrome), 37u);
  for (std::size_t i = 0; i < std::size(kFirefox); ++i) EXPECT_EQ(UserAgentLists[0][i], kFirefox[i]) << i;
  for (std::size_t i = 0; i < std::size(kChrome); ++i) EXPECT_EQ(UserAgentLists[1][i], kChrome[i]) << i;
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
