// Where resolved links point, for link graphs: a saved file's own address as
// the base, hosts' registered domains by the Public Suffix List, and the
// links to other sites.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/Utf8.h"
#include "core/links/FileUrl.h"
#include "core/links/PageLinks.h"
#include "core/links/RegisteredDomain.h"
#include "core/links/WhatwgUrl.h"
#include "htmlparser/HtmlTree.h"

namespace {

TEST(LinkSites, AFileAddressIsItsAbsolutePathPercentEncoded) {
  const struct {
    const char* Path;
    const char* Url;
  } rows[] = {
      {"/pages/a.html", "file:///pages/a.html"},
      {"/pages/a b/c%d#e?.html",
       "file:///pages/a%20b/c%25d%23e%3F.html"},  // a name's "%", "#", "?" stay its own
      {"/pages/m\xC3\xBCnchen.html", "file:///pages/m%C3%BCnchen.html"},
      {"/pages/x/../y/./z.html", "file:///pages/y/z.html"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(Quorvane::FileUrl(row.Path), row.Url) << row.Path;
    // The parser reads it back as the same address.
    EXPECT_EQ(Quorvane::ParseUrl(row.Url)->Href(), row.Url);
  }
  const std::string cwd = std::filesystem::current_path().generic_string();
  EXPECT_EQ(Quorvane::FileUrl("saved/p.html"), "file://" + cwd + "/saved/p.html");
}

TEST(LinkSites, RegisteredDomainsFollowThePublicSuffixList) {
  const struct {
    const char* Address;
    const char* Domain;  // nullptr: none
  } rows[] = {
      {"http://www.example.co.uk/", "example.co.uk"},
      {"http://example.com/", "example.com"},
      {"http://a.foo.blogspot.com/", "foo.blogspot.com"},  // a private suffix
      {"http://www.m\xC3\xBCnchen.de/", "xn--mnchen-3ya.de"},
      {"http://co.uk/", nullptr},  // itself a public suffix
      {"http://localhost/", nullptr},
      {"http://127.0.0.1/", nullptr},
      {"http://[::1]/", nullptr},
      {"foo://example.com/", nullptr},  // an opaque host
  };
  for (const auto& row : rows) {
    const std::optional<Quorvane::TUrl> url = Quorvane::ParseUrl(row.Address);
    ASSERT_TRUE(url && url->Host) << row.Address;
    const std::optional<std::string> domain = Quorvane::RegisteredDomain(*url->Host);
    if (row.Domain)
      EXPECT_EQ(domain.value_or("(none)"), row.Domain) << row.Address;
    else
      EXPECT_FALSE(domain) << row.Address << " gives " << *domain;
  }
}

// The links of a page at www.example.co.uk whose <base href> is elsewhere:
// the page's site is its own address's, not its base's.
const char16_t kSitesPage[] =
    u"<base href=\"http://cdn.other.org/\">"
    u"<a href=\"/lib.js\">1</a><a href=\"http://www.example.co.uk/in\">2</a>"
    u"<a href=\"https://sub.EXAMPLE.co.uk/\">3</a><a href=\"https://other.net/\">4</a>"
    u"<a href=\"http://127.0.0.1/\">5</a><a href=\"mailto:x@y.z\">6</a><a href=\"file:///x\">7</a>";

struct TSiteRow {
  std::string Link, Host, Domain;  // "-": none
  bool operator==(const TSiteRow&) const = default;
};

std::vector<TSiteRow> SitesOf(const Quorvane::TPageLinkOptions& options, const std::string& pageAddress) {
  HtmlTree::Ref<HtmlTree::IHtmlElement> document = HtmlTree::ParseHtml(std::u16string_view(kSitesPage));
  std::vector<TSiteRow> found;
  Quorvane::ListPageLinks(
      HtmlTree::ViewOf(document.Get()), options, {u"", pageAddress},
      [&found](std::u16string_view link, const Quorvane::TLinkValue&, const Quorvane::TLinkSite& site) {
        found.push_back(
            {Base::Utf16ToUtf8(link), site.Host ? site.Host->Text : "-", site.Domain ? *site.Domain : "-"});
      });
  return found;
}

TEST(LinkSites, EachResolvedLinkCarriesItsHostAndDomain) {
  Quorvane::TPageLinkOptions options;
  options.Resolve = true;
  options.KeepSchemes = true;
  options.Domains = true;
  EXPECT_EQ(SitesOf(options, "http://www.example.co.uk/page"),
            (std::vector<TSiteRow>{
                {"http://cdn.other.org/lib.js", "cdn.other.org", "other.org"},
                {"http://www.example.co.uk/in", "www.example.co.uk", "example.co.uk"},
                {"https://sub.example.co.uk/", "sub.example.co.uk", "example.co.uk"},
                {"https://other.net/", "other.net", "other.net"},
                {"http://127.0.0.1/", "127.0.0.1", "-"},
                {"mailto:x@y.z", "-", "-"},
                {"file:///x", "", "-"},
            }));
}

TEST(LinkSites, ExternalLinksAreThoseToAnotherSite) {
  Quorvane::TPageLinkOptions options;
  options.Resolve = true;
  options.KeepSchemes = true;
  options.ExternalOnly = true;
  auto links = [&](const std::string& page) {
    std::vector<std::string> found;
    for (const TSiteRow& row : SitesOf(options, page)) found.push_back(row.Link);
    return found;
  };
  // Sub-domains of the page's registered domain are the same site; links
  // without a host (mail, a local file) point to no site.
  EXPECT_EQ(
      links("http://www.example.co.uk/page"),
      (std::vector<std::string>{"http://cdn.other.org/lib.js", "https://other.net/", "http://127.0.0.1/"}));
  // An IP address is a site of its own.
  EXPECT_EQ(links("http://127.0.0.1/page"),
            (std::vector<std::string>{"http://cdn.other.org/lib.js", "http://www.example.co.uk/in",
                                      "https://sub.example.co.uk/", "https://other.net/"}));
  // A page without a host (a saved file) has every hosted link external.
  EXPECT_EQ(links("file:///saved/page.html").size(), 5u);
}

}  // namespace
