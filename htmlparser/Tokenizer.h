#pragma once
// The tokenizer: a whole HTML text into a flat list of tokens, in document
// order: start and end tags, text runs, comments (with CDATA sections,
// processing instructions and other "<!" declarations), the document-type
// declaration and the raw bodies of script and style elements. Nesting is
// left to the tree builder.
//
// Token texts are slices of one counted text buffer holding the source; a
// token's FOrignal (and FContent for text, comment, script and style
// tokens) shares it. Lines and columns are 1-based and count LF only.

#include <cstdint>
#include <string_view>

#include "HtmlElement.h"
#include "HtmlString.h"
#include "SourceContext.h"
#include "TreeBuilder.h"

namespace HtmlTree {

// Appends the tokens of `Source` to `List`. When `Buffer` is given, `Source`
// must lie inside it and token texts become slices of it; otherwise the
// tokenizer copies `Source` into a buffer of its own first.
// Raises the parse error (Exception) on an unterminated tag, comment or
// declaration and on an unterminated commented-out script or style body;
// the tokens appended before the error stay in `List`. A text longer than
// kMaxSourceLength characters is refused at once ("源文本过长"): positions
// are 32-bit.
//
// The main loop, while the cursor is inside the text:
// 1. Note the token's start, line and column. A NUL ends tokenizing.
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
void Tokenize(std::u16string_view Source, TTokenList& List, TTextBuffer* Buffer = nullptr);

// Where the tokenizer hands its tokens, one at a time in document order.
class ITokenSink {
 public:
  // Takes over `token` (a node with a count of one, held by the Ref).
  virtual void Add(Ref<THtmlElement>&& token) = 0;

 protected:
  ~ITokenSink() = default;
};

// The same, handing each token to `Sink` as soon as it is made (ParseHtml
// places tokens in the tree this way, without a list in between).
void Tokenize(std::u16string_view Source, ITokenSink& Sink, TTextBuffer* Buffer = nullptr);

// The token makers. Each answers a new node (count one, held by the Ref) with
// no owner, FOrignal = Text, the given 1-based position and FClosed set.
// Text, comment, script and style nodes carry Text as their FContent too.
Ref<THtmlElement> CreateTextNode(const HtmlString& Text, int32_t Line, int32_t Col);
Ref<THtmlElement> CreateCommentNode(const HtmlString& Text, int32_t Line, int32_t Col);
Ref<THtmlElement> CreateScriptNode(const HtmlString& Text, int32_t Line, int32_t Col);
Ref<THtmlElement> CreateStyleNode(const HtmlString& Text, int32_t Line, int32_t Col);
// FContent of a document type:
// 1. Decode the references of Text.
// 2. Drop a leading "<", then a trailing ">".
// 3. Trim characters up to U+0020 at both ends.
// 4. Drop the first 8 characters ("!DOCTYPE").
// 5. Trim again.
Ref<THtmlElement> CreateDocTypeNode(const HtmlString& Text, int32_t Line, int32_t Col);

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

}  // namespace HtmlTree
