#pragma once
// The tag reader: the text of one tag token, from "<" to ">", into its
// end-tag and self-closing flags, its name and its attributes (keys as
// written, values with their quotes removed and their references not yet
// decoded). Positions inside a tag are never reported, so the reader works on
// the bare characters: on a document's source bytes (where the tree builder
// and the attribute readers take them) and on UTF-16 texts alike, with the
// same rules, since every character that matters to it is ASCII.

#include <cstdint>
#include <string_view>
#include <vector>

#include "SourceContext.h"
#include "TagText.h"
#include "htmlparser/TagAttributes.h"

namespace HtmlTree {

class THtmlDocument;

// One attribute as the tag's text writes it: byte ranges of the source,
// quotes removed, nothing decoded or folded.
struct TRawAttribute {
  uint32_t KeyOffset;
  uint32_t KeySize;
  uint32_t ValueOffset;
  uint32_t ValueSize;
};

// The inside of a tag token: the text between "<" and ">" with the slashes
// of an end tag and of a self-closed tag dropped, and those two flags:
// 1. A leading "<" and then a trailing ">" are dropped; when nothing is left
//    the inside is empty and both flags clear.
// 2. Closed: the rest ends with "/"; end tag: it starts with "/".
// 3. Those slashes are dropped (both in "</br/>").
// Begin and End are offsets into the token.
struct TTagInside {
  size_t Begin = 0;
  size_t End = 0;
  bool Closed = false;
  bool IsEndTag = false;
};
TTagInside InsideOf(std::string_view tag) noexcept;
TTagInside InsideOf(std::u16string_view tag) noexcept;

// The name of an inside text [Begin, End) of `text`: blanks passed over,
// then a ReadStr up to NUL, a blank, "/" or ">" (or a quoted string). The
// answer is the name's range; `next` gets where the attributes begin.
TRange ReadTagName(std::string_view text, size_t begin, size_t end, size_t& next) noexcept;

// Reads the attributes of text [begin, end) of the source bytes `source`,
// appending them in source order, duplicates included, with offsets into
// `source`. Repeats until the text ends:
// 1. Pass over blanks; stop at the end of the text (NUL).
// 2. Key: a ReadStr up to NUL, a blank or "=".
// 3. Pass over blanks; after an "=" (and blanks), Value: a ReadStr up to NUL
//    or a blank. Without "=" the value is empty.
// 4. Append (Key, Value).
// Every pass takes at least one character, so the loop always ends.
void ReadRawAttributes(std::string_view source, size_t begin, size_t end, std::vector<TRawAttribute>& out);
// The same, handing each attribute to `take(const TRawAttribute&)`.
template <class TTake>
void ForEachRawAttribute(std::string_view source, size_t begin, size_t end, TTake&& take) {
  TTagText<char> reader(source.data(), end, begin);
  reader.ReadAttributes([&take](TRange key, TRange value) {
    take(TRawAttribute{static_cast<uint32_t>(key.Begin), static_cast<uint32_t>(key.End - key.Begin),
                       static_cast<uint32_t>(value.Begin), static_cast<uint32_t>(value.End - value.Begin)});
  });
}

// The same on a cursor over a UTF-16 text, advanced in place.
void ParseAttributes(TSourceContext& Ctx, TAttributeList& Items);
TAttributeList ParseAttributes(TSourceContext& Ctx);

// Reads the text between the angle brackets of a tag (slashes already
// removed): passes over leading blanks, reads the name with ReadStr up to
// NUL, a blank, "/" or ">", then the attributes. Answers the name as written
// (the caller folds it to upper case); `Attributes` receives the attribute
// list. All answers are slices of `Text`.
std::u16string_view ParseTagText(std::u16string_view Text, TAttributeList& Attributes);

// Reads the tag token that stands at the byte `Offset` of `Document`'s
// source, `Length` bytes long, into a new node of the document, in no child
// list, and answers its number:
// 1. The node's source text is the token, its position the token's.
// 2. Its flags and name come from InsideOf and ReadTagName, the name stored
//    with ASCII letters upper-cased.
// 3. Its attributes are read from the source when asked for: keys folded to
//    lower case, values decoded (DecodeEntities), a later duplicate key
//    replacing the value.
uint32_t ReadTagNode(THtmlDocument& Document, uint32_t Offset, uint32_t Length);

}  // namespace HtmlTree
