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

// The site of `host` for ExternalOnly: its registered domain, else itself.
std::string SiteOf(const THost& host) {
  std::optional<std::string> domain = RegisteredDomain(host);
  return domain ? std::move(*domain) : host.Text;
}

}  // namespace

TPageLinkCounts ListPageLinks(const HtmlTree::TNodeView& document, const TPageLinkOptions& options,
                              const TPageAddress& address,
                              const std::function<void(std::u16string_view link, const TLinkValue& value,
                                                       const TLinkSite& site)>& take) {
  const TLinkParams& params = LinkParams(options.Kind);
  TPageLinkCounts counts;
  if (!options.Resolve) {
    ForEachLinkValue(options.Kind, options.Reach, document, [&](const TLinkValue& value) {
      const std::u16string link = ApplyLinkRules(params, value.Value, address.JoinText);
      if (!value.NeedsRequiredText || HasRequiredText(params, link)) take(link, value, {});
    });
    return counts;
  }
  // The base: the page's own, itself resolved against the fallback.
  const TUrlResolver fallback(address.FallbackBase);
  std::string base = address.FallbackBase;
  if (const std::optional<std::u16string> href = BaseHref(document)) {
    const std::string written = Base::Utf16ToUtf8(*href);
    const std::optional<TUrl> resolved = fallback.Resolve(written);
    base = resolved ? resolved->Href() : written;
  }
  const TUrlResolver resolver(base);
  std::optional<std::string> pageSite;  // ExternalOnly: none when the page's address has no host
  if (options.ExternalOnly && fallback.Base() && fallback.Base()->Host)
    pageSite = SiteOf(*fallback.Base()->Host);
  ForEachLinkValue(options.Kind, options.Reach, document, [&](const TLinkValue& value) {
    if (!value.Present) return;  // no attribute: no link to resolve
    if (!options.KeepSchemes && IsDroppedScheme(value.Value)) return;
    const std::optional<TUrl> resolved = resolver.Resolve(Base::Utf16ToUtf8(value.Value));
    if (!resolved) {
      ++counts.Unresolvable;
      return;
    }
    const std::optional<THost>& host = resolved->Host;
    if (options.ExternalOnly && (!host || host->Kind == THostKind::Empty || SiteOf(*host) == pageSite))
      return;
    const std::u16string link = Base::Utf8ToUtf16(resolved->Href());
    if (value.NeedsRequiredText && !HasRequiredText(params, link)) return;
    std::optional<std::string> domain;
    if (options.Domains && host) domain = RegisteredDomain(*host);
    take(link, value, {host ? &*host : nullptr, domain ? &*domain : nullptr});
  });
  return counts;
}

TPageLinkCounts ListPageLinks(
    const HtmlTree::TNodeView& document, const TPageLinkOptions& options, const TPageAddress& address,
    const std::function<void(std::u16string_view link, const TLinkValue& value)>& take) {
  return ListPageLinks(
      document, options, address,
      [&take](std::u16string_view link, const TLinkValue& value, const TLinkSite&) { take(link, value); });
}

}  // namespace Quorvane
