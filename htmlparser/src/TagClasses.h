#pragma once
// Tag classes: which tag names are void. A void element never receives
// children; the tree builder closes it as soon as a later node is placed.
// TagClassTable is a constant built at compile time; no start-up step fills it.
// Each document's name table (NameTable.h) marks these names void, in any
// ASCII case, and the tree builder asks it.

#include <array>
#include <cstdint>
#include <string_view>

namespace HtmlTree {

// The flag bit of a void element.
inline constexpr uint16_t tcVoid = 4;

struct TTagClassEntry {
  std::u16string_view Name;  // upper case
  uint16_t Flags;
};

// The 14 void names. No other tag name carries a flag.
inline constexpr std::array<TTagClassEntry, 14> TagClassTable = {{
    {u"META", tcVoid},
    {u"LINK", tcVoid},
    {u"BASE", tcVoid},
    {u"FRAME", tcVoid},
    {u"IMG", tcVoid},
    {u"BR", tcVoid},
    {u"WBR", tcVoid},
    {u"EMBED", tcVoid},
    {u"HR", tcVoid},
    {u"INPUT", tcVoid},
    {u"KEYGEN", tcVoid},
    {u"COL", tcVoid},
    {u"COMMAND", tcVoid},
    {u"DEVICE", tcVoid},
}};

}  // namespace HtmlTree
