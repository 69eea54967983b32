#include "NameTable.h"

#include <array>
#include <iterator>

#include "DocumentMemory.h"
#include "TagClasses.h"
#include "htmlparser/AsciiCase.h"

namespace HtmlTree {

namespace {

// The static names, in the order of their numbers: first those of the enum
// in NameTable.h, then the common tag names.
constexpr std::u16string_view kStaticNames[] = {
    u"#TEXT",      u"#SCRIPT",
    u"#STYLE",     u"#COMMENT",
    u"#DOCTYPE",   u"#DOCUMENT",
    u"",           u"A",
    u"SCRIPT",     u"STYLE",
    u"ABBR",       u"ACRONYM",
    u"ADDRESS",    u"APPLET",
    u"AREA",       u"ARTICLE",
    u"ASIDE",      u"AUDIO",
    u"B",          u"BASE",
    u"BASEFONT",   u"BDI",
    u"BDO",        u"BIG",
    u"BLOCKQUOTE", u"BODY",
    u"BR",         u"BUTTON",
    u"CANVAS",     u"CAPTION",
    u"CENTER",     u"CIRCLE",
    u"CITE",       u"CLIPPATH",
    u"CODE",       u"COL",
    u"COLGROUP",   u"COMMAND",
    u"DATA",       u"DATALIST",
    u"DD",         u"DEFS",
    u"DEL",        u"DETAILS",
    u"DEVICE",     u"DFN",
    u"DIALOG",     u"DIR",
    u"DIV",        u"DL",
    u"DT",         u"ELLIPSE",
    u"EM",         u"EMBED",
    u"FIELDSET",   u"FIGCAPTION",
    u"FIGURE",     u"FONT",
    u"FOOTER",     u"FORM",
    u"FRAME",      u"FRAMESET",
    u"G",          u"H1",
    u"H2",         u"H3",
    u"H4",         u"H5",
    u"H6",         u"HEAD",
    u"HEADER",     u"HGROUP",
    u"HR",         u"HTML",
    u"I",          u"IFRAME",
    u"IMG",        u"INPUT",
    u"INS",        u"KBD",
    u"KEYGEN",     u"LABEL",
    u"LEGEND",     u"LI",
    u"LINE",       u"LINEARGRADIENT",
    u"LINK",       u"MAIN",
    u"MAP",        u"MARK",
    u"MASK",       u"MATH",
    u"MENU",       u"META",
    u"METER",      u"NAV",
    u"NOBR",       u"NOFRAMES",
    u"NOSCRIPT",   u"OBJECT",
    u"OL",         u"OPTGROUP",
    u"OPTION",     u"OUTPUT",
    u"P",          u"PARAM",
    u"PATH",       u"PICTURE",
    u"POLYGON",    u"POLYLINE",
    u"PRE",        u"PROGRESS",
    u"Q",          u"RECT",
    u"RP",         u"RT",
    u"RUBY",       u"S",
    u"SAMP",       u"SECTION",
    u"SELECT",     u"SMALL",
    u"SOURCE",     u"SPAN",
    u"STOP",       u"STRIKE",
    u"STRONG",     u"SUB",
    u"SUMMARY",    u"SUP",
    u"SVG",        u"SYMBOL",
    u"TABLE",      u"TBODY",
    u"TD",         u"TEMPLATE",
    u"TEXT",       u"TEXTAREA",
    u"TFOOT",      u"TH",
    u"THEAD",      u"TIME",
    u"TITLE",      u"TR",
    u"U",          u"UL",
    u"VAR",        u"VIDEO",
    u"WBR",
};
constexpr size_t kCount = std::size(kStaticNames);

// FNV-1a over the upper-cased characters.
constexpr uint32_t FoldedHash(std::u16string_view name) noexcept {
  uint32_t h = 2166136261u;
  for (char16_t c : name) h = (h ^ ToUpperAscii(c)) * 16777619u;
  return h ^ (h >> 15);
}

constexpr uint8_t FlagsOf(std::u16string_view name) noexcept {
  uint8_t flags = 0;
  if (!name.empty() && name[0] == u'#') flags |= nfKind;
  for (const TTagClassEntry& entry : TagClassTable)
    if (entry.Name == name && (entry.Flags & tcVoid)) flags |= nfVoid;
  return flags;
}

// The static names with their flags and a hash index, built at compile time.
class TStaticNames {
 public:
  static constexpr size_t kSlots = 512;
  static_assert(kCount * 2 < kSlots, "keep the index sparse");

