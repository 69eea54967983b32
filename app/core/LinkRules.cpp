#include "LinkRules.h"

#include <algorithm>
#include <array>
#include <functional>
#include <span>
#include <utility>

#include "CaseFold.h"
#include "HtmlTree.h"
#include "LinkValues.h"

namespace Quorvane {

namespace {

using namespace std::string_view_literals;

constexpr std::array kRepairsWithInfo = {u".com//"sv, u".net//"sv, u".cn//"sv,
                                         u".org//"sv, u".cc//"sv,  u".info//"sv};
constexpr std::array kRepairsWithoutInfo = {u".com//"sv, u".net//"sv, u".cn//"sv, u".org//"sv, u".cc//"sv};
constexpr std::array kPageRemovals = {u"javascript:void(0)"sv, u"javascript:"sv};

// Under join rule B a value containing one of these is left unjoined.
constexpr std::array kRuleBKeepers = {u".com/"sv, u".net/"sv, u".cn/"sv};

const TLinkParams kPageParams{u"a", u"href", TJoinRule::A, kRepairsWithInfo, kPageRemovals, u""};
const TLinkParams kImageParams{u"img", u"src", TJoinRule::A, kRepairsWithInfo, {}, u""};
const TLinkParams kScriptParams{u"script", u"src", TJoinRule::B, kRepairsWithoutInfo, {}, u".js"};
const TLinkParams kCssParams{u"link", u"href", TJoinRule::A, kRepairsWithoutInfo, {}, u".css"};

bool Contains(std::u16string_view text, std::u16string_view part) {
  return text.find(part) != std::u16string_view::npos;
}

// Whether `text` contains one of `parts` (none of them empty). One pass when
// all the parts begin with the same character (as in the tables above): from
// each place of that character on, each part is tried.
bool ContainsAny(std::u16string_view text, std::span<const std::u16string_view> parts) {
  if (parts.empty()) return false;
  const char16_t first = parts.front().front();
  if (!std::all_of(parts.begin(), parts.end(),
                   [first](std::u16string_view part) { return part.front() == first; }))
    return std::any_of(parts.begin(), parts.end(),
                       [text](std::u16string_view part) { return Contains(text, part); });
  for (size_t at = text.find(first); at != std::u16string_view::npos; at = text.find(first, at + 1)) {
    const std::u16string_view rest = text.substr(at);
    for (std::u16string_view part : parts)
      if (rest.starts_with(part)) return true;
  }
  return false;
}

bool HasLineBreak(std::u16string_view text) {
  return std::any_of(text.begin(), text.end(), [](char16_t c) { return c == u'\r' || c == u'\n'; });
}

// Whether the join rule leaves `value` as it is.
bool KeepsUnjoined(TJoinRule rule, std::u16string_view value) {
  // A value shorter than four characters never equals "http", so it is joined.
  if (value.substr(0, 4) == u"http") return true;
  if (rule == TJoinRule::B) {
    for (std::u16string_view keeper : kRuleBKeepers)
      if (Contains(value, keeper)) return true;
  }
  return false;
}

size_t HashOf(std::u16string_view text) noexcept { return std::hash<std::u16string_view>{}(text); }

constexpr size_t kFirstTableSize = 64;

// Replaces every occurrence of `from` in `text` by `to` in one left-to-right
// pass over non-overlapping occurrences; the text a replacement writes is not
// searched again. An empty `from` leaves the text as it is.
std::u16string ReplaceAllOnce(std::u16string_view text, std::u16string_view from, std::u16string_view to) {
  size_t found = from.empty() ? std::u16string_view::npos : text.find(from);
  if (found == std::u16string_view::npos) return std::u16string(text);
  std::u16string out;
  out.reserve(text.size());
  size_t copied = 0;  // text[0, copied) has been written out
  while (found != std::u16string_view::npos) {
    out.append(text.substr(copied, found - copied));
    out.append(to);
    copied = found + from.size();
    found = text.find(from, copied);
  }
  out.append(text.substr(copied));
  return out;
}

}  // namespace

std::optional<TLinkKind> LinkKindFromName(std::string_view name) {
  if (name == "page") return TLinkKind::Page;
  if (name == "image") return TLinkKind::Image;
  if (name == "script") return TLinkKind::Script;
  if (name == "css") return TLinkKind::Css;
  return std::nullopt;
}

const TLinkParams& LinkParams(TLinkKind kind) {
  switch (kind) {
    case TLinkKind::Image:
      return kImageParams;
    case TLinkKind::Script:
      return kScriptParams;
    case TLinkKind::Css:
      return kCssParams;
    case TLinkKind::Page:
      break;
  }
  return kPageParams;
}

std::u16string ApplyLinkRules(const TLinkParams& params, std::u16string_view value,
                              std::u16string_view address) {
  // 1. Join: the address text followed directly by the value, unless the rule keeps it.
  std::u16string link;
  if (KeepsUnjoined(params.JoinRule, value)) {
    link = value;
  } else {
    link.reserve(address.size() + value.size());
    link.append(address);
    link.append(value);
  }
  // 2. Slash repairs in order: the listed text becomes itself less its last "/".
  //    (Most links hold none of the texts: one pass finds that out.)
  if (ContainsAny(link, params.SlashRepairs)) {
    for (std::u16string_view repair : params.SlashRepairs) {
      if (Contains(link, repair)) link = ReplaceAllOnce(link, repair, repair.substr(0, repair.size() - 1));
    }
  }
  // 3. Removals in order.
  if (ContainsAny(link, params.Removals)) {
    for (std::u16string_view removal : params.Removals) {
      if (Contains(link, removal)) link = ReplaceAllOnce(link, removal, u"");
    }
  }
  return link;
}

bool HasRequiredText(const TLinkParams& params, std::u16string_view link) {
  return params.RequiredText.empty() || Contains(link, params.RequiredText);
}

bool TLinkList::Contains(std::u16string_view text) const {
  if (FSlots.empty() || HasLineBreak(text)) return false;
  return FSlots[FindSlot(text, HashOf(FoldCase(text)))].Line != kFreeSlot;
}

void TLinkList::Append(std::u16string_view text) {
  // Cut at each line break: CR LF, a lone LF or a lone CR.
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c != u'\r' && c != u'\n') continue;
    const std::u16string_view line = text.substr(start, i - start);
    FoldCaseInto(line, FScratch);
    AppendFoldedLine(line);
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  const std::u16string_view last = text.substr(start);
  FoldCaseInto(last, FScratch);
  AppendFoldedLine(last);
}

