/*
 * Keeps the link rules as two constant tables and answers lookups into them: one row per link
 * kind, and one row per element and attribute that holds links. The rows own no text; they hold
 * views of literals and spans over the small arrays defined ahead of them, all with static
 * storage, so what the functions hand out stays valid. Two lookups go by a row's position instead
 * of its content, which makes row order part of the contract in both tables.
 */
#include "LinkKinds.h"

#include <array>

namespace Quorvane {

namespace {

using namespace std::string_view_literals;

constexpr std::array kRepairsWithInfo = {u".com//"sv, u".net//"sv, u".cn//"sv,
                                         u".org//"sv, u".cc//"sv,  u".info//"sv};
// Without the ".info//" entry, a script or style-sheet value holding ".info//" keeps both slashes,
// while a page or image value gets ".info/".
constexpr std::array kRepairsWithoutInfo = {u".com//"sv, u".net//"sv, u".cn//"sv, u".org//"sv, u".cc//"sv};
// The longer text has to come first: were "javascript:" deleted before it, "javascript:void(0)"
// would leave "void(0)" behind instead of nothing.
constexpr std::array kPageRemovals = {u"javascript:void(0)"sv, u"javascript:"sv};

constexpr std::array kLazyImageAttributes = {u"data-src"sv, u"data-original"sv};
constexpr std::array kLazyImageCandidates = {u"srcset"sv};
constexpr std::array kLazyImageElements = {u"source"sv};

// Rows must stand in the order of TLinkKind's enumerators, because LinkKindInfo uses the
// enumerator's value as the index: Script is 2, the third row.
const std::array<TLinkKindInfo, 5> kKinds = {{
    {TLinkKind::Page,
     "page",
     {u"a", u"href", TJoinRule::A, kRepairsWithInfo, kPageRemovals, u""},
     {},
     TLinkTextSource::PlainText},
    {TLinkKind::Image,
     "image",
     {u"img", u"src", TJoinRule::A, kRepairsWithInfo, {}, u""},
     {kLazyImageAttributes, kLazyImageCandidates, kLazyImageElements, TRequiredTextWaiver::None},
     TLinkTextSource::Alt},
    {TLinkKind::Script,
     "script",
     {u"script", u"src", TJoinRule::B, kRepairsWithoutInfo, {}, u".js"},
     {{}, {}, {}, TRequiredTextWaiver::AttributePresent},
     TLinkTextSource::None},
    {TLinkKind::Css,
     "css",
     {u"link", u"href", TJoinRule::A, kRepairsWithoutInfo, {}, u".css"},
     {{}, {}, {}, TRequiredTextWaiver::RelStylesheet},
     TLinkTextSource::None},
    {TLinkKind::All, "all", {u"", u"", TJoinRule::A, {}, {}, u""}, {}, TLinkTextSource::None},
}};

using enum TLinkValueForm;
using enum TLinkTextSource;

// The Location row must stay last, since LocationAttribute takes the final element. Insert new
// rows above it and raise the count with them; a count larger than the rows given would end the
// table in empty rows.
constexpr std::array<TLinkAttribute, 27> kAttributes = {{
    {u"a", u"href", u"A@/href", Address, PlainText},
    {u"area", u"href", u"AREA@/href", Address, Alt},
    {u"link", u"href", u"LINK@/href", Address, None},
    {u"img", u"src", u"IMG@/src", Address, Alt},
    {u"img", u"srcset", u"IMG@/srcset", CandidateList, Alt},
    {u"source", u"src", u"SOURCE@/src", Address, None},
    {u"source", u"srcset", u"SOURCE@/srcset", CandidateList, None},
    {u"script", u"src", u"SCRIPT@/src", Address, None},
    {u"iframe", u"src", u"IFRAME@/src", Address, None},
    {u"frame", u"src", u"FRAME@/src", Address, None},
    {u"embed", u"src", u"EMBED@/src", Address, None},
    {u"object", u"data", u"OBJECT@/data", Address, None},
    {u"video", u"src", u"VIDEO@/src", Address, None},
    {u"video", u"poster", u"VIDEO@/poster", Address, None},
    {u"audio", u"src", u"AUDIO@/src", Address, None},
    {u"form", u"action", u"FORM@/action", Address, None},
    {u"button", u"formaction", u"BUTTON@/formaction", Address, None},
    {u"input", u"formaction", u"INPUT@/formaction", Address, None},
    {u"blockquote", u"cite", u"BLOCKQUOTE@/cite", Address, None},
    {u"q", u"cite", u"Q@/cite", Address, None},
    {u"del", u"cite", u"DEL@/cite", Address, None},
    {u"ins", u"cite", u"INS@/cite", Address, None},
    {u"meta", u"content", u"META@/content", Refresh, None},
    {u"base", u"href", u"BASE@/href", Address, None},
    {u"track", u"src", u"TRACK@/src", Address, None},
    {u"input", u"src", u"INPUT@/src", Address, Alt},
    {u"http", u"Location", u"HTTP@/Location", Header, None},
}};

}  // namespace

std::span<const TLinkKindInfo> LinkKinds() { return kKinds; }

std::span<const TLinkAttribute> LinkAttributes() { return kAttributes; }

const TLinkAttribute& LocationAttribute() { return kAttributes.back(); }

const TLinkKindInfo& LinkKindInfo(TLinkKind kind) { return kKinds[static_cast<size_t>(kind)]; }

const TLinkParams& LinkParams(TLinkKind kind) { return LinkKindInfo(kind).Params; }

// Compares whole names exactly, so "Page" or an empty name gives nothing.
std::optional<TLinkKind> LinkKindFromName(std::string_view name) {
  for (const TLinkKindInfo& info : kKinds)
    if (info.Name == name) return info.Kind;
  return std::nullopt;
}

std::span<const std::string_view> LinkKindNames() {
  // Built once, on the first call; being static, the array outlives the returned span.
  static const auto names = [] {
    std::array<std::string_view, kKinds.size()> all;
    for (size_t i = 0; i < all.size(); ++i) all[i] = kKinds[i].Name;
    return all;
  }();
  return names;
}

}  // namespace Quorvane
