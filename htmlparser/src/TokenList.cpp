/*
 * Runs the tokenizer's loop with a sink that turns each token, end tags included, into a document
 * node and appends it to the caller's list. The body readers and SkipToChar put offset-based
 * scanners behind a TSourceContext cursor: they turn its 1-based CodeIndex into a 0-based offset,
 * scan, then advance the cursor to where the scan stopped.
 */
#include "TokenList.h"

#include "HtmlDocument.h"
#include "TagReader.h"
#include "Tokenizer.h"
#include "base/AsciiCase.h"
#include "base/ByteScan.h"
#include "htmlparser/HtmlError.h"

namespace HtmlTree {

namespace {

constexpr uint32_t KindBits(TTokenKind kind) noexcept {
  return static_cast<uint32_t>(kind) << NodeBits::kKindShift;
}

// A body reader on a cursor: `read` moves a bare offset, the cursor follows
// it, and an unterminated commented-out body of `kind` raises.
template <class TRead>
std::u16string_view ReadBodyText(TSourceContext& ctx, std::u16string_view kind, TRead read) {
  // Taken before the read, so blanks that a script body passes over at its start stay in the
  // answered slice.
  const int32_t start = ctx.CodeIndex;
  size_t p = static_cast<size_t>(start - 1);
  const bool ended = read(ctx.Code, p);
  // The cursor moves before any raise, so the error carries the line and column where the text ran
  // out.
  ctx.AdvanceTo(static_cast<int32_t>(p) + 1);
  if (!ended) RaiseUnterminatedBody(kind, ctx.LineNum, ctx.ColNum);
  // With CodeIndex 5 and a body of 3 units, p goes from 4 to 7 and CodeIndex becomes 8, giving
  // length 3.
  return ctx.subStr(start, ctx.CodeIndex - start);
}

// Every token a node of its own, in no child list: end tags too.
struct TListSink {
  THtmlDocument& Document;
  TTokenList& List;

  void Add(uint32_t offset, uint32_t bits) {
    List.emplace_back(Document.Object(Document.AddNode(offset, bits)));
  }
  // Set closed, as are markup and bodies, because BuildTree opens an element for every token that
  // is neither closed nor an end tag.
  void Text(uint32_t offset, uint32_t) { Add(offset, nmText | KindBits(tkText) | NodeBits::nbClosed); }
  void Markup(uint32_t offset, uint32_t, bool docType) {
    Add(offset, docType ? nmDocType | KindBits(tkDocType) | NodeBits::nbClosed
                        : nmComment | KindBits(tkMarkup) | NodeBits::nbClosed);
  }
  void Body(uint32_t offset, uint32_t, bool script) {
    Add(offset, script ? nmScript | KindBits(tkScriptBody) | NodeBits::nbClosed
                       : nmStyle | KindBits(tkStyleBody) | NodeBits::nbClosed);
  }
  void StartTag(uint32_t offset, uint32_t length, TNameId, bool) {
    List.emplace_back(Document.Object(ReadTagNode(Document, offset, length)));
  }
  void EndTag(uint32_t offset, uint32_t length, const char*, size_t) {
    List.emplace_back(Document.Object(ReadTagNode(Document, offset, length)));
  }
};

}  // namespace

void Tokenize(std::u16string_view Source, TTokenList& List, const TParseOptions& Options) {
  // Checked before the text is copied into a document.
  if (Source.size() > static_cast<size_t>(kMaxSourceLength)) RaiseParseError(u"源文本过长");
  THtmlDocument& document = *THtmlDocument::FromText(Source);
  // Held across the whole loop, as a text without tokens, or an early error, leaves no list entry.
  const TDocumentHold hold(document);
  // Recorded because finding a body's end again later must follow the same rules as this read.
  document.SetLenient(Options.Lenient);
  TListSink sink{document, List};
  TokenizeSource(document, sink, Options.Lenient);
}

bool SkipToChar(TSourceContext& Ctx, char16_t C) {
  size_t p = static_cast<size_t>(Ctx.CodeIndex - 1);
  const bool found = SkipToCharAt(Ctx.Code, p, C);
  Ctx.AdvanceTo(static_cast<int32_t>(p) + 1);
  return found;
}

bool IsEndTagAhead(const TSourceContext& Ctx, std::u16string_view Name) {
  if (Ctx.PeekChar(1) != u'/') return false;
  // Index 1 is the slash, so the name is compared from index 2; the cursor itself does not move.
  for (size_t i = 0; i < Name.size(); ++i)
    if (Base::ToUpperAscii(Ctx.PeekChar(2 + static_cast<int32_t>(i))) != Base::ToUpperAscii(Name[i]))
      return false;
  return true;
}

std::u16string_view ReadScriptText(TSourceContext& Ctx) {
  return ReadBodyText(Ctx, u"Script", [](std::u16string_view s, size_t& p) { return ReadScriptBody(s, p); });
}

std::u16string_view ReadStyleText(TSourceContext& Ctx) {
  return ReadBodyText(Ctx, u"Style", [](std::u16string_view s, size_t& p) { return ReadStyleBody(s, p); });
}

}  // namespace HtmlTree
