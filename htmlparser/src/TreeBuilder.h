#pragma once
// The tree builder: a flat run of tokens nested into a tree. The parse
// entries (htmlparser/HtmlParse.h) run it token by token as the tokenizer
// hands them over; BuildTree runs it over a whole token list (TokenList.h).

#include "Tokenizer.h"
#include "htmlparser/HtmlElement.h"

namespace HtmlTree {

// Nests the tokens of `list` (all of one document, as Tokenize makes them)
// under a new "#DOCUMENT" node of that document and answers it. Afterwards
// `list` holds the root followed by the placed nodes: end tags leave it (a
// matched one hangs on its element as its end-tag node, an unmatched one is
// released). Linear time: the open elements are kept on a stack. Raises
// Exception when the tokens are of more than one document.
Ref<THtmlElement> BuildTree(TTokenList& list);

}  // namespace HtmlTree
