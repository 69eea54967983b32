/*
 * Picks a browser identity text at random from constant tables. The public pickers all end in one
 * helper, which draws an index from the shared generator of Random.h and copies out the text at
 * that place. The general picker first draws which list to use, while the two browser-specific
 * ones pass a fixed list index, so the order of the lists matters. The tables are never changed;
 * the generator is the only shared state that changes, and it does its own locking.
 */
#include "UserAgent.h"

#include "Random.h"

namespace Quorvane {

namespace {

// The length of this array sets the chance of each text: 22 entries give 1/2 * 1/22 = 1/44 in the
// general picker. A 23rd would make that 1/46 and leave the Chrome chances as they are.
constexpr std::u16string_view kFirefoxAgents[] = {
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

// Neighbouring literals with no comma between them join into one text, so an entry split over two
// lines counts once. The first piece must keep its final blank, and a comma lost between two
// entries would merge them and shorten the list.
constexpr std::u16string_view kChromeAgents[] = {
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

// The positions are fixed by the callers below: 0 must stay Firefox and 1 Chrome. A list added at
// the end is taken up by GetRandomUA without further change, and each list's chance then falls
// from 1/2 to 1/3.
constexpr TUserAgentList kLists[] = {kFirefoxAgents, kChromeAgents};

}  // namespace

// A view of `kLists`, which lasts as long as the program. The header's extern declaration gives
// this constant external linkage, so other sources can use it.
const std::span<const TUserAgentList> UserAgentLists(kLists);

// `listIndex` must be below the number of lists, since the span's [] is not relied on to check it.
std::u16string TUserAgent::GetRandomFromList(std::size_t listIndex) {
  // 1. Draw k below the length of the list.
  // 2. Give element k of the list.
  const TUserAgentList list = UserAgentLists[listIndex];
  // Taking the range from the list keeps the index within it; an empty list would make RandomBelow
  // raise std::invalid_argument. The caller gets its own copy of the text.
  return std::u16string(list[RandomBelow(list.size())]);
}

// The two draws take the generator's lock separately, so another thread may draw in between; that
// changes the sequence seen here, not the chances.
std::u16string TUserAgent::GetRandomUA() {
  // 1. Draw a list index below the number of lists.
  // 2. Give a text drawn from that list.
  return GetRandomFromList(RandomBelow(UserAgentLists.size()));
}

std::u16string TUserAgent::GetRandomFirefoxUA() { return GetRandomFromList(0); }

std::u16string TUserAgent::GetRandomChromeUA() { return GetRandomFromList(1); }

}  // namespace Quorvane
