#pragma once
// The tokenizer that ParseHtml runs: a whole HTML text into a flat run of
// tokens, in document order: start and end tags, text runs, comments (with
// CDATA sections, processing instructions and other "<!" declarations), the
// document-type declaration and the raw bodies of script and style elements.
// Each token goes to a sink as soon as it is made; nesting is left to the tree
// builder. (The token-list interface over a cursor, Tokenize and its helpers,
// is in TokenList.h; it runs this same loop.)
//
// Every token is a node of the document that holds the text; its source text
// (and the own text of text, comment, script and style tokens) is a slice of
// that text. Lines and columns are 1-based and count LF only; a token keeps
// only its offset, and its line and column are worked out when asked for.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "htmlparser/HtmlElement.h"
#include "htmlparser/HtmlParse.h"

namespace HtmlTree {

// Where the tokenizer hands its tokens, one at a time in document order.
class ITokenSink {
 public:
  // Takes `token`: an uncounted node of the document being tokenized.
  virtual void Add(THtmlElement& token) = 0;
  // Takes the end tag at source `offset`, `length` characters long. Its node
  // is not made: ReadTagNode makes it for a sink that wants it, and an end
  // tag that closes an element can be made later from its source.
  virtual void AddEndTag(uint32_t offset, uint32_t length) = 0;

 protected:
  ~ITokenSink() = default;
};

// Tokenizes the source of `Document`, handing each token to `Sink` as soon as
// it is made. Raises the parse error (Exception) on an unterminated tag,
// comment or declaration and on an unterminated commented-out script or style
// body; the tokens handed over before the error stay with the sink. A text
// longer than kMaxSourceLength characters is refused at once ("源文本过长").
// `Options.Lenient` changes steps 2 and 4 as TParseOptions says (HtmlParse.h).
//
// The main loop, while the position is inside the text:
// 1. Note the token's start. A NUL ends tokenizing.
// 2. At "<", read a markup token:
//    - "<!-": up to a ">" preceded by "--" (a comment);
//    - "<![": up to a ">" preceded by "]" (a comment);
//    - "<!" + word: up to the next ">"; a document type when the word is
//      DOCTYPE in any case, else a comment;
//    - "<?": up to a ">" preceded by "?" (a comment);
//    - "<" + any character: up to the next ">" (a tag).
//    Every ">" is searched with SkipToCharAt, so double quotes hide it.
//    When none is found: raise, or (lenient) end the text at the "<".
// 3. Otherwise read a text run up to the next "<" or NUL.
// 4. Make the token and hand it over: text, comments and the document type
//    with MakeTextToken and MakeDocTypeToken, a start tag with ReadTagNode,
//    an end tag as its offset and length (AddEndTag). A start tag SCRIPT or
//    STYLE that is not self-closed is followed at once by its body token,
//    read with ReadScriptBody or ReadStyleBody (lenient: up to the first
//    "</script" or "</style" that ends a tag name), even an empty one.
void TokenizeDocument(THtmlDocument& Document, ITokenSink& Sink, const TParseOptions& Options);

// The 0-based offset just past the ">" of the tag token whose "<" stands at
// `Offset` of `Source` (a token the tokenizer read before).
uint32_t TagTokenEnd(std::u16string_view Source, uint32_t Offset) noexcept;

// ---- The loop's pieces, which the token-list interface (TokenList.h) runs on a cursor ----
// Offsets are 0-based into `Source`; past its end the text reads as NUL.

// Moves `Offset` to the next `C` that is not inside double quotes (the search
// starts outside quotes; apostrophes hide nothing) and answers true; answers
// false, with `Offset` on the NUL or at the end of the text that stopped it.
bool SkipToCharAt(std::u16string_view Source, size_t& Offset, char16_t C) noexcept;

// Reads a script body from `Offset`, the first character after the start
// tag, leaving `Offset` on the "<" of the closing "</script", or on the NUL
// or at the end of the text that ended the body:
// 1. Pass over blanks.
// 2. A body beginning "<!--" runs to the first ">" preceded by "--" (looked
//    for from the fifth character on) plus the blanks after it; answers false,
//    with `Offset` at the end of the text (or on a NUL), when there is none.
// 3. Otherwise scan: string literals in double quotes or apostrophes (with
//    backslash escapes), block comments and line comments hide "</script";
//    the character right after any other "/" is passed over unseen; NUL ends
//    the body.
bool ReadScriptBody(std::u16string_view Source, size_t& Offset) noexcept;

// Reads a style body like ReadScriptBody, except: no blanks are passed before
// the "<!--" test, and the ordinary form knows no literals or comments: it
// ends at "</style" or NUL.
bool ReadStyleBody(std::u16string_view Source, size_t& Offset) noexcept;

// Raises the error of a commented-out body that does not end:
// "未完结的" + `Kind` ("Script" or "Style") + "行:%d;列:%d;" with the line
// and column where the text ran out.
[[noreturn]] void RaiseUnterminatedBody(std::u16string_view Kind, int32_t Line, int32_t Col);

// A closed token node of `Document` named `Kind` (nmText, nmComment, nmScript
// or nmStyle) whose source text and own text are the source slice
// [Offset, Offset + Length), positioned at Offset; uncounted, held by the
// document's memory.
THtmlElement* MakeTextToken(THtmlDocument& Document, TNameId Kind, size_t Offset, size_t Length);

// The same for a document type, whose own text is made from its source:
// 1. Decode the references of the source slice.
// 2. Drop a leading "<", then a trailing ">".
// 3. Trim characters up to U+0020 at both ends.
// 4. Drop the first 8 characters ("!DOCTYPE").
// 5. Trim again.
THtmlElement* MakeDocTypeToken(THtmlDocument& Document, size_t Offset, size_t Length);

}  // namespace HtmlTree
