#include "NameTable.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <iterator>

#include "DocumentMemory.h"
#include "NameKey.h"
#include "TagClasses.h"
#include "base/AsciiCase.h"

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

using namespace NameKeys;
using TShortKey = TNameTable::TShortKey;

constexpr uint8_t FlagsOf(std::u16string_view name) noexcept {
  uint8_t flags = 0;
  if (!name.empty() && name[0] == u'#') flags |= nfKind;
  for (const TTagClassEntry& entry : TagClassTable)
    if (entry.Name == name && (entry.Flags & tcVoid)) flags |= nfVoid;
  return flags;
}

// The static names with their flags and a hash index of their keys, built
// at compile time.
class TStaticNames {
 public:
  static constexpr size_t kSlots = 1024;
  static_assert(kCount * 4 < kSlots, "keep the index sparse");

  constexpr TStaticNames() {
    for (int16_t& slot : FSlots) slot = -1;
    for (size_t i = 0; i < kCount; ++i) {
      FEntries[i] = {kStaticNames[i], FlagsOf(kStaticNames[i])};
      FKeys[i] = KeyOfChars(kStaticNames[i].data(), kStaticNames[i].size());
      size_t h = Mix(FKeys[i]) & (kSlots - 1);
      while (FSlots[h] >= 0) h = (h + 1) & (kSlots - 1);
      FSlots[h] = static_cast<int16_t>(i);
    }
  }

  // The number of the static name with key `key`, or kNoName.
  constexpr TNameId Find(const TShortKey& key) const noexcept {
    for (size_t h = Mix(key) & (kSlots - 1); FSlots[h] >= 0; h = (h + 1) & (kSlots - 1)) {
      const auto id = static_cast<size_t>(FSlots[h]);
      if (FKeys[id] == key) return static_cast<TNameId>(id);
    }
    return kNoName;
  }

  constexpr const TNameEntry& Entry(TNameId id) const noexcept { return FEntries[id]; }

 private:
  std::array<TNameEntry, kCount> FEntries{};
  std::array<TShortKey, kCount> FKeys{};
  std::array<int16_t, kSlots> FSlots{};
};

constexpr TStaticNames kStatic;

// The enum's numbers name the right texts, no name is listed twice, every
// name is stored upper case, and every one is short ASCII (keyed as such).
static_assert([] {
  if (kStatic.Entry(nmText).Text != u"#TEXT" || kStatic.Entry(nmDocument).Text != u"#DOCUMENT" ||
      kStatic.Entry(nmEmpty).Text != u"" || kStatic.Entry(nmA).Text != u"A" ||
      kStatic.Entry(nmScriptTag).Text != u"SCRIPT" || kStatic.Entry(nmStyleTag).Text != u"STYLE")
    return false;
  for (size_t i = 0; i < kCount; ++i) {
    if (Base::HasLowerAscii(kStaticNames[i]) || !IsShortAscii(kStaticNames[i])) return false;
    if (kStatic.Find(KeyOfChars(kStaticNames[i].data(), kStaticNames[i].size())) != i) return false;
  }
  return true;
}());

}  // namespace

const TNameId TNameTable::kStaticCount = static_cast<TNameId>(kCount);

const TNameEntry* const TNameTable::kStaticEntries = &kStatic.Entry(0);

TNameTable::TNameTable(TDocumentMemory& memory) : FMemory(memory) {}

// 1. The document's table: its own names and the static names met so far.
// 2. The static names; one found is entered in the document's table, so
//    that the next lookup of it ends at step 1.
TNameId TNameTable::FindShort(const TShortKey& key, bool enter) const {
  if (const TNameId met = FindMet(key); met != kNoName) return met;  // 1
  const TNameId id = kStatic.Find(key);                              // 2
  if (id != kNoName && enter) Enter(key, id);
  return id;
}

void TNameTable::Enter(const TShortKey& key, TNameId id) const { FShort.Add({key, id}); }

TNameId TNameTable::FindLong(std::u16string_view upper) const {
  if (FLong.empty()) return kNoName;
  const auto it = FLong.find(std::u16string(upper));
  return it == FLong.end() ? kNoName : it->second;
}

// The upper-cased name is copied into the document's memory and gets the
// next number.
TNameId TNameTable::Add(std::u16string_view upper) {
  auto* text = FMemory.AllocateArray<char16_t>(upper.size());
  std::copy(upper.begin(), upper.end(), text);
  const std::u16string_view kept(text, upper.size());
  const TNameId id = Count();
  FEntries.push_back({kept, FlagsOf(kept)});
  if (IsShortAscii(kept)) {
    Enter(KeyOfChars(kept.data(), kept.size()), id);
  } else {
    FLong.emplace(std::u16string(kept), id);
  }
  return id;
}

// 1. A short ASCII name: by its key (the static names first).
// 2. Any other: by its UTF-16 text, upper-cased.
TNameId TNameTable::Find(std::u16string_view name) const {
  if (IsShortAscii(name)) return FindShort(KeyOfChars(name.data(), name.size()), false);  // 1
  return FindLong(Base::UpperCaseAscii(name));                                            // 2
}

TNameId TNameTable::Intern(std::u16string_view name) {
  if (const TNameId id = Find(name); id != kNoName) return id;
  return Add(Base::UpperCaseAscii(name));
}

TNameId TNameTable::Find(const char* name, size_t size, const char* readable, TSourceKind kind) const {
  TShortKey key;
  if (size <= 16 && KeyOfBytes(name, size, readable, key)) return FindShort(key, true);
  return Find(DecodeSourceText(std::string_view(name, size), kind));
}

// A name that is not short ASCII, or not met written this way yet: found by
// its folded key (a static name is entered) or added, and its written key
// entered too.
TNameId TNameTable::InternOther(const char* name, size_t size, const char* readable, TSourceKind kind) {
  TShortKey written;
  if (size <= 16 && WrittenKeyOfBytes(name, size, readable, written)) {
    const TShortKey key{FoldWord(written.Lo), FoldWord(written.Hi), written.Size};
    TNameId id = FindShort(key, true);
    if (id == kNoName) {
      std::u16string upper(size, u'\0');
      for (size_t i = 0; i < size; ++i) upper[i] = Base::ToUpperAscii(static_cast<char16_t>(name[i]));
      id = Add(upper);
    }
    if (written != key) Enter(written, id);
    return id;
  }
  return Intern(DecodeSourceText(std::string_view(name, size), kind));
}

}  // namespace HtmlTree
