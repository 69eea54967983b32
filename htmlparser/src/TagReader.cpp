#include "TagReader.h"

#include <array>
#include <iterator>
#include <string>
#include <unordered_map>

#include "NodeWriter.h"
#include "TextScan.h"
#include "htmlparser/AsciiCase.h"
#include "htmlparser/Entities.h"

namespace HtmlTree {

namespace {

// Stop characters of a tag name, an attribute key and an attribute value.
constexpr TCharSet kNameStops{u'\0', u'\t', u'\n', u'\r', u' ', u'/', u'>'};
constexpr TCharSet kKeyStops{u'\0', u'\t', u'\n', u'\r', u' ', u'='};
constexpr TCharSet kValueStops{u'\0', u'\t', u'\n', u'\r', u' '};

// A fixed set of names, already folded, with a hash index built at compile
// time. Find folds the looked-up name on the fly, so no copy is needed.
template <size_t N>
class TStaticNames {
 public:
  static constexpr size_t kSlots = 512;
  static_assert(N * 2 < kSlots, "keep the index sparse");

  constexpr TStaticNames(const std::u16string_view (&names)[N], bool upper) : FUpper(upper) {
    for (int16_t& slot : FSlots) slot = -1;
    for (size_t i = 0; i < N; ++i) FNames[i] = names[i];
    for (size_t i = 0; i < N; ++i) {
      if (FNames[i].size() > FLongest) FLongest = FNames[i].size();
      size_t h = Hash(FNames[i]) & (kSlots - 1);
      while (FSlots[h] >= 0) h = (h + 1) & (kSlots - 1);
      FSlots[h] = static_cast<int16_t>(i);
    }
  }

  // The static name equal to `name` once folded, or an empty view.
  constexpr std::u16string_view Find(std::u16string_view name) const noexcept {
    if (name.empty() || name.size() > FLongest) return {};
    size_t h = Hash(name) & (kSlots - 1);
    while (FSlots[h] >= 0) {
      const std::u16string_view candidate = FNames[static_cast<size_t>(FSlots[h])];
      if (EqualsFolded(name, candidate)) return candidate;
      h = (h + 1) & (kSlots - 1);
    }
    return {};
  }

 private:
  constexpr char16_t Fold(char16_t c) const noexcept { return FUpper ? ToUpperAscii(c) : ToLowerAscii(c); }
  constexpr uint32_t Hash(std::u16string_view name) const noexcept {
    uint32_t h = 2166136261u;
    for (char16_t c : name) h = (h ^ Fold(c)) * 16777619u;
    return h ^ (h >> 15);
  }
  constexpr bool EqualsFolded(std::u16string_view name, std::u16string_view folded) const noexcept {
    if (name.size() != folded.size()) return false;
    for (size_t i = 0; i < name.size(); ++i)
      if (Fold(name[i]) != folded[i]) return false;
    return true;
  }

  std::array<std::u16string_view, N> FNames{};
  std::array<int16_t, kSlots> FSlots{};
  size_t FLongest = 0;
  bool FUpper;
};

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

constexpr TStaticNames<std::size(kAttributeKeyList)> kAttributeKeys(kAttributeKeyList, false);

// Every listed key is stored folded and is found as itself (so none is listed twice).
static_assert([] {
  for (size_t i = 0; i < std::size(kAttributeKeyList); ++i) {
    if (HasUpperAscii(kAttributeKeyList[i])) return false;
    if (kAttributeKeys.Find(kAttributeKeyList[i]).data() != kAttributeKeyList[i].data()) return false;
  }
  return true;
}());

// The characters of a tag as the reader sees them: 0-based positions, NUL
// past the end, and ReadStr's rules on a bare position.
class TTagText {
 public:
  explicit TTagText(std::u16string_view text, size_t at = 0) noexcept : FText(text), FAt(at) {}

  size_t At() const noexcept { return FAt; }
  char16_t Current() const noexcept { return FAt < FText.size() ? FText[FAt] : u'\0'; }

