#include "TokenList.h"

#include "HtmlDocument.h"
#include "NodeWriter.h"
#include "TagReader.h"
#include "Tokenizer.h"
#include "htmlparser/AsciiCase.h"
#include "htmlparser/HtmlError.h"

namespace HtmlTree {

namespace {

// A token maker: a document of its own holding `text`, the node `make`
// makes from all of it, and the caller's position.
template <class TMake>
Ref<THtmlElement> MakeAlone(std::u16string_view text, int32_t line, int32_t col, TMake make) {
  THtmlDocument& document = *THtmlDocument::FromText(text);
  const TDocumentHold hold(document);
  THtmlElement* node = make(document, document.Source().size());
  TNodeWriter::SetPosition(*node, {line, col});
  return Ref<THtmlElement>(node);
}

// A body reader on a cursor: `read` moves a bare offset, the cursor follows
// it, and an unterminated commented-out body of `kind` raises.
template <class TRead>
std::u16string_view ReadBodyText(TSourceContext& ctx, std::u16string_view kind, TRead read) {
  const int32_t start = ctx.CodeIndex;
  size_t p = static_cast<size_t>(start - 1);
  const bool ended = read(ctx.Code, p);
  ctx.AdvanceTo(static_cast<int32_t>(p) + 1);
  if (!ended) RaiseUnterminatedBody(kind, ctx.LineNum, ctx.ColNum);
  return ctx.subStr(start, ctx.CodeIndex - start);
}

}  // namespace

void Tokenize(std::u16string_view Source, TTokenList& List, const TParseOptions& Options) {
  if (Source.size() > static_cast<size_t>(kMaxSourceLength)) RaiseParseError(u"源文本过长");
  THtmlDocument& document = *THtmlDocument::FromText(Source);
  struct TListSink final : ITokenSink {
    THtmlDocument& Document;
    TTokenList& List;
    TListSink(THtmlDocument& document, TTokenList& list) : Document(document), List(list) {}
    void Add(THtmlElement& token) override { List.emplace_back(&token); }
    void AddEndTag(uint32_t offset, uint32_t length) override {
      List.emplace_back(ReadTagNode(Document, offset, length));
    }
  } sink(document, List);
  const TDocumentHold hold(document);
  TokenizeDocument(document, sink, Options);
}

Ref<THtmlElement> CreateTextNode(std::u16string_view Text, int32_t Line, int32_t Col) {
  return MakeAlone(Text, Line, Col,
                   [](THtmlDocument& d, size_t n) { return MakeTextToken(d, nmText, 0, n); });
}

Ref<THtmlElement> CreateCommentNode(std::u16string_view Text, int32_t Line, int32_t Col) {
  return MakeAlone(Text, Line, Col,
                   [](THtmlDocument& d, size_t n) { return MakeTextToken(d, nmComment, 0, n); });
}

Ref<THtmlElement> CreateScriptNode(std::u16string_view Text, int32_t Line, int32_t Col) {
  return MakeAlone(Text, Line, Col,
                   [](THtmlDocument& d, size_t n) { return MakeTextToken(d, nmScript, 0, n); });
}

Ref<THtmlElement> CreateStyleNode(std::u16string_view Text, int32_t Line, int32_t Col) {
  return MakeAlone(Text, Line, Col,
                   [](THtmlDocument& d, size_t n) { return MakeTextToken(d, nmStyle, 0, n); });
}

Ref<THtmlElement> CreateDocTypeNode(std::u16string_view Text, int32_t Line, int32_t Col) {
  return MakeAlone(Text, Line, Col, [](THtmlDocument& d, size_t n) { return MakeDocTypeToken(d, 0, n); });
}

bool SkipToChar(TSourceContext& Ctx, char16_t C) {
  size_t p = static_cast<size_t>(Ctx.CodeIndex - 1);
  const bool found = SkipToCharAt(Ctx.Code, p, C);
  Ctx.AdvanceTo(static_cast<int32_t>(p) + 1);
  return found;
}

bool IsEndTagAhead(const TSourceContext& Ctx, std::u16string_view Name) {
  if (Ctx.PeekChar(1) != u'/') return false;
  for (size_t i = 0; i < Name.size(); ++i)
    if (ToUpperAscii(Ctx.PeekChar(2 + static_cast<int32_t>(i))) != ToUpperAscii(Name[i])) return false;
  return true;
}

std::u16string_view ReadScriptText(TSourceContext& Ctx) {
  return ReadBodyText(Ctx, u"Script", [](std::u16string_view s, size_t& p) { return ReadScriptBody(s, p); });
}

std::u16string_view ReadStyleText(TSourceContext& Ctx) {
  return ReadBodyText(Ctx, u"Style", [](std::u16string_view s, size_t& p) { return ReadStyleBody(s, p); });
}

}  // namespace HtmlTree
