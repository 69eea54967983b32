/*
 * Collects the raw link values of one kind from a parsed page and hands them to a callback while
 * the tree is walked. ForEachLinkValue turns the wanted tag names into ids of the page's name
 * table, and the visitor's Enter compares those ids and reads the attributes. The Lazy reach adds
 * lazy-loading attributes and srcset candidates for images, and for scripts and style sheets it
 * decides by the element whether the required text still matters. Joining and filtering are left
 * to the callback.
 */
#include "LinkValues.h"

#include <string>

#include "AsciiCase.h"

namespace Quorvane {

namespace {

using HtmlTree::THtmlElement;
using HtmlTree::TNameId;

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }

// Whether the blank-separated words of `rel` hold "stylesheet", letter case ignored.
bool NamesStylesheet(std::u16string_view rel) {
  size_t at = 0;
  while (at < rel.size()) {
    while (at < rel.size() && IsBlank(rel[at])) ++at;
    size_t end = at;
    while (end < rel.size() && !IsBlank(rel[end])) ++end;
    // After trailing blanks the word is empty and at equals rel.size(), which substr still
    // accepts; it matches nothing and the loop ends.
    if (HtmlTree::EqualsIgnoringAsciiCase(rel.substr(at, end - at), u"stylesheet")) return true;
    at = end;
  }
  return false;
}

std::u16string_view ValueOf(const THtmlElement& element, std::u16string_view key) {
  const HtmlTree::TAttribute* attribute = element.FindAttribute(key);
  return attribute ? attribute->Value() : std::u16string_view();
}

// The walk's visitor: the element names of the kind, looked up once in the
// document's name table (kNoName when no element of the page carries one).
struct TValueVisitor {
  TLinkKind Kind;
  TLinkReach Reach;
  const std::function<void(const TLinkValue&)>& Take;
  TNameId Main;    // the window's element: A, IMG, SCRIPT or LINK
  TNameId Source;  // SOURCE, for Lazy images

  // Reports an absent attribute too, as an empty value. ListLinks depends on this: an anchor
  // without href joins to the bare address.
  void Attribute(THtmlElement& element, std::u16string_view key, bool needsRequiredText) {
    const HtmlTree::TAttribute* attribute = element.FindAttribute(key);
    Take(TLinkValue{&element, key, attribute ? attribute->Value() : std::u16string_view(),
                    attribute != nullptr, needsRequiredText});
  }

  // Unlike Attribute, stays silent when the attribute is absent, so optional attributes add no
  // empty values.
  void Present(THtmlElement& element, std::u16string_view key) {
    if (const HtmlTree::TAttribute* attribute = element.FindAttribute(key))
      Take(TLinkValue{&element, key, attribute->Value(), true, true});
  }

  void LazyImage(THtmlElement& element) {
    Present(element, u"data-src");
    Present(element, u"data-original");
    if (const HtmlTree::TAttribute* srcset = element.FindAttribute(u"srcset"))
      for (std::u16string_view address : SrcsetAddresses(srcset->Value()))
        Take(TLinkValue{&element, u"srcset", address, true, true});
  }

  bool Enter(THtmlElement& node, uint32_t) {
    const TNameId name = node.NameId();
    if (name == Main) {
      const std::u16string_view key = LinkParams(Kind).Attribute;
      if (Reach == TLinkReach::Window) {
        Attribute(node, key, true);
      } else if (Kind == TLinkKind::Image) {
        Attribute(node, key, true);
        LazyImage(node);
      } else if (Kind == TLinkKind::Script) {
        // A script with a src is marked as not needing ".js", so "/load?id=7" can count.
        Attribute(node, key, node.FindAttribute(key) == nullptr);
      } else if (Kind == TLinkKind::Css) {
        Attribute(node, key, !NamesStylesheet(ValueOf(node, u"rel")));
      } else {
        Attribute(node, key, true);
      }
    } else if (name == Source) {
      LazyImage(node);
    }
    return true;
  }
  void Leave(THtmlElement&, uint32_t) {}
};

}  // namespace

void ForEachLinkValue(TLinkKind kind, TLinkReach reach, HtmlTree::THtmlElement& document,
                      const std::function<void(const TLinkValue&)>& take) {
  const HtmlTree::TNameTable& names = document.Document().Names();
  const bool lazyImages = reach == TLinkReach::Lazy && kind == TLinkKind::Image;
  // Selectors are lower-case while the lookup uses upper-case names, hence "img" is looked up as
  // "IMG".
  TValueVisitor visitor{kind, reach, take, names.Find(HtmlTree::UpperCaseAscii(LinkParams(kind).Selector)),
                        lazyImages ? names.Find(u"SOURCE") : HtmlTree::kNoName};
  if (visitor.Main == HtmlTree::kNoName && visitor.Source == HtmlTree::kNoName) return;
  HtmlTree::WalkTree(document, visitor);
}

// The views returned point into srcset, so its text must outlive them. "a.jpg 1x, b.jpg 2x" gives
// "a.jpg" and "b.jpg"; a comma inside an address, as in "a,b.jpg 1x", stays part of it.
std::vector<std::u16string_view> SrcsetAddresses(std::u16string_view srcset) {
  std::vector<std::u16string_view> addresses;
  size_t at = 0;
  while (at < srcset.size()) {
    // 1. Pass over blanks and commas; the address runs up to the next blank.
    while (at < srcset.size() && (IsBlank(srcset[at]) || srcset[at] == u',')) ++at;
    // Past this check the address has at least one character, which back() below requires.
    if (at == srcset.size()) break;
    size_t end = at;
    while (end < srcset.size() && !IsBlank(srcset[end])) ++end;
    std::u16string_view address = srcset.substr(at, end - at);
    at = end;
    // 2. Commas that end the address end the candidate too.
    const bool endsCandidate = address.back() == u',';
    while (!address.empty() && address.back() == u',') address.remove_suffix(1);
    if (!address.empty()) addresses.push_back(address);
    // In "a.jpg, b.jpg 2x" the first candidate has no descriptors; scanning for them here would
    // swallow "b.jpg".
    if (endsCandidate) continue;
    // 3. Descriptors up to a comma outside parentheses.
    bool inParentheses = false;
    // Stops on the comma itself, which step 1 of the next round passes over.
    for (; at < srcset.size(); ++at) {
      const char16_t c = srcset[at];
      if (c == u'(')
        inParentheses = true;
      else if (c == u')')
        inParentheses = false;
      else if (c == u',' && !inParentheses)
        break;
    }
  }
  return addresses;
}

}  // namespace Quorvane