  void SkipBlank() noexcept {
    while (FAt < FText.size() && IsBlank(FText[FAt])) ++FAt;
  }

  // TSourceContext::ReadStr on the bare characters.
  std::u16string_view ReadStr(const TCharSet& stops) noexcept {
    SkipBlank();
    const size_t start = FAt;
    if (FAt >= FText.size()) return {};
    const char16_t quote = (FText[FAt] == u'"' || FText[FAt] == u'\'') ? FText[FAt] : u'\0';
    ++FAt;  // the first character, whatever it is
    if (quote == u'\0') {
      while (FAt < FText.size() && !stops.Contains(FText[FAt])) ++FAt;
      return FText.substr(start, FAt - start);
    }
    const char16_t* const base = FText.data();
    const size_t end = static_cast<size_t>(FindFirst(base + FAt, base + FText.size(), quote, u'\0') - base);
    const std::u16string_view inside = FText.substr(start + 1, end - start - 1);
    FAt = end < FText.size() && FText[end] == quote ? end + 1 : end;
    return inside;
  }

  // ParseAttributes on the bare characters.
  void ReadAttributes(TAttributeList& items) {
    for (;;) {
      SkipBlank();
      if (Current() == u'\0') return;
      TAttributeItem item;
      item.Key = ReadStr(kKeyStops);
      SkipBlank();
      if (Current() == u'=') {
        ++FAt;
        SkipBlank();
        item.Value = ReadStr(kValueStops);
      }
      items.push_back(item);
    }
  }

