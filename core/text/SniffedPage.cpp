/*
 * Finds a page's charset, parses the page by it, and parses again when that charset was a guess
 * and the tree names another. The first tree serves only to find a late declaration, so at most
 * two parses run. A charset from any surer source is final and the tree is not searched.
 */
#include "SniffedPage.h"

#include "Charset.h"
#include "base/AsciiCase.h"
#include "base/Utf8.h"

namespace Quorvane {

namespace {

// Parses `bytes` decoded by `label` (the fast way for UTF-8).
HtmlTree::Ref<HtmlTree::IHtmlElement> ParseAs(std::string_view bytes, const std::string& label,
                                              const HtmlTree::TParseOptions& parse) {
  if (IsUtf8Label(label)) return HtmlTree::ParseHtmlUtf8(bytes, parse);
  return HtmlTree::ParseHtml(DecodeBody(bytes, label), parse);
}

}  // namespace

std::optional<std::string> DeclaredInTree(const HtmlTree::TNodeView& document) {
  const HtmlTree::TNameId meta = document.FindName(u"META");
  if (meta == HtmlTree::kNoName) return std::nullopt;
  std::optional<std::string> found;  // the encoding of the first meta element that names one
  std::u16string value;
  HtmlTree::ForEachNodeNamed(document, {&meta, 1}, [&](const HtmlTree::TNodeView& node) {
    if (found) return;
    std::optional<std::string> label;
    // A charset attribute decides for its element even when DeclaredEncoding passes it over: with
    // charset "foo" the same element's content is not tried, and the search moves to the next
    // meta.
    if (node.Attribute(u"charset", value)) {
      label = Base::Utf16ToUtf8(value);
    } else if (node.Attribute(u"http-equiv", value) &&
               Base::EqualsIgnoringAsciiCase(value, u"content-type")) {
      if (node.Attribute(u"content", value))
        label = CharsetFromMetaContent(Base::LowerCaseAscii(Base::Utf16ToUtf8(value)));
    }
    if (label) found = DeclaredEncoding(*label);
  });
  return found;
}

TSniffedPage ParseSniffedPage(std::string_view bytes, const std::optional<std::string>& declared,
                              const HtmlTree::TParseOptions& parse) {
  // 1. and 2.
  TSniffedCharset sniffed = SniffCharset(bytes, declared);
  TSniffedPage page{ParseAs(bytes.substr(sniffed.BomSize), sniffed.Label, parse), sniffed.Label,
                    sniffed.Source, std::move(sniffed.Warning)};
  // 3. A guess gives way to the page's own declaration.
  if (page.Source != TCharsetSource::Detector && page.Source != TCharsetSource::Fallback) return page;
  const std::optional<std::string> inTree = DeclaredInTree(HtmlTree::ViewOf(page.Document.Get()));
  if (!inTree) return page;
  page.Source = TCharsetSource::Declaration;
  page.Warning.clear();
  // A guess the page confirms needs no second parse: a windows-1252 fallback and a declared
  // "latin1" name the same encoding.
  if (*inTree == page.Charset) return page;
  // No byte-order mark is cut here, since one would have settled the charset before any guess.
  page.Document = ParseAs(bytes, *inTree, parse);
  page.Charset = *inTree;
  return page;
}

}  // namespace Quorvane
