/*
 * Turns the text of one tag into a node: the brackets and outer slashes are stripped, the rest is
 * split into a name and attributes, and each piece is stored in the cheapest form that fits. Tag
 * names are folded to upper case and attribute keys to lower case, ASCII letters only. A piece
 * becomes a slice of the source buffer, a literal from one of two name tables built at compile
 * time, or a string of its own. A buffer that is passed in must therefore contain the tag's text.
 */
#include "TagReader.h"

#include <array>
#include <iterator>

#include "Entities.h"

namespace HtmlTree {

namespace {

// Stop characters of a tag name, an attribute key and an attribute value.
constexpr TCharSet kNameStops{u'\0', u'\t', u'\n', u'\r', u' ', u'/', u'>'};
// Unlike in a tag name, "/" and ">" are no stops in keys and values, so an unquoted value such as
// /a/b stays whole.
constexpr TCharSet kKeyStops{u'\0', u'\t', u'\n', u'\r', u' ', u'='};
constexpr TCharSet kValueStops{u'\0', u'\t', u'\n', u'\r', u' '};

constexpr char16_t ToUpper(char16_t c) noexcept {
  return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - (u'a' - u'A')) : c;
}
constexpr char16_t ToLower(char16_t c) noexcept {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

// A fixed set of names, already folded, with a hash index built at compile
// time. Find folds the looked-up name on the fly, so no copy is needed.
template <size_t N>
class TStaticNames {
 public:
  static constexpr size_t kSlots = 512;
  // More than half of the slots stay free, so each probe loop is sure to reach a free slot and
  // end. It also keeps the name indexes well inside int16_t.
  static_assert(N * 2 < kSlots, "keep the index sparse");

  constexpr TStaticNames(const std::u16string_view (&names)[N], bool upper) : FUpper(upper) {
    // Free slots need -1, since 0 is the index of the first name.
    for (int16_t& slot : FSlots) slot = -1;
    for (size_t i = 0; i < N; ++i) FNames[i] = names[i];
    for (size_t i = 0; i < N; ++i) {
      if (FNames[i].size() > FLongest) FLongest = FNames[i].size();
      // The mask works as a modulo because kSlots is a power of two. A taken slot sends the name
      // on to the next one, wrapping from 511 to 0.
      size_t h = Hash(FNames[i]) & (kSlots - 1);
      while (FSlots[h] >= 0) h = (h + 1) & (kSlots - 1);
      FSlots[h] = static_cast<int16_t>(i);
    }
  }

  // The static name equal to `name` once folded, or an empty view.
  constexpr std::u16string_view Find(std::u16string_view name) const noexcept {
    // Names longer than the longest entry cannot match, so they are turned away before the cost of
    // hashing them.
    if (name.empty() || name.size() > FLongest) return {};
    size_t h = Hash(name) & (kSlots - 1);
    // Follows the same path as the constructor, so a listed name is met before the first free
    // slot. Reaching a free slot proves that the name is not listed.
    while (FSlots[h] >= 0) {
      const std::u16string_view candidate = FNames[static_cast<size_t>(FSlots[h])];
      if (EqualsFolded(name, candidate)) return candidate;
      h = (h + 1) & (kSlots - 1);
    }
    return {};
  }

 private:
  constexpr char16_t Fold(char16_t c) const noexcept { return FUpper ? ToUpper(c) : ToLower(c); }
  constexpr uint32_t Hash(std::u16string_view name) const noexcept {
    uint32_t h = 2166136261u;
    // Hashes the folded character, so "div" and "DIV" start at the same slot.
    for (char16_t c : name) h = (h ^ Fold(c)) * 16777619u;
    // Mixes high bits into the low ones, as only the lowest 9 bits choose the slot.
    return h ^ (h >> 15);
  }
  constexpr bool EqualsFolded(std::u16string_view name, std::u16string_view folded) const noexcept {
    if (name.size() != folded.size()) return false;
    for (size_t i = 0; i < name.size(); ++i)
      if (Fold(name[i]) != folded[i]) return false;
    return true;
  }

  // Views of the literals in the name lists. Find answers one of these and not the caller's text,
  // which is why its result can be held as a static string.
  std::array<std::u16string_view, N> FNames{};
  std::array<int16_t, kSlots> FSlots{};
  size_t FLongest = 0;
  bool FUpper;
};

// Entries must be in upper case and unique, which the assertions below check. Their order does not
// matter, because lookups go through the hash index.
constexpr std::u16string_view kTagNameList[] = {
    u"A",       u"ABBR",       u"ACRONYM",  u"ADDRESS",  u"APPLET",     u"AREA",     u"ARTICLE",
    u"ASIDE",   u"AUDIO",      u"B",        u"BASE",     u"BASEFONT",   u"BDI",      u"BDO",
    u"BIG",     u"BLOCKQUOTE", u"BODY",     u"BR",       u"BUTTON",     u"CANVAS",   u"CAPTION",
    u"CENTER",  u"CIRCLE",     u"CITE",     u"CLIPPATH", u"CODE",       u"COL",      u"COLGROUP",
    u"COMMAND", u"DATA",       u"DATALIST", u"DD",       u"DEFS",       u"DEL",      u"DETAILS",
    u"DEVICE",  u"DFN",        u"DIALOG",   u"DIR",      u"DIV",        u"DL",       u"DT",
    u"ELLIPSE", u"EM",         u"EMBED",    u"FIELDSET", u"FIGCAPTION", u"FIGURE",   u"FONT",
    u"FOOTER",  u"FORM",       u"FRAME",    u"FRAMESET", u"G",          u"H1",       u"H2",
    u"H3",      u"H4",         u"H5",       u"H6",       u"HEAD",       u"HEADER",   u"HGROUP",
    u"HR",      u"HTML",       u"I",        u"IFRAME",   u"IMG",        u"INPUT",    u"INS",
    u"KBD",     u"KEYGEN",     u"LABEL",    u"LEGEND",   u"LI",         u"LINE",     u"LINEARGRADIENT",
    u"LINK",    u"MAIN",       u"MAP",      u"MARK",     u"MASK",       u"MATH",     u"MENU",
    u"META",    u"METER",      u"NAV",      u"NOBR",     u"NOFRAMES",   u"NOSCRIPT", u"OBJECT",
    u"OL",      u"OPTGROUP",   u"OPTION",   u"OUTPUT",   u"P",          u"PARAM",    u"PATH",
    u"PICTURE", u"POLYGON",    u"POLYLINE", u"PRE",      u"PROGRESS",   u"Q",        u"RECT",
    u"RP",      u"RT",         u"RUBY",     u"S",        u"SAMP",       u"SCRIPT",   u"SECTION",
    u"SELECT",  u"SMALL",      u"SOURCE",   u"SPAN",     u"STOP",       u"STRIKE",   u"STRONG",
    u"STYLE",   u"SUB",        u"SUMMARY",  u"SUP",      u"SVG",        u"SYMBOL",   u"TABLE",
    u"TBODY",   u"TD",         u"TEMPLATE", u"TEXT",     u"TEXTAREA",   u"TFOOT",    u"TH",
    u"THEAD",   u"TIME",       u"TITLE",    u"TR",
};

// Entries must be in lower case, as this table folds looked-up keys that way.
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

constexpr TStaticNames<std::size(kTagNameList)> kTagNames(kTagNameList, true);
constexpr TStaticNames<std::size(kAttributeKeyList)> kAttributeKeys(kAttributeKeyList, false);

// Every listed name is stored folded and is found as itself (so none is listed twice).
template <size_t N>
constexpr bool FindsEachName(const TStaticNames<N>& table, const std::u16string_view (&names)[N],
                             bool upper) {
  for (size_t i = 0; i < N; ++i) {
    for (char16_t c : names[i])
      if (upper ? (c >= u'a' && c <= u'z') : (c >= u'A' && c <= u'Z')) return false;
    // Compares addresses and not characters, to show that the lookup reached this very entry.
    if (table.Find(names[i]).data() != names[i].data()) return false;
    // Equal literals may share one address, so the address test alone could miss a name listed
    // twice.
    for (size_t j = 0; j < i; ++j)
      if (names[j] == names[i]) return false;
  }
  return true;
}
static_assert(FindsEachName(kTagNames, kTagNameList, true));
static_assert(FindsEachName(kAttributeKeys, kAttributeKeyList, false));

bool HasLowerAscii(std::u16string_view text) noexcept {
  for (char16_t c : text)
    if (c >= u'a' && c <= u'z') return true;
  return false;
}
bool HasUpperAscii(std::u16string_view text) noexcept {
  for (char16_t c : text)
    if (c >= u'A' && c <= u'Z') return true;
  return false;
}

// A text stored on a node: a slice of `buffer` when given (the text must lie
// inside it), else a copy.
HtmlString Keep(TTextBuffer* buffer, std::u16string_view text) {
  return buffer ? HtmlString(buffer, text) : HtmlString(text);
}

// The tag name as stored: a static literal for common names, else the name
// itself when it has no lower-case letter, else an upper-cased copy.
HtmlString TagNameString(TTextBuffer* buffer, std::u16string_view name) {
  // Covers any letter case: "div" and "Div" both become the literal "DIV", with no allocation and
  // no reference to the buffer.
  if (std::u16string_view known = kTagNames.Find(name); !known.empty()) return HtmlString::Static(known);
  // For unlisted names, "MY-TAG" can stay a slice of the source, while "my-tag" needs new
  // characters.
  if (!HasLowerAscii(name)) return Keep(buffer, name);
  return HtmlString(UpperCaseAscii(name));
}

// The attribute key as stored: the key itself when it has no upper-case
// letter (and a buffer holds it), a static literal for common names, else a
// lower-cased copy.
HtmlString AttributeKeyString(TTextBuffer* buffer, std::u16string_view key) {
  const bool folded = !HasUpperAscii(key);
  // A slice costs only a reference, so it is tried before the table lookup. "class" is sliced,
  // "CLASS" becomes the literal, and an unlisted "Data-X" gets a lower-cased copy.
  if (folded && buffer) return HtmlString(buffer, key);
  if (std::u16string_view known = kAttributeKeys.Find(key); !known.empty()) return HtmlString::Static(known);
  if (folded) return HtmlString(key);
  return HtmlString(LowerCaseAscii(key));
}

// The attribute value as stored: decoded when it holds an "&", else as written.
HtmlString AttributeValueString(TTextBuffer* buffer, std::u16string_view value) {
  // Decoded text can differ from the source, so it cannot be a slice and gets its own buffer.
  if (value.find(u'&') == std::u16string_view::npos) return Keep(buffer, value);
  return HtmlString(DecodeEntities(value));
}

}  // namespace

// Appends to `Items` without clearing it, so a caller that reuses a list must empty it first. A
// u'\0' as the current character ends the reading.
void ParseAttributes(TSourceContext& Ctx, TAttributeList& Items) {
  for (;;) {
    Ctx.SkipBlank();
    if (Ctx.CurrentChar == u'\0') return;
    TAttributeItem item;
    item.Key = Ctx.ReadStr(kKeyStops);
    // Blanks may stand on both sides of "=", so "a = 1" is one attribute. In "a b" the next
    // character is not "=", so "a" is stored without a value and "b" starts the next item.
    Ctx.SkipBlank();
    if (Ctx.CurrentChar == u'=') {
      Ctx.IncSrc();
      Ctx.SkipBlank();
      item.Value = Ctx.ReadStr(kValueStops);
    }
    Items.push_back(item);
  }
}

TAttributeList ParseAttributes(TSourceContext& Ctx) {
  TAttributeList items;
  ParseAttributes(Ctx, items);
  return items;
}

std::u16string_view ParseTagText(std::u16string_view Text, TAttributeList& Attributes) {
  TSourceContext ctx;
  ctx.setCode(Text);
  ctx.SkipBlank();
  const std::u16string_view name = ctx.ReadStr(kNameStops);
  ParseAttributes(ctx, Attributes);
  return name;
}

// With a null `Buffer` the pieces are copied or taken from the tables; otherwise `Text` must lie
// inside it. The node receives the full text, brackets included, before any trimming. Both
// brackets are optional, and a bare "<>" gives a node with no name or attributes set here.
Ref<THtmlElement> CreateTagNode(std::u16string_view Text, int32_t Line, int32_t Col, TTextBuffer* Buffer) {
  Ref<THtmlElement> node(new THtmlElement(nullptr, Keep(Buffer, Text), Line, Col));
  std::u16string_view s = Text;
  if (!s.empty() && s.front() == u'<') s.remove_prefix(1);
  if (s.empty()) return node;
  if (s.back() == u'>') s.remove_suffix(1);
  // Checked again after each cut, because front() and back() must not be called on an empty view.
  if (s.empty()) return node;
  // Both flags are read before either slash is cut. "<br/>" leaves "br/", which sets FClosed and
  // gives "br"; "</div>" leaves "/div", which sets FIsCloseTag and gives "div".
  node->FClosed = s.back() == u'/';
  node->FIsCloseTag = s.front() == u'/';
  if (node->FIsCloseTag) s.remove_prefix(1);
  // For "</>" one slash sets both flags and is already gone here, so the empty test prevents a
  // second cut.
  if (node->FClosed && !s.empty()) s.remove_suffix(1);

  // One list per thread, reused from tag to tag.
  static thread_local TAttributeList attributes;
  // Clearing on entry also drops items left by a call that ended in an exception, and it keeps the
  // capacity for this tag.
  attributes.clear();
  const std::u16string_view name = ParseTagText(s, attributes);
  node->FTagName = TagNameString(Buffer, name);
  if (!attributes.empty()) node->FAttributes.Reserve(attributes.size());
  for (const TAttributeItem& item : attributes)
    node->FAttributes.Set(AttributeKeyString(Buffer, item.Key), AttributeValueString(Buffer, item.Value));
  // Clearing would keep the storage, so the list is swapped with a temporary that frees it at the
  // end of the statement. A capacity of exactly 4096 is still kept.
  if (attributes.capacity() > 4096) TAttributeList().swap(attributes);  // keep no giant list around
  return node;
}

}  // namespace HtmlTree
