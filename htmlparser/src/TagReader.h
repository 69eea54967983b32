#pragma once
// The tag reader: the text of one tag token, from "<" to ">", into a tag
// element with its end-tag and self-closing flags, its upper-case name and
// its attributes (lower-case keys, decoded values). Positions inside a tag
// are never reported, so the reader works on the bare characters.

#include <cstdint>
#include <string_view>
#include <vector>

#include "SourceContext.h"
#include "htmlparser/HtmlElement.h"
#include "htmlparser/TagAttributes.h"

namespace HtmlTree {

// Reads the attributes at the cursor, appending them to `Items` in source
// order, duplicates included. Repeats until the text ends:
// 1. Pass over blanks; stop at the end of the text (NUL).
// 2. Key: a ReadStr up to NUL, a blank or "=".
// 3. Pass over blanks; after an "=" (and blanks), Value: a ReadStr up to NUL
//    or a blank. Without "=" the value is empty.
// 4. Append (Key, Value).
// Every pass takes at least one character, so the loop always ends.
void ParseAttributes(TSourceContext& Ctx, TAttributeList& Items);
TAttributeList ParseAttributes(TSourceContext& Ctx);

// Reads the text between the angle brackets of a tag (slashes already
// removed): passes over leading blanks, reads the name with ReadStr up to
// NUL, a blank, "/" or ">", then the attributes. Answers the name as written
// (the caller folds it to upper case); `Attributes` receives the attribute
// list. All answers are slices of `Text`.
std::u16string_view ParseTagText(std::u16string_view Text, TAttributeList& Attributes);

// Makes the element of the tag token `Text` whose "<" stands at `Line`, `Col`,
// in a document of its own that holds a copy of the text:
// 1. The element gets Text as its source and that position.
// 2. A leading "<" and then a trailing ">" are dropped; when nothing is left
//    the element has an empty name and both flags clear.
// 3. FClosed: the rest ends with "/"; FIsCloseTag: it starts with "/".
// 4. Those slashes are dropped (both in "</br/>").
// 5. ParseTagText gives the name, stored with ASCII letters upper-cased.
// 6. Each attribute is stored under its ASCII-lower-cased key with its value
//    decoded (DecodeEntities); a later duplicate key replaces the value.
// The element is answered with a reference count of one (held by the Ref).
Ref<THtmlElement> CreateTagNode(std::u16string_view Text, int32_t Line, int32_t Col);

// The same reading of the tag token that stands at the 0-based `Offset` of
// `Document`'s source, `Length` characters long. The node (uncounted, held by
// the document's memory) has that offset as its position; its source text,
// name, keys and values are slices of the source wherever no change is needed.
THtmlElement* ReadTagNode(THtmlDocument& Document, uint32_t Offset, uint32_t Length);

// Whether the tag token `Tag` is an end tag (FIsCloseTag of its node).
bool IsEndTagToken(std::u16string_view Tag) noexcept;

// The name of the node the tag token `Tag` (of `Document`) makes, without making the node.
TNameId ReadTagName(THtmlDocument& Document, std::u16string_view Tag);

}  // namespace HtmlTree
