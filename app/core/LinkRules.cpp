#include "LinkRules.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <functional>
#include <utility>

#include "HtmlTree.h"

namespace Quorvane {

namespace {

using namespace std::string_view_literals;

constexpr std::array kRepairsWithInfo = {u".com//"sv, u".net//"sv, u".cn//"sv,
                                         u".org//"sv, u".cc//"sv,  u".info//"sv};
constexpr std::array kRepairsWithoutInfo = {u".com//"sv, u".net//"sv, u".cn//"sv, u".org//"sv, u".cc//"sv};
// Every repair ends in "//" (NeedsRepair looks for them there).
static_assert(std::ranges::all_of(kRepairsWithInfo, [](std::u16string_view r) { return r.ends_with(u"//"); }));
static_assert(std::ranges::all_of(kRepairsWithoutInfo, [](std::u16string_view r) { return r.ends_with(u"//"); }));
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

bool HasLineBreak(std::u16string_view text) {
  return std::any_of(text.begin(), text.end(), [](char16_t c) { return c == u'\r' || c == u'\n'; });
}

// Whether some repair of `repairs` (each ending in "//") occurs in `link`:
// every occurrence of "//" is looked at once, instead of searching the whole
// link for each repair (a link holds "//" once or twice, after its scheme).
bool NeedsRepair(std::u16string_view link, std::span<const std::u16string_view> repairs) {
  for (size_t at = link.find(u"//"); at != std::u16string_view::npos; at = link.find(u"//", at + 1)) {
    for (std::u16string_view repair : repairs)
      if (at + 2 >= repair.size() && link.substr(at + 2 - repair.size(), repair.size()) == repair) return true;
  }
  return false;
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

// Writes the folded form of `text` to `out` (which must not overlap it).
//   1. Fold the leading ASCII stretch by hand: A-Z become a-z, as full folding does.
//   2. Fold the rest with ICU in pieces of bounded size, never parting a
//      surrogate pair (folding works code point by code point).
void FoldCaseInto(std::u16string_view text, std::u16string& out) {
  size_t asciiEnd = 0;
  while (asciiEnd < text.size() && text[asciiEnd] < 0x80) ++asciiEnd;
  out.assign(text.substr(0, asciiEnd));
  for (char16_t& c : out)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + (u'a' - u'A'));

  constexpr size_t kPiece = 2048;
  char16_t folded[kPiece * 3];  // full folding turns one code unit into at most three
  for (size_t start = asciiEnd; start < text.size();) {
    size_t end = std::min(text.size(), start + kPiece);
    if (end < text.size() && U16_IS_LEAD(text[end - 1])) --end;
    const std::u16string_view piece = text.substr(start, end - start);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = u_strFoldCase(folded, static_cast<int32_t>(std::size(folded)), piece.data(),
                                         static_cast<int32_t>(piece.size()), U_FOLD_CASE_DEFAULT, &status);
    if (U_SUCCESS(status) && length >= 0 && static_cast<size_t>(length) <= std::size(folded))
      out.append(folded, static_cast<size_t>(length));
    else
      out.append(piece);  // not expected; such a piece is compared exactly
    start = end;
  }
}

// The folded form of `text`.
std::u16string FoldCase(std::u16string_view text) {
  std::u16string folded;
  FoldCaseInto(text, folded);
  return folded;
}

size_t HashOf(std::u16string_view text) noexcept { return std::hash<std::u16string_view>{}(text); }

// Whether `a` and `b` fold to the same text.
//   1. Walk the common ASCII stretch, comparing A-Z as a-z.
//   2. From the first character outside ASCII on, compare the rests with
//      ICU's full-folding comparison (folding works code point by code point,
//      so the rests fold alike exactly when the whole texts do).
bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b) {
  const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
  size_t i = 0;
  for (; i < a.size() && i < b.size() && a[i] < 0x80 && b[i] < 0x80; ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  a.remove_prefix(i);
  b.remove_prefix(i);
  if (a.empty() || b.empty()) return a.empty() && b.empty();
  constexpr size_t kIcuLimit = 0x7FFFFFFF;
  if (a.size() > kIcuLimit || b.size() > kIcuLimit) return FoldCase(a) == FoldCase(b);
  UErrorCode status = U_ZERO_ERROR;
  const int32_t order = u_strCaseCompare(a.data(), static_cast<int32_t>(a.size()), b.data(),
                                         static_cast<int32_t>(b.size()), U_FOLD_CASE_DEFAULT, &status);
  if (U_FAILURE(status)) return FoldCase(a) == FoldCase(b);
  return order == 0;
}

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
  if (NeedsRepair(link, params.SlashRepairs)) {
    for (std::u16string_view repair : params.SlashRepairs) {
      if (Contains(link, repair)) link = ReplaceAllOnce(link, repair, repair.substr(0, repair.size() - 1));
    }
  }
  // 3. Removals in order.
  for (std::u16string_view removal : params.Removals) {
    if (Contains(link, removal)) link = ReplaceAllOnce(link, removal, u"");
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
  if (!document) return;
  // 2. Select; the listed elements keep their attributes without the document.
  HtmlTree::Ref<HtmlTree::IHtmlElementList> elements = document->Select(params.Selector);
  document.Reset();
  if (!elements) return;
  box.Reserve(static_cast<size_t>(elements->GetCount()));
  // 3. Each element in list order: read, apply the rules, filter, list once.
  const std::unique_ptr<HtmlTree::THtmlListEnumerator> walk = elements->GetEnumerator();
  while (walk->MoveNext()) {
    const std::u16string value = walk->GetCurrent()->GetAttribute(params.Attribute);
    const std::u16string link = ApplyLinkRules(params, value, address);
    if (HasRequiredText(params, link)) box.AppendUnlessListed(link);
  }
}

std::vector<std::u16string> ExtractLinks(TLinkKind kind, std::u16string_view source,
                                         std::u16string_view address) {
  TLinkList box;
  ExtractLinks(kind, source, address, box);
  return box.TakeLines();
}

}  // namespace Quorvane