 private:
  std::u16string_view FText;
  size_t FAt;
};

// Stores the attributes of `items` on `node`, the later of two equal keys
// replacing the earlier value in place:
// - a key without upper-case letters is the source slice itself; one with
//   them is a static literal for common keys, else a lower-cased copy;
// - a value with an "&" is decoded into the document's memory, else it is
//   the source slice itself.
void StoreAttributes(THtmlElement& node, const TAttributeList& items) {
  TDocumentMemory& memory = node.Document().Memory();
  TAttribute* const attributes = memory.AllocateArray<TAttribute>(items.size());
  uint32_t count = 0;
  static thread_local std::u16string scratch;
  // Many attributes are matched through a hash index, few by comparing in turn.
  constexpr size_t kIndexFrom = 16;
  std::unordered_map<std::u16string_view, uint32_t> index;
  if (items.size() >= kIndexFrom) index.reserve(items.size());
  for (const TAttributeItem& item : items) {
    std::u16string_view key = item.Key;
    if (HasUpperAscii(key)) {
      if (std::u16string_view known = kAttributeKeys.Find(key); !known.empty()) {
        key = known;
      } else {
        auto* folded = memory.AllocateArray<char16_t>(key.size());
        for (size_t i = 0; i < key.size(); ++i) folded[i] = ToLowerAscii(key[i]);
        key = {folded, key.size()};
      }
    }
    std::u16string_view value = item.Value;
    if (FindFirst(value.data(), value.data() + value.size(), u'&') != value.data() + value.size()) {
      scratch.clear();
      AppendDecodedEntities(value, scratch);
      value = memory.Copy(scratch);
    }
    TAttribute* slot = nullptr;
    if (items.size() >= kIndexFrom) {
      if (const auto [at, added] = index.try_emplace(key, count); !added) slot = &attributes[at->second];
    } else {
      for (uint32_t i = 0; i < count && !slot; ++i)
        if (attributes[i].Key() == key) slot = &attributes[i];
    }
    if (!slot) {
      slot = &attributes[count++];
      slot->KeyData = key.data();
      slot->KeySize = static_cast<uint32_t>(key.size());
    }
    slot->ValueData = value.data();
    slot->ValueSize = static_cast<uint32_t>(value.size());
  }
  if (scratch.capacity() > 4096) std::u16string().swap(scratch);  // keep no giant text around
  TNodeWriter::SetAttributes(node, attributes, count);
}

}  // namespace

void ParseAttributes(TSourceContext& Ctx, TAttributeList& Items) {
  TTagText text(Ctx.Code, static_cast<size_t>(Ctx.CodeIndex - 1));
  text.ReadAttributes(Items);
  Ctx.AdvanceTo(static_cast<int32_t>(text.At()) + 1);
}

TAttributeList ParseAttributes(TSourceContext& Ctx) {
  TAttributeList items;
  ParseAttributes(Ctx, items);
  return items;
}

std::u16string_view ParseTagText(std::u16string_view Text, TAttributeList& Attributes) {
  TTagText text(Text);
  const std::u16string_view name = text.ReadStr(kNameStops);
  text.ReadAttributes(Attributes);
  return name;
}

namespace {

// The inside of a tag token: the text between "<" and ">" with the slashes
// of an end tag and of a self-closed tag dropped, and those two flags. A
// token with nothing between "<" and ">" has an empty inside and no flags.
struct TTagInside {
  std::u16string_view Text;
  bool Closed = false;
  bool IsEndTag = false;
};

TTagInside InsideOf(std::u16string_view tag) noexcept {
  TTagInside inside;
  std::u16string_view s = tag;
  if (!s.empty() && s.front() == u'<') s.remove_prefix(1);
  if (s.empty()) return inside;
  if (s.back() == u'>') s.remove_suffix(1);
  if (s.empty()) return inside;
  inside.Closed = s.back() == u'/';
  inside.IsEndTag = s.front() == u'/';
  if (inside.IsEndTag) s.remove_prefix(1);
  if (inside.Closed && !s.empty()) s.remove_suffix(1);
  inside.Text = s;
  return inside;
}

}  // namespace

THtmlElement* ReadTagNode(THtmlDocument& Document, uint32_t Offset, uint32_t Length) {
  const std::u16string_view tag = Document.Source().substr(Offset, Length);
  THtmlElement* node = TNodeWriter::NewNode(Document, nmEmpty);
  TNodeWriter::SetSource(*node, tag);
  TNodeWriter::SetSourceOffset(*node, Offset);
  const TTagInside inside = InsideOf(tag);
  if (inside.Closed) TNodeWriter::SetClosed(*node);
  if (inside.IsEndTag) TNodeWriter::SetIsEndTag(*node);
  if (inside.Text.empty()) return node;

  // One list per thread, reused from tag to tag.
  static thread_local TAttributeList attributes;
  attributes.clear();
  const std::u16string_view name = ParseTagText(inside.Text, attributes);
  TNodeWriter::SetName(*node, Document.Names().Intern(name));
  if (!attributes.empty()) StoreAttributes(*node, attributes);
  if (attributes.capacity() > 4096) TAttributeList().swap(attributes);  // keep no giant list around
  return node;
}

// A token that begins with "<" (as every tag token does) is an end tag
// exactly when "/" follows: that "/" survives InsideOf's trimming, and
// without it the inside cannot begin with "/".
bool IsEndTagToken(std::u16string_view Tag) noexcept {
  if (Tag.size() >= 2 && Tag[0] == u'<') return Tag[1] == u'/';
  return InsideOf(Tag).IsEndTag;
}

TAttributeList ReadAttributesAsWritten(std::u16string_view Tag) {
  TAttributeList attributes;
  ParseTagText(InsideOf(Tag).Text, attributes);
  return attributes;
}

TNameId ReadTagName(THtmlDocument& Document, std::u16string_view Tag) {
  return Document.Names().Intern(TTagText(InsideOf(Tag).Text).ReadStr(kNameStops));
}

Ref<THtmlElement> CreateTagNode(std::u16string_view Text, int32_t Line, int32_t Col) {
  THtmlDocument& document = *THtmlDocument::FromText(Text);
  const TDocumentHold hold(document);
  THtmlElement* node = ReadTagNode(document, 0, static_cast<uint32_t>(document.Source().size()));
  TNodeWriter::SetPosition(*node, {Line, Col});
  return Ref<THtmlElement>(node);
}

}  // namespace HtmlTree
