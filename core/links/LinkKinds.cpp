#include "LinkKinds.h"

#include <array>

namespace Quorvane {

namespace {

using namespace std::string_view_literals;

constexpr std::array kRepairsWithInfo = {u".com//"sv, u".net//"sv, u".cn//"sv,
                                         u".org//"sv, u".cc//"sv,  u".info//"sv};
constexpr std::array kRepairsWithoutInfo = {u".com//"sv, u".net//"sv, u".cn//"sv, u".org//"sv, u".cc//"sv};
constexpr std::array kPageRemovals = {u"javascript:void(0)"sv, u"javascript:"sv};

constexpr std::array kLazyImageAttributes = {u"data-src"sv, u"data-original"sv};
constexpr std::array kLazyImageCandidates = {u"srcset"sv};
constexpr std::array kLazyImageElements = {u"source"sv};

const std::array<TLinkKindInfo, 4> kKinds = {{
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
}};

}  // namespace

std::span<const TLinkKindInfo> LinkKinds() { return kKinds; }

const TLinkKindInfo& LinkKindInfo(TLinkKind kind) { return kKinds[static_cast<size_t>(kind)]; }

const TLinkParams& LinkParams(TLinkKind kind) { return LinkKindInfo(kind).Params; }

std::optional<TLinkKind> LinkKindFromName(std::string_view name) {
  for (const TLinkKindInfo& info : kKinds)
    if (info.Name == name) return info.Kind;
  return std::nullopt;
}

std::span<const std::string_view> LinkKindNames() {
  static const auto names = [] {
    std::array<std::string_view, kKinds.size()> all;
    for (size_t i = 0; i < all.size(); ++i) all[i] = kKinds[i].Name;
    return all;
  }();
  return names;
}

}  // namespace Quorvane
