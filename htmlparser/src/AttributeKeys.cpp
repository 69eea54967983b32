/*
 * Maps an attribute name of any ASCII case to a static lower-case text of it, through an
 * open-addressing hash table that the compiler fills in. Both FindAttributeKey overloads go to the
 * one constant kKeys, whose Find hashes the folded name, probes the slots and compares the
 * candidates. The slots hold indexes into the key list, and the views handed out point at string
 * literals, so they stay valid for the whole run. Nothing is written at run time, so lookups need
 * no lock and no set-up call.
 */
#include "AttributeKeys.h"

#include <array>
#include <cstdint>
#include <iterator>

#include "base/AsciiCase.h"

namespace HtmlTree {

namespace {

// Entries must be lower case, since Find folds only the name it is given and compares it with the
// entry as written. Their order does not affect the result.
constexpr std::u16string_view kAttributeKeyList[] = {
    u"accesskey",
    u"action",
    u"align",
    u"alt",
    u"aria-controls",
    u"aria-expanded",
    u"aria-haspopup",
    u"aria-hidden",
    u"aria-label",
    u"aria-labelledby",
    u"aria-selected",
    u"async",
    u"autocomplete",
    u"background",
    u"bgcolor",
    u"border",
    u"cellpadding",
    u"cellspacing",
    u"charset",
    u"checked",
    u"class",
    u"clip-rule",
    u"color",
    u"cols",
    u"colspan",
    u"content",
    u"coords",
    u"crossorigin",
    u"d",
    u"data-src",
    u"data-url",
    u"datetime",
    u"defer",
    u"dir",
    u"disabled",
    u"enctype",
    u"face",
    u"fill",
    u"fill-rule",
    u"for",
    u"frameborder",
    u"height",
    u"hidden",
    u"href",
    u"hreflang",
    u"hspace",
    u"http-equiv",
    u"id",
    u"integrity",
    u"itemprop",
    u"itemscope",
    u"itemtype",
    u"label",
    u"lang",
    u"language",
    u"loading",
    u"marginheight",
    u"marginwidth",
    u"max",
    u"maxlength",
    u"media",
    u"method",
    u"min",
    u"name",
    u"nonce",
    u"onclick",
    u"onload",
    u"onmousedown",
    u"onmouseout",
    u"onmouseover",
    u"placeholder",
    u"property",
    u"referrerpolicy",
    u"rel",
    u"rev",
    u"role",
    u"rows",
    u"rowspan",
    u"scope",
    u"scrolling",
    u"selected",
    u"shape",
    u"size",
    u"sizes",
    u"src",
    u"srcset",
    u"stroke",
    u"style",
    u"tabindex",
    u"target",
    u"title",
    u"type",
    u"valign",
    u"value",
    u"viewbox",
    u"width",
};
constexpr size_t kCount = std::size(kAttributeKeyList);

// FNV-1a over the lower-cased characters.
template <class TChar>
constexpr uint32_t FoldedHash(std::basic_string_view<TChar> name) noexcept {
  uint32_t h = 2166136261u;
  for (TChar c : name) h = (h ^ Base::ToLowerAscii(static_cast<char16_t>(c))) * 16777619u;
  // TKeyIndex keeps only the low 9 bits of the hash, so higher bits are mixed into them here.
  return h ^ (h >> 15);
}

// The keys with a hash index built at compile time.
class TKeyIndex {
 public:
  static constexpr size_t kSlots = 512;
  // Fewer than half the slots are taken, so a probe meets an empty one and both probing loops end.
  static_assert(kCount * 2 < kSlots, "keep the index sparse");

  constexpr TKeyIndex() {
    // Zero is a valid index (the first key), so -1 marks an empty slot.
    for (int16_t& slot : FSlots) slot = -1;
    for (size_t i = 0; i < kCount; ++i) {
      if (kAttributeKeyList[i].size() > FLongest) FLongest = kAttributeKeyList[i].size();
      size_t h = FoldedHash(kAttributeKeyList[i]) & (kSlots - 1);
      while (FSlots[h] >= 0) h = (h + 1) & (kSlots - 1);
      FSlots[h] = static_cast<int16_t>(i);
    }
  }

  template <class TChar>
  constexpr std::u16string_view Find(std::basic_string_view<TChar> name) const noexcept {
    // FLongest comes out as 15, from "aria-labelledby"; a longer name is turned away without being
    // hashed.
    if (name.empty() || name.size() > FLongest) return {};
    for (size_t h = FoldedHash(name) & (kSlots - 1); FSlots[h] >= 0; h = (h + 1) & (kSlots - 1)) {
      const std::u16string_view candidate = kAttributeKeyList[static_cast<size_t>(FSlots[h])];
      // Different keys can share a probe path, so the text decides. "HREF" hashes like "href",
      // matches it here and yields the list's own view.
      if (EqualsFolded(name, candidate)) return candidate;
    }
    return {};
  }

 private:
  template <class TChar>
  static constexpr bool EqualsFolded(std::basic_string_view<TChar> name,
                                     std::u16string_view folded) noexcept {
    if (name.size() != folded.size()) return false;
    for (size_t i = 0; i < name.size(); ++i)
      if (Base::ToLowerAscii(static_cast<char16_t>(name[i])) != folded[i]) return false;
    return true;
  }

  std::array<int16_t, kSlots> FSlots{};
  size_t FLongest = 0;
};

constexpr TKeyIndex kKeys;

// Every listed key is stored folded and is found as itself (so none is listed twice).
static_assert([] {
  for (size_t i = 0; i < kCount; ++i) {
    if (Base::HasUpperAscii(kAttributeKeyList[i])) return false;
    if (kKeys.Find(kAttributeKeyList[i]).data() != kAttributeKeyList[i].data()) return false;
  }
  return true;
}());

}  // namespace

std::u16string_view FindAttributeKey(std::string_view key) noexcept { return kKeys.Find(key); }
std::u16string_view FindAttributeKey(std::u16string_view key) noexcept { return kKeys.Find(key); }

}  // namespace HtmlTree