bool TLinkList::AppendUnlessListed(std::u16string_view text) {
  if (HasLineBreak(text)) {
    Append(text);  // it equals no single line
    return true;
  }
  FoldCaseInto(text, FScratch);
  if (!FSlots.empty() && FSlots[FindSlot(text, HashOf(FScratch))].Line != kFreeSlot) return false;
  AppendFoldedLine(text);
  return true;
}

void TLinkList::Clear() {
  FLines.clear();
  FSlots.clear();
  FUsed = 0;
}

void TLinkList::Reserve(size_t lines) {
  FLines.reserve(FLines.size() + lines);
  size_t size = std::max(FSlots.size(), kFirstTableSize);
  while (size / 2 < FUsed + lines && size < (static_cast<size_t>(-1) >> 2)) size *= 2;
  if (size != FSlots.size()) Rehash(size);
}

std::vector<std::u16string> TLinkList::TakeLines() {
  std::vector<std::u16string> lines = std::exchange(FLines, {});
  Clear();
  return lines;
}

size_t TLinkList::FindSlot(std::u16string_view text, size_t hash) const {
  const size_t mask = FSlots.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const TSlot& slot = FSlots[i];
    if (slot.Line == kFreeSlot) return i;
    if (slot.Hash == hash && EqualIgnoringCase(FLines[slot.Line], text)) return i;
  }
}

void TLinkList::AppendFoldedLine(std::u16string_view line) {
  if (FSlots.empty()) FSlots.resize(kFirstTableSize);
  const size_t hash = HashOf(FScratch);
  const size_t slot = FindSlot(line, hash);
  FLines.emplace_back(line);
  if (FSlots[slot].Line != kFreeSlot) return;  // a piece of a value equal to a listed line
  FSlots[slot] = TSlot{hash, FLines.size() - 1};
  if (++FUsed * 2 > FSlots.size()) Rehash(FSlots.size() * 2);
}

void TLinkList::Rehash(size_t size) {
  std::vector<TSlot> old = std::exchange(FSlots, std::vector<TSlot>(size));
  const size_t mask = size - 1;
  for (const TSlot& entry : old) {
    if (entry.Line == kFreeSlot) continue;
    size_t i = entry.Hash & mask;
    while (FSlots[i].Line != kFreeSlot) i = (i + 1) & mask;
    FSlots[i] = entry;
  }
}

void ExtractLinks(TLinkKind kind, std::u16string_view source, std::u16string_view address, TLinkList& box) {
  // 1. Parse; a parse error propagates to the caller.
  ListLinks(kind, HtmlTree::ParseHtml(source), address, box);
}

void ListLinks(TLinkKind kind, HtmlTree::Ref<HtmlTree::IHtmlElement> document, std::u16string_view address,
               TLinkList& box) {
  const TLinkParams& params = LinkParams(kind);
  HtmlTree::THtmlElement* const root = HtmlTree::THtmlElement::From(document.Get());
  if (!root) return;
  // 2. and 3. Each element in document order: read, apply the rules, filter, list once.
  ForEachLinkValue(kind, TLinkReach::Window, *root, [&](const TLinkValue& value) {
    const std::u16string link = ApplyLinkRules(params, value.Value, address);
    if (HasRequiredText(params, link)) box.AppendUnlessListed(link);
  });
}

std::vector<std::u16string> ExtractLinks(TLinkKind kind, std::u16string_view source,
                                         std::u16string_view address) {
  TLinkList box;
  ExtractLinks(kind, source, address, box);
  return box.TakeLines();
}

}  // namespace Quorvane
