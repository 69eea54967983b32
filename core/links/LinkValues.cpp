#include "LinkValues.h"

#include <algorithm>
#include <string>
#include <utility>

#include "base/AsciiCase.h"
#include "base/Blanks.h"

namespace Quorvane {

namespace {

using Base::IsHtmlWhitespace;
using HtmlTree::TNameId;
using HtmlTree::TNodeView;

// Whether the blank-separated words of `rel` hold "stylesheet", letter case ignored.
bool NamesStylesheet(std::u16string_view rel) {
  size_t at = 0;
  while (at < rel.size()) {
    while (at < rel.size() && Base::IsHtmlWhitespace(rel[at])) ++at;
    size_t end = at;
    while (end < rel.size() && !Base::IsHtmlWhitespace(rel[end])) ++end;
    if (Base::EqualsIgnoringAsciiCase(rel.substr(at, end - at), u"stylesheet")) return true;
    at = end;
  }
  return false;
}

// Whether `value` is empty as a reference: nothing but blanks and control
// characters, which resolution removes (UrlResolve.h).
bool IsBlankReference(std::u16string_view value) {
  for (char16_t c : value)
    if (c > u' ') return false;
  return true;
}

// The search's visitor: the element names of the kind, looked up once in the
// document's name table (kNoName when no element of the page carries one).
// Values are read into its own texts, which hold them while `Take` runs.
struct TValueVisitor {
  const TLinkKindInfo& Kind;
  TLinkReach Reach;
  const std::function<void(const TLinkValue&)>& Take;
  TNameId Main;                         // the window's element: A, IMG, SCRIPT or LINK
  std::vector<TNameId> MoreElements{};  // the lazy reach's other elements (SOURCE for images)
  std::u16string Value{};               // the value handed on
  std::u16string Other{};               // a value looked at (rel)

  // The lazy attributes and candidate lists of `node`, where present and not blank.
  void LazyValues(const TNodeView& node) {
    for (std::u16string_view key : Kind.Lazy.Attributes)
      if (node.Attribute(key, Value) && !IsBlankReference(Value))
        Take(TLinkValue{&node, key, Value, true, true});
    for (std::u16string_view key : Kind.Lazy.CandidateLists)
      if (node.Attribute(key, Value))
        for (std::u16string_view address : SrcsetAddresses(Value))
          Take(TLinkValue{&node, key, address, true, true});
  }

  // Whether the kind's value of `node` must hold the required text;
  // `present` says whether the node has the kind's attribute.
  bool NeedsRequiredText(const TNodeView& node, bool present) {
    if (Reach == TLinkReach::Window) return true;
    switch (Kind.Lazy.Waiver) {
      case TRequiredTextWaiver::AttributePresent:
        return !present;
      case TRequiredTextWaiver::RelStylesheet:
        node.Attribute(u"rel", Other);
        return !NamesStylesheet(Other);
      case TRequiredTextWaiver::None:
        break;
    }
    return true;
  }

  void Visit(const TNodeView& node) {
    if (node.NameId() == Main) {
      const bool present = node.Attribute(Kind.Params.Attribute, Value);
      // A value listed without the required text only because the lazy
      // reach waives it must not be blank (nor absent).
      const bool needsRequiredText = NeedsRequiredText(node, present);
      if (needsRequiredText || !IsBlankReference(Value))
        Take(TLinkValue{&node, Kind.Params.Attribute, Value, present, needsRequiredText});
      if (Reach == TLinkReach::Lazy) LazyValues(node);
    } else {
      LazyValues(node);  // one of MoreElements
    }
  }
};

// The kind All: every row of LinkAttributes, the rows of one element looked
// up together.
struct TAllVisitor {
  const std::function<void(const TLinkValue&)>& Take;
  // For each element name met, the rows of its element, in table order.
  std::vector<std::pair<TNameId, std::vector<const TLinkAttribute*>>> Rows{};
  std::u16string Value{};
  std::u16string Other{};  // http-equiv

  void Visit(const TNodeView& node) {
    for (const auto& [name, rows] : Rows) {
      if (name != node.NameId()) continue;
      for (const TLinkAttribute* row : rows) Read(node, *row);
      return;
    }
  }

