// Addresses as browsers read them: the ways a browser's address differs from
// RFC 3986's reading of the same link (each row as a browser's URL gives it),
// the host forms, and resolution against a page's base. The public suites
// (test_wpt_url.cpp) check every part of the parser case by case.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/links/UrlHost.h"
#include "core/links/UrlResolve.h"
#include "core/links/WhatwgUrl.h"

namespace {

using Quorvane::ParseUrl;
using Quorvane::THostKind;
using Quorvane::TUrl;
using Quorvane::TUrlResolver;

constexpr const char* kPage = "http://h.com/dir/page.html";
constexpr const char* kFailure = nullptr;

struct TResolution {
  const char* Value;
  const char* Href;  // kFailure: no address
};

// Links of saved pages on which RFC 3986 and browsers part, against kPage.
const TResolution kBrowserDifferences[] = {
    {"HTTPS://x.org", "https://x.org/"},                        // scheme lower-cased, empty path is "/"
    {"http://h.com", "http://h.com/"},                          //
    {"http://münchen.de/", "http://xn--mnchen-3ya.de/"},        // IDNA
    {"http://0x7f.1/", "http://127.0.0.1/"},                    // IPv4 in hex and short form
    {"http://h.com:99999/", kFailure},                          // no port above 65535
    {"#a#b", "http://h.com/dir/page.html#a#b"},                 // the second "#" stays
    {"%zz", "http://h.com/dir/%zz"},                            // a lone "%" stays
    {"a^b|c", "http://h.com/dir/a^b|c"},                        // ^ and | stay in a path
    {"?a='b'", "http://h.com/dir/page.html?a=%27b%27"},         // ' is encoded in a special query
    {"C:\\dir\\f.html", "c:\\dir\\f.html"},                     // scheme "c", an opaque path
    {"(https://x.org/)", "http://h.com/dir/(https://x.org/)"},  // a relative path
};

TEST(WhatwgUrl, ResolvesAsBrowsersWhereRfc3986Differs) {
  const TUrlResolver resolver(kPage);
  for (const TResolution& row : kBrowserDifferences) {
    const std::optional<TUrl> url = resolver.Resolve(row.Value);
    if (row.Href == kFailure)
      EXPECT_FALSE(url) << row.Value << " gives " << url->Href();
    else
      EXPECT_EQ(url ? url->Href() : "(failure)", row.Href) << row.Value;
  }
}

// What a value goes through before and around its parts.
const TResolution kReadings[] = {
    {"  \t//[0:0::1]:80/a/../b\n", "http://[::1]/b"},  // trimmed, TAB and LF removed, default port dropped
    {"x y?a b#c d", "http://h.com/dir/x%20y?a%20b#c%20d"},
    {"\\\\x\\y", "http://x/y"},                  // "\" is "/" in special schemes
    {"foo://h/a\\b", "foo://h/a\\b"},            // and not in others
    {"../../../x", "http://h.com/x"},            // ".." stops at the root
    {"./%2e/x/%2E%2e/y", "http://h.com/dir/y"},  // "%2e" is "."
    {"http://EXAMPLE.com./%7e", "http://example.com./%7e"},
    {"http://a b/", kFailure},  // a space in a host
    {"http://user:pa:ss@h/", "http://user:pa%3Ass@h/"},
    {"http://a@b@c/", "http://a%40b@c/"},                  // the last "@" ends the user name
    {"mailto:A@B.c", "mailto:A@B.c"},                      // opaque path as written
    {"file://localhost/C|/x", "file:///C:/x"},             // no host "localhost"; drive letter normalised
    {"file:c:\\x\\..\\..\\y", "file:///c:/y"},             // ".." stops at the drive
    {"http://[1:0:0:2::3:0]/", "http://[1::2:0:0:3:0]/"},  // the first longest zero run is "::"
    {"http://0300.0250.0.1/", "http://192.168.0.1/"},      // octal parts
    {"http://2130706433/", "http://127.0.0.1/"},           // one number for all four bytes
    {"http://256.0.0.1/", kFailure},
    {"http://1.2.3.4.5/", kFailure},       // ends in a number, but no IPv4 address
    {"http://%41.com/", "http://a.com/"},  // a host is percent-decoded
};

TEST(WhatwgUrl, ReadsValuesAsBrowsersDo) {
  const TUrlResolver resolver(kPage);
  for (const TResolution& row : kReadings) {
    const std::optional<TUrl> url = resolver.Resolve(row.Value);
    if (row.Href == kFailure)
      EXPECT_FALSE(url) << row.Value << " gives " << url->Href();
    else
      EXPECT_EQ(url ? url->Href() : "(failure)", row.Href) << row.Value;
  }
}

TEST(WhatwgUrl, HostsHaveTheirKinds) {
  const struct {
    const char* Address;
    THostKind Kind;
    const char* Host;
  } rows[] = {
      {"https://Www.Example.COM/", THostKind::Domain, "www.example.com"},
      {"http://127.1/", THostKind::Ipv4, "127.0.0.1"},
      {"http://[::FFFF:1.2.3.4]/", THostKind::Ipv6, "[::ffff:102:304]"},
      {"foo://Ex%41mple/", THostKind::Opaque, "Ex%41mple"},
      {"file:///x", THostKind::Empty, ""},
  };
  for (const auto& row : rows) {
    const std::optional<TUrl> url = ParseUrl(row.Address);
    ASSERT_TRUE(url && url->Host) << row.Address;
    EXPECT_EQ(url->Host->Kind, row.Kind) << row.Address;
    EXPECT_EQ(url->Host->Text, row.Host) << row.Address;
  }
  EXPECT_FALSE(ParseUrl("mailto:x@y")->Host);
}

TEST(WhatwgUrl, RelativeValuesNeedABase) {
  const TUrlResolver none("");
  EXPECT_FALSE(none.HasBase());
  EXPECT_FALSE(none.Resolve("a.html"));
  EXPECT_EQ(none.Resolve("HTTP://x/")->Href(), "http://x/");
  // A base that is no valid address is none.
  EXPECT_FALSE(TUrlResolver("http://a b/").HasBase());
  // A base with an opaque path takes only a fragment.
  const TUrlResolver opaque("mailto:x@y");
  EXPECT_FALSE(opaque.Resolve("a.html"));
  EXPECT_EQ(opaque.Resolve("#top")->Href(), "mailto:x@y#top");
}

}  // namespace