  constexpr TStaticNames() {
    for (int16_t& slot : FSlots) slot = -1;
    for (size_t i = 0; i < kCount; ++i) {
      FEntries[i] = {kStaticNames[i], FlagsOf(kStaticNames[i])};
      if (kStaticNames[i].size() > FLongest) FLongest = kStaticNames[i].size();
      size_t h = FoldedHash(kStaticNames[i]) & (kSlots - 1);
      while (FSlots[h] >= 0) h = (h + 1) & (kSlots - 1);
      FSlots[h] = static_cast<int16_t>(i);
    }
  }

  // The number of the static name equal to `name` once upper-cased, or kNoName.
  constexpr TNameId Find(std::u16string_view name, uint32_t hash) const noexcept {
    if (name.size() > FLongest) return kNoName;
    for (size_t h = hash & (kSlots - 1); FSlots[h] >= 0; h = (h + 1) & (kSlots - 1)) {
      const auto id = static_cast<size_t>(FSlots[h]);
      if (EqualsUpperAscii(name, FEntries[id].Text)) return static_cast<TNameId>(id);
    }
    return kNoName;
  }

  constexpr const TNameEntry& Entry(TNameId id) const noexcept { return FEntries[id]; }

 private:
  std::array<TNameEntry, kCount> FEntries{};
  std::array<int16_t, kSlots> FSlots{};
  size_t FLongest = 0;
};

constexpr TStaticNames kStatic;

// The enum's numbers name the right texts, no name is listed twice, and every
// name is stored upper case.
static_assert([] {
  if (kStatic.Entry(nmText).Text != u"#TEXT" || kStatic.Entry(nmDocument).Text != u"#DOCUMENT" ||
      kStatic.Entry(nmEmpty).Text != u"" || kStatic.Entry(nmA).Text != u"A" ||
      kStatic.Entry(nmScriptTag).Text != u"SCRIPT" || kStatic.Entry(nmStyleTag).Text != u"STYLE")
    return false;
  for (size_t i = 0; i < kCount; ++i) {
    if (HasLowerAscii(kStaticNames[i])) return false;
    if (kStatic.Find(kStaticNames[i], FoldedHash(kStaticNames[i])) != i) return false;
  }
  return true;
}());

}  // namespace

const TNameId TNameTable::kStaticCount = static_cast<TNameId>(kCount);

const TNameEntry& TNameTable::StaticEntry(TNameId id) noexcept { return kStatic.Entry(id); }

TNameTable::TNameTable(TDocumentMemory& memory) : FMemory(memory) {}

TNameId TNameTable::Find(std::u16string_view name) const noexcept {
  const uint32_t hash = FoldedHash(name);
  if (const TNameId id = kStatic.Find(name, hash); id != kNoName) return id;
  if (FSlots.empty()) return kNoName;
  const size_t mask = FSlots.size() - 1;
  for (size_t i = hash & mask; FSlots[i].Id != kNoName; i = (i + 1) & mask)
    if (FSlots[i].Hash == hash && EqualsUpperAscii(name, Text(FSlots[i].Id))) return FSlots[i].Id;
  return kNoName;
}

// 1. A static name answers its fixed number.
// 2. A name the document met before answers its number.
// 3. Otherwise the upper-cased name is copied into the document's memory and
//    gets the next number.
TNameId TNameTable::Intern(std::u16string_view name) {
  const uint32_t hash = FoldedHash(name);
  if (const TNameId id = kStatic.Find(name, hash); id != kNoName) return id;  // 1
  if (FSlots.empty()) FSlots.resize(64);
  size_t mask = FSlots.size() - 1;
  size_t i = hash & mask;
  for (; FSlots[i].Id != kNoName; i = (i + 1) & mask)
    if (FSlots[i].Hash == hash && EqualsUpperAscii(name, Text(FSlots[i].Id))) return FSlots[i].Id;  // 2

  auto* text = FMemory.AllocateArray<char16_t>(name.size());  // 3
  for (size_t k = 0; k < name.size(); ++k) text[k] = ToUpperAscii(name[k]);
  const std::u16string_view upper(text, name.size());
  const TNameId id = Count();
  FEntries.push_back({upper, FlagsOf(upper)});
  FSlots[i] = {hash, id};
  if (FEntries.size() * 2 > FSlots.size()) Grow();
  return id;
}

void TNameTable::Grow() {
  std::vector<TSlot> old(FSlots.size() * 2);
  old.swap(FSlots);
  const size_t mask = FSlots.size() - 1;
  for (const TSlot& slot : old) {
    if (slot.Id == kNoName) continue;
    size_t i = slot.Hash & mask;
    while (FSlots[i].Id != kNoName) i = (i + 1) & mask;
    FSlots[i] = slot;
  }
}

}  // namespace HtmlTree