  void Read(const TNodeView& node, const TLinkAttribute& row) {
    if (!node.Attribute(row.Attribute, Value)) return;
    switch (row.Form) {
      case TLinkValueForm::Address:
        if (!IsBlankReference(Value)) Take(TLinkValue{&node, row.Attribute, Value, true, false, &row});
        break;
      case TLinkValueForm::CandidateList:
        for (std::u16string_view address : SrcsetAddresses(Value))
          Take(TLinkValue{&node, row.Attribute, address, true, false, &row});
        break;
      case TLinkValueForm::Refresh:
        if (!node.Attribute(u"http-equiv", Other) || !Base::EqualsIgnoringAsciiCase(Other, u"refresh")) break;
        if (const std::optional<std::u16string_view> address = RefreshAddress(Value);
            address && !IsBlankReference(*address))
          Take(TLinkValue{&node, row.Attribute, *address, true, false, &row});
        break;
      case TLinkValueForm::Header:
        break;
    }
  }
};

void ForEachOfAll(const HtmlTree::TNodeView& document, const std::function<void(const TLinkValue&)>& take) {
  TAllVisitor visitor{take};
  std::vector<TNameId> names;
  for (const TLinkAttribute& row : LinkAttributes()) {
    if (row.Form == TLinkValueForm::Header) continue;
    const TNameId name = document.FindName(Base::UpperCaseAscii(row.Element));
    if (name == HtmlTree::kNoName) continue;
    auto rows = std::find_if(visitor.Rows.begin(), visitor.Rows.end(),
                             [name](const auto& entry) { return entry.first == name; });
    if (rows == visitor.Rows.end()) {
      names.push_back(name);
      rows = visitor.Rows.insert(visitor.Rows.end(), {name, {}});
    }
    rows->second.push_back(&row);
  }
  if (names.empty()) return;
  HtmlTree::ForEachNodeNamed(document, names, [&visitor](const TNodeView& node) { visitor.Visit(node); });
}

}  // namespace

void ForEachLinkValue(TLinkKind kind, TLinkReach reach, const HtmlTree::TNodeView& document,
                      const std::function<void(const TLinkValue&)>& take) {
  if (kind == TLinkKind::All) return ForEachOfAll(document, take);
  const TLinkKindInfo& info = LinkKindInfo(kind);
  TValueVisitor visitor{info, reach, take, document.FindName(Base::UpperCaseAscii(info.Params.Selector))};
  if (reach == TLinkReach::Lazy)
    for (std::u16string_view element : info.Lazy.MoreElements)
      if (const TNameId name = document.FindName(Base::UpperCaseAscii(element)); name != HtmlTree::kNoName)
        visitor.MoreElements.push_back(name);
  if (visitor.Main == HtmlTree::kNoName && visitor.MoreElements.empty()) return;
  std::vector<TNameId> names = visitor.MoreElements;
  names.push_back(visitor.Main);
  HtmlTree::ForEachNodeNamed(document, names, [&visitor](const TNodeView& node) { visitor.Visit(node); });
}

std::vector<std::u16string_view> SrcsetAddresses(std::u16string_view srcset) {
  std::vector<std::u16string_view> addresses;
  size_t at = 0;
  while (at < srcset.size()) {
    // 1. Pass over blanks and commas; the address runs up to the next blank.
    while (at < srcset.size() && (Base::IsHtmlWhitespace(srcset[at]) || srcset[at] == u',')) ++at;
    if (at == srcset.size()) break;
    size_t end = at;
    while (end < srcset.size() && !Base::IsHtmlWhitespace(srcset[end])) ++end;
    std::u16string_view address = srcset.substr(at, end - at);
    at = end;
    // 2. Commas that end the address end the candidate too.
    const bool endsCandidate = address.back() == u',';
    while (!address.empty() && address.back() == u',') address.remove_suffix(1);
    if (!address.empty()) addresses.push_back(address);
    if (endsCandidate) continue;
    // 3. Descriptors up to a comma outside parentheses.
    bool inParentheses = false;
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

namespace Quorvane {

// 1. Blanks; a time: digits, then digits and dots (none: no refresh, unless a dot follows).
// 2. After the time, the end, or a ";", "," or blank; blanks; one ";" or ","; blanks.
// 3. The address: the rest; after "url", blanks, "=" and blanks (each part
//    optional in this order, letter case ignored), a quote opens it and the
//    next same quote ends it.
std::optional<std::u16string_view> RefreshAddress(std::u16string_view content) {
  size_t at = 0;
  const auto skipBlanks = [&] {
    while (at < content.size() && IsHtmlWhitespace(content[at])) ++at;
  };
  const auto isDigit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
  skipBlanks();
  const size_t timeStart = at;
  while (at < content.size() && isDigit(content[at])) ++at;
  if (at == timeStart && (at == content.size() || content[at] != u'.')) return std::nullopt;
  while (at < content.size() && (isDigit(content[at]) || content[at] == u'.')) ++at;
  if (at == content.size()) return std::nullopt;
  if (content[at] != u';' && content[at] != u',' && !IsHtmlWhitespace(content[at])) return std::nullopt;
  skipBlanks();
  if (at < content.size() && (content[at] == u';' || content[at] == u',')) ++at;
  skipBlanks();
  if (at == content.size()) return std::nullopt;
  const std::u16string_view rest = content.substr(at);
  const auto isLetter = [&](char16_t lower) { return at < content.size() && (content[at] | 0x20) == lower; };
  if (isLetter(u'u')) {
    ++at;
    if (!isLetter(u'r')) return rest;
    ++at;
    if (!isLetter(u'l')) return rest;
    ++at;
    skipBlanks();
    if (at == content.size() || content[at] != u'=') return rest;
    ++at;
    skipBlanks();
  }
  std::u16string_view address = content.substr(at);
  if (!address.empty() && (address.front() == u'\'' || address.front() == u'"')) {
    const char16_t quote = address.front();
    address.remove_prefix(1);
    address = address.substr(0, address.find(quote));
  }
  return address;
}

}  // namespace Quorvane
