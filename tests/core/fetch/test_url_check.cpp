// The address check of the fetch command.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/fetch/UrlCheck.h"

using namespace Quorvane;

namespace {

struct TAddressCase {
  // Printed when the row fails, as the address itself may hold line breaks or a NUL.
  const char* Shows;
  std::u16string_view Address;
  bool Valid;
};

// At least three characters must follow the scheme, counted as code points: "a" and one surrogate
// pair are three UTF-16 units but two characters, so that row is refused. The row with the NUL
// gives its length, 7 units of scheme and 3 after it, since the view would otherwise end at the
// NUL.
const TAddressCase kAddressCases[] = {
    {"plain http address", u"http://www.example.com", true},
    {"plain https address", u"https://www.example.com/a?b=c#d", true},
    {"https and exactly three characters", u"https://abc", true},
    {"http and exactly three characters", u"http://a.b", true},
    {"http and two characters", u"http://ab", false},
    {"https and two characters", u"https://ab", false},
    {"scheme only", u"http://", false},
    {"empty", u"", false},
    {"a single blank", u" ", false},
    {"a leading blank", u" http://www.example.com", false},
    {"a trailing blank is a character", u"http://ab ", true},
    {"scheme in capitals", u"HTTP://www.example.com", false},
    {"scheme in mixed case", u"Https://www.example.com", false},
    {"another scheme", u"ftp://www.example.com", false},
    {"one slash", u"http:/www.example.com", false},
    {"httpss is no scheme", u"httpss://www.example.com", false},
    {"a line break in the middle", u"http://abc\ndef", false},
    {"a final line break", u"http://abc\n", false},
    {"a final CR LF", u"http://abc\r\n", false},
    {"a carriage return", u"http://ab\rc", false},
    {"a line separator", u"http://ab\u2028c", false},
    {"a tab is no line break", u"http://a\tb", true},
    {"Chinese characters count one each", u"http://中文网", true},
    {"a surrogate pair counts as one character", u"http://a\U0001F600", false},
    {"a lone surrogate is no character", u"http://abc\xD800", false},
    {"a NUL is a character", std::u16string_view(u"http://a\0b", 10), true},
};

TEST(UrlCheck, AddressTable) {
  for (const TAddressCase& c : kAddressCases) {
    EXPECT_EQ(IsValidUrl(c.Address), c.Valid) << c.Shows;
  }
}

TEST(UrlCheck, LongAddressAndManyThreads) {
  // A check that recursed once per character could run out of stack at this length.
  const std::u16string longAddress = u"https://" + std::u16string(1000000, u'a');
  std::vector<std::thread> threads;
  // Elements of vector<char> are separate objects, so each thread may write its own without a
  // lock. In vector<bool> neighbours share a byte and the writes would race.
  std::vector<char> results(4, 0);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back(
        [&, t] { results[t] = IsValidUrl(longAddress) && !IsValidUrl(longAddress + u"\n"); });
  // The threads use the address and the results by reference, so they must end before the results
  // are read and the locals go.
  for (std::thread& thread : threads) thread.join();
  for (char ok : results) EXPECT_TRUE(ok);
}

}  // namespace
