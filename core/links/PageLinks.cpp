#include "PageLinks.h"

#include "LinkRules.h"
#include "RegisteredDomain.h"
#include "UrlResolve.h"
#include "base/AsciiCase.h"
#include "base/Utf8.h"

namespace Quorvane {

namespace {

// Whether resolution drops `value` unless told to keep it: a script, mail or
// data address, or a bare fragment. Judged on the value as the address
// parser reads it (WhatwgUrl.h): blanks and control characters before it
// passed over, TAB, LF and CR inside removed, so "java<TAB>script:" is
// "javascript:".
bool IsDroppedScheme(std::u16string_view value) {
  while (!value.empty() && value.front() <= u' ') value.remove_prefix(1);
  constexpr size_t kLongest = std::u16string_view(u"javascript:").size();
  std::u16string head;  // the value's first characters, less TAB, LF and CR
  for (size_t i = 0; i < value.size() && head.size() < kLongest; ++i)
    if (value[i] != u'\t' && value[i] != u'\n' && value[i] != u'\r') head += value[i];
  const std::u16string_view cleaned = head;
  return cleaned.starts_with(u'#') || Base::StartsWithLowerAscii(cleaned, u"javascript:") ||
         Base::StartsWithLowerAscii(cleaned, u"mailto:") || Base::StartsWithLowerAscii(cleaned, u"data:");
}

}  // namespace

std::optional<std::u16string> BaseHref(const HtmlTree::TNodeView& document) {
  const HtmlTree::TNameId base = document.FindName(u"BASE");
  if (base == HtmlTree::kNoName) return std::nullopt;
  std::optional<std::u16string> found;  // the first base element's href
  HtmlTree::ForEachNodeNamed(document, {&base, 1}, [&found](const HtmlTree::TNodeView& node) {
    if (found) return;
    if (std::u16string href; node.Attribute(u"href", href)) found = std::move(href);
  });
  return found;
}

namespace {

// Whether `value` is empty as a reference: nothing but blanks and control characters.
bool IsBlankReference(std::u16string_view value) {
  for (char16_t c : value)
    if (c > u' ') return false;
  return true;
}

// The site of `host` for ExternalOnly: its registered domain, else itself.
std::string SiteOf(const THost& host) {
  std::optional<std::string> domain = RegisteredDomain(host);
  return domain ? std::move(*domain) : host.Text;
}

// Turns the values of one page into links and hands them on: by the
// window's rules, as written (the kind All without resolution), or resolved
// against `base`.
class TLinkMaker {
 public:
  TLinkMaker(const TPageLinkOptions& options, const TPageAddress& address, const std::string& base,
             const TLinkTake& take)
      : FOptions(options),
        FParams(LinkParams(options.Kind)),
        FAddress(address),
        FResolver(base),
        FTake(take) {
    if (options.ExternalOnly && options.Resolve) {
      const TUrlResolver fallback(address.FallbackBase);
      if (fallback.Base() && fallback.Base()->Host) FPageSite = SiteOf(*fallback.Base()->Host);
    }
  }

  void Take(const TLinkValue& value) {
    if (!FOptions.Resolve) {
      if (FOptions.Kind == TLinkKind::All) return FTake(value.Value, value, {});
      const std::u16string link = ApplyLinkRules(FParams, value.Value, FAddress.JoinText);
      if (!value.NeedsRequiredText || HasRequiredText(FParams, link)) FTake(link, value, {});
      return;
    }
    if (!value.Present) return;  // no attribute: no link to resolve
    if (!FOptions.KeepSchemes && IsDroppedScheme(value.Value)) return;
    const std::optional<TUrl> resolved = FResolver.Resolve(Base::Utf16ToUtf8(value.Value));
    if (!resolved) {
      ++FCounts.Unresolvable;
      return;
    }
    const std::optional<THost>& host = resolved->Host;
    if (FOptions.ExternalOnly && (!host || host->Kind == THostKind::Empty || SiteOf(*host) == FPageSite))
      return;
    const std::u16string link = Base::Utf8ToUtf16(resolved->Href());
    if (value.NeedsRequiredText && !HasRequiredText(FParams, link)) return;
    std::optional<std::string> domain;
    if (FOptions.Domains && host) domain = RegisteredDomain(*host);
    FTake(link, value, {host ? &*host : nullptr, domain ? &*domain : nullptr});
  }

  TPageLinkCounts Counts() const { return FCounts; }

 private:
  const TPageLinkOptions& FOptions;
  const TLinkParams& FParams;
  const TPageAddress& FAddress;
  const TUrlResolver FResolver;
  const TLinkTake& FTake;
  std::optional<std::string> FPageSite;  // ExternalOnly: none when the page's address has no host
  TPageLinkCounts FCounts;
};

}  // namespace

TPageLinkCounts ListPageLinks(const HtmlTree::TNodeView& document, const TPageLinkOptions& options,
                              const TPageAddress& address, const TLinkTake& take) {
  // The base: the page's own, itself resolved against the fallback.
  std::string base = address.FallbackBase;
  if (options.Resolve)
    if (const std::optional<std::u16string> href = BaseHref(document)) {
      const std::string written = Base::Utf16ToUtf8(*href);
      const std::optional<TUrl> resolved = TUrlResolver(address.FallbackBase).Resolve(written);
      base = resolved ? resolved->Href() : written;
    }
  TLinkMaker maker(options, address, options.Resolve ? base : std::string(), take);
  ForEachLinkValue(options.Kind, options.Reach, document,
                   [&maker](const TLinkValue& value) { maker.Take(value); });
  return maker.Counts();
}

TPageLinkCounts ListLocationLink(std::u16string_view location, const TPageLinkOptions& options,
                                 const TPageAddress& address, const TLinkTake& take) {
  const TLinkAttribute& row = LocationAttribute();
  TLinkMaker maker(options, address, options.Resolve ? address.FallbackBase : std::string(), take);
  if (!IsBlankReference(location))
    maker.Take(TLinkValue{nullptr, row.Attribute, location, true, false, &row});
  return maker.Counts();
}

TPageLinkCounts ListPageLinks(
    const HtmlTree::TNodeView& document, const TPageLinkOptions& options, const TPageAddress& address,
    const std::function<void(std::u16string_view link, const TLinkValue& value)>& take) {
  return ListPageLinks(
      document, options, address,
      [&take](std::u16string_view link, const TLinkValue& value, const TLinkSite&) { take(link, value); });
}

}  // namespace Quorvane
