#pragma once
// The tokenizer: a whole HTML text into a flat run of tokens, in document
// order: start and end tags, text runs, comments (with CDATA sections,
// processing instructions and other "<!" declarations), the document-type
// declaration and the raw bodies of script and style elements. Nesting is
// left to the tree builder.
//
// Every token is a node of the document that holds the text; its source text
// (and the own text of text, comment, script and style tokens) is a slice of
// that text. Lines and columns are 1-based and count LF only; a token keeps
// only its offset, and its line and column are worked out when asked for.

#include <cstdint>
#include <string_view>
#include <vector>

#include "SourceContext.h"
#include "htmlparser/HtmlElement.h"

namespace HtmlTree {

// A flat token list, in document order. Entries are counted, so that an
// error part-way leaves nothing behind.
using TTokenList = std::vector<Ref<THtmlElement>>;

// Appends the tokens of `Source` (copied into a document of their own) to
// `List`. Raises the parse error (Exception) on an unterminated tag, comment
// or declaration and on an unterminated commented-out script or style body;
// the tokens appended before the error stay in `List`. A text longer than
// kMaxSourceLength characters is refused at once ("源文本过长"): positions
// are 32-bit.
//
// The main loop, while the cursor is inside the text:
// 1. Note the token's start. A NUL ends tokenizing.
// 2. At "<", read a markup token:
//    - "<!-": up to a ">" preceded by "--" (a comment);
//    - "<![": up to a ">" preceded by "]" (a comment);
//    - "<!" + word: up to the next ">"; a document type when the word is
//      DOCTYPE in any case, else a comment;
//    - "<?": up to a ">" preceded by "?" (a comment);
//    - "<" + any character: up to the next ">" (a tag).
//    Every ">" is searched with SkipToChar, so double quotes hide it.
// 3. Otherwise read a text run up to the next "<" or NUL.
// 4. Make the token and append it. A start tag SCRIPT or STYLE that is not
//    self-closed is followed at once by its body token (ReadScriptText,
//    ReadStyleText), even an empty one.
void Tokenize(std::u16string_view Source, TTokenList& List);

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
// it is made (ParseHtml places tokens in the tree this way). Raises as Tokenize.
void TokenizeDocument(THtmlDocument& Document, ITokenSink& Sink);

// The token makers. Each answers a new node (count one, held by the Ref) in a
// document of its own holding a copy of Text, with no owner, FOrignal = Text,
// the given 1-based position and FClosed set. Text, comment, script and style
// nodes carry Text as their FContent too.
Ref<THtmlElement> CreateTextNode(std::u16string_view Text, int32_t Line, int32_t Col);
Ref<THtmlElement> CreateCommentNode(std::u16string_view Text, int32_t Line, int32_t Col);
Ref<THtmlElement> CreateScriptNode(std::u16string_view Text, int32_t Line, int32_t Col);
Ref<THtmlElement> CreateStyleNode(std::u16string_view Text, int32_t Line, int32_t Col);
// FContent of a document type:
// 1. Decode the references of Text.
// 2. Drop a leading "<", then a trailing ">".
// 3. Trim characters up to U+0020 at both ends.
// 4. Drop the first 8 characters ("!DOCTYPE").
// 5. Trim again.
Ref<THtmlElement> CreateDocTypeNode(std::u16string_view Text, int32_t Line, int32_t Col);

// Moves the cursor to the next `C` that is not inside double quotes (each
// call starts outside quotes; apostrophes hide nothing). The cursor stops on
// that character. Answers false, with the cursor on it, at a NUL.
bool SkipToChar(TSourceContext& Ctx, char16_t C);

// With the cursor on "<": whether "/" and then `Name` (ASCII case ignored)
// follow. What comes after the name is not examined.
bool IsEndTagAhead(const TSourceContext& Ctx, std::u16string_view Name);

// Reads a script body, the cursor standing on the first character after the
// start tag, and answers it (a slice of Ctx.Code). The cursor ends on the "<"
// of the closing "</script", or at a NUL.
// 1. Note the start; pass over blanks.
// 2. A body beginning "<!--" runs to the first ">" preceded by "--" (looked
//    for from the fifth character on) plus the blanks after it; the end of the
//    text before that raises "未完结的Script行:%d;列:%d;" with the line and
//    column there.
// 3. Otherwise scan: string literals in double quotes or apostrophes (with
//    backslash escapes), block comments and line comments hide "</script";
//    the character right after any other "/" is passed over unseen; NUL ends
//    the body.
std::u16string_view ReadScriptText(TSourceContext& Ctx);

// Reads a style body like ReadScriptText, except: no blanks are passed before
// the "<!--" test; the error is "未完结的Style行:%d;列:%d;"; the ordinary form
// knows no literals or comments and ends at "</style" or NUL.
std::u16string_view ReadStyleText(TSourceContext& Ctx);

// The 0-based offset just past the ">" of the tag token whose "<" stands at
// `Offset` of `Source` (a token the tokenizer read before).
uint32_t TagTokenEnd(std::u16string_view Source, uint32_t Offset) noexcept;

}  // namespace HtmlTree
