#pragma once
// The token-list interface: Tokenize cuts a text into a list of token nodes,
// BuildTree nests such a list into a tree, and the body readers work on a
// TSourceContext cursor. ParseHtml does not run this: it
// hands each token from TokenizeSource (Tokenizer.h) straight to the tree
// builder, without a list and without making end-tag nodes. These are the
// same loop and the same closing rules over a list, for callers that want the
// tokens themselves (the tests run both and compare them).

#include <cstdint>
#include <string_view>
#include <vector>

#include "HtmlElement.h"
#include "SourceContext.h"
#include "htmlparser/HtmlParse.h"

namespace HtmlTree {

// A flat token list, in document order. Entries are counted, so that an
// error part-way leaves nothing behind.
using TTokenList = std::vector<Ref<THtmlElement>>;

// Appends the tokens of `Source` (copied into a document of their own) to
// `List`: TokenizeSource's tokens, read with `Options`, with a node made for
// every end tag too. Raises as TokenizeSource; the tokens appended before
// an error stay in `List`.
void Tokenize(std::u16string_view Source, TTokenList& List, const TParseOptions& Options = {});

// Nests the tokens of `list` (all of one document, as Tokenize makes them)
// under a new "#DOCUMENT" node of that document and answers it, with the
// rules ParseHtml places its tokens by (TreeBuilder.cpp, where it lives).
// Afterwards `list` holds the root followed by the placed nodes: end tags
// leave it (a matched one hangs on its element as its end-tag node, an
// unmatched one is released). Raises Exception when the tokens are of more
// than one document.
Ref<THtmlElement> BuildTree(TTokenList& list);

// SkipToCharAt (Tokenizer.h) on a cursor: moves it to the next `C` outside
// double quotes and answers true, or to the NUL that stopped the search and
// answers false.
bool SkipToChar(TSourceContext& Ctx, char16_t C);

// With the cursor on "<": whether "/" and then `Name` (ASCII case ignored)
// follow. What comes after the name is not examined.
bool IsEndTagAhead(const TSourceContext& Ctx, std::u16string_view Name);

// ReadScriptBody (Tokenizer.h) on a cursor standing on the first character
// after the start tag: answers the body (a slice of Ctx.Code) and leaves the
// cursor where the body ended. An unterminated commented-out body raises
// "未完结的Script行:%d;列:%d;" with the line and column where the text ran out.
std::u16string_view ReadScriptText(TSourceContext& Ctx);

// ReadStyleBody (Tokenizer.h) on a cursor, likewise; its error is
// "未完结的Style行:%d;列:%d;".
std::u16string_view ReadStyleText(TSourceContext& Ctx);

}  // namespace HtmlTree
