#pragma once
// The links of one parsed page as a batch run lists them: the kind's values
// (LinkValues.h), each turned into a link either by the window's rules
// (joined to the address text, LinkRules.h) or resolved as a browser
// resolves it against the page's base (UrlResolve.h), then filtered by the kind's
// required text. Every occurrence is handed on, in document order; listing
// each link once is the output's business (TLinkList).

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "LinkKinds.h"
#include "LinkValues.h"
#include "UrlHost.h"
#include "htmlparser/HtmlTree.h"

namespace Quorvane {

struct TPageLinkOptions {
  TLinkKind Kind = TLinkKind::Page;
  TLinkReach Reach = TLinkReach::Window;
  // False: the window's rules, with the address text below.
  // True: each value is resolved as a browser resolves it against the page's base:
  //   its first <base href> (itself resolved against the fallback), else the fallback.
  bool Resolve = false;
  // With Resolve: also list values beginning with "javascript:", "mailto:"
  // or "data:" (letter case ignored) and values that are only a fragment
  // ("#top"); without it they are dropped (and not counted as unresolvable).
  bool KeepSchemes = false;
  // With Resolve: find each link's registered domain (TLinkSite::Domain).
  bool Domains = false;
  // With Resolve: list only the links to other sites: those with a host
  // whose site differs from the page's. A site is the registered domain
  // (RegisteredDomain.h), else the host itself (an IP address, "localhost");
  // the page's is its fallback base's (its own address, not its <base href>).
  bool ExternalOnly = false;
};

// The address of one page: for the window's rules the address text, and for
// resolution the fallback base (UTF-8). Both may be empty.
struct TPageAddress {
  std::u16string JoinText;
  std::string FallbackBase;
};

// What ListPageLinks found besides the links.
struct TPageLinkCounts {
  std::size_t Unresolvable = 0;  // values left out because they could not be resolved
};

// Where a resolved link points, for link graphs. Not owned; valid during
// the call that hands it over.
struct TLinkSite {
  const THost* Host = nullptr;          // none: not resolved, or no host ("mailto:x")
  const std::string* Domain = nullptr;  // with Domains: the registered domain, if it has one
};

// What takes each link.
using TLinkTake =
    std::function<void(std::u16string_view link, const TLinkValue& value, const TLinkSite& site)>;

// Calls `take(link, value, site)` for each link of `document` in document
// order. The kind All lists its values as written (no join, repairs or
// removals: those are the window's four kinds'), or resolved as the options
// say. Raises ELibraryError when resolution needs ICU (for a host outside
// ASCII) or libpsl (for domains) and it cannot be loaded, or when the rules
// need ICU (for the folding of a line) and it cannot be.
TPageLinkCounts ListPageLinks(const HtmlTree::TNodeView& document, const TPageLinkOptions& options,
                              const TPageAddress& address, const TLinkTake& take);

// For the kind All: hands on `location`, the Location header of a stored
// 3xx response, as a value of LocationAttribute() without a node (nothing
// when it is blank): as written, or with Resolve resolved against the
// address's fallback base (the record's target), as ListPageLinks would.
TPageLinkCounts ListLocationLink(std::u16string_view location, const TPageLinkOptions& options,
                                 const TPageAddress& address, const TLinkTake& take);

// The same, for a caller that needs no sites.
TPageLinkCounts ListPageLinks(
    const HtmlTree::TNodeView& document, const TPageLinkOptions& options, const TPageAddress& address,
    const std::function<void(std::u16string_view link, const TLinkValue& value)>& take);

// The value of the first <base> element with an href attribute, in document order, or nothing.
std::optional<std::u16string> BaseHref(const HtmlTree::TNodeView& document);

}  // namespace Quorvane
