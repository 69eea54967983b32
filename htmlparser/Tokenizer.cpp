#include "Tokenizer.h"

#include <string>

#include "Entities.h"
#include "HtmlError.h"
#include "TagReader.h"

namespace HtmlTree {

namespace {

enum class TTokenKind { Text, Tag, Comment, DocType };

std::u16string DecimalText(int32_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

[[noreturn]] void RaiseUnterminatedTag(const TSourceContext& ctx, int32_t startLine) {
  RaiseParseError(u"LineNum:" + DecimalText(startLine) + u"无法找到Tag结束点:" +
                  std::u16string(ctx.subStr(100)));
}

[[noreturn]] void RaiseUnterminatedBody(const TSourceContext& ctx, std::u16string_view kind) {
  RaiseParseError(u"未完结的" + std::u16string(kind) + u"行:" + DecimalText(ctx.LineNum) + u";列:" +
                  DecimalText(ctx.ColNum) + u";");
}

constexpr char16_t ToUpper(char16_t c) noexcept {
  return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - (u'a' - u'A')) : c;
}

// Whether `word` equals the upper-case `upper` once its ASCII letters are upper-cased.
bool EqualsUpper(std::u16string_view word, std::u16string_view upper) noexcept {
  if (word.size() != upper.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (ToUpper(word[i]) != upper[i]) return false;
  return true;
}

// A raw view of the cursor's text for the scanning loops: 0-based positions,
// NUL outside the text, and an advance that stops at the end as IncSrc does.
// The loops work on a position and move the cursor once at the end
// (TSourceContext::AdvanceTo gives the same line and column as single steps).
struct TRawText {
  const char16_t* S;
  size_t N;
  explicit TRawText(const TSourceContext& ctx) : S(ctx.Code.data()), N(ctx.Code.size()) {}
  char16_t At(size_t i) const noexcept { return i < N ? S[i] : u'\0'; }
  void Advance(size_t& p) const noexcept {
    if (p < N) ++p;
  }
  // The "</name" test at position p (the "<"); `upper` is upper case.
  bool EndTagAt(size_t p, std::u16string_view upper) const noexcept {
    if (At(p + 1) != u'/') return false;
    for (size_t i = 0; i < upper.size(); ++i)
      if (ToUpper(At(p + 2 + i)) != upper[i]) return false;
    return true;
  }
};

inline int32_t ToIndex(size_t p) noexcept { return static_cast<int32_t>(p) + 1; }

// The characters the scanning loops look for; NUL stands for the end of the text.
constexpr char16_t kTextStopChars[] = {u'<', u'\0'};
constexpr std::u16string_view kTextStops(kTextStopChars, 2);
constexpr char16_t kScriptSpecialChars[] = {u'"', u'\'', u'/', u'<', u'\0'};
constexpr std::u16string_view kScriptSpecials(kScriptSpecialChars, 5);
constexpr char16_t kBodyEndChars[] = {u'>', u'\0'};
constexpr std::u16string_view kBodyEnds(kBodyEndChars, 2);
constexpr char16_t kSlashChars[] = {u'/', u'\0'};
constexpr std::u16string_view kSlashes(kSlashChars, 2);
constexpr char16_t kLineEndChars[] = {u'\n', u'\0'};
constexpr std::u16string_view kLineEnds(kLineEndChars, 2);

// Moves the cursor to the next "<" or NUL (or the end of the text).
void SkipTextRun(TSourceContext& ctx) { ctx.AdvanceTo(ctx.FindAny(ctx.CodeIndex, kTextStops)); }

// The 0-based position of the first of `chars` at or after the 0-based `p`, or the length.
size_t FindFrom(const TSourceContext& ctx, size_t p, std::u16string_view chars) noexcept {
  return static_cast<size_t>(ctx.FindAny(ToIndex(p), chars) - 1);
}

// SkipToChar, raising the unterminated-tag error when it fails.
void SkipToCharOrFail(TSourceContext& ctx, char16_t c, int32_t startLine) {
  if (!SkipToChar(ctx, c)) RaiseUnterminatedTag(ctx, startLine);
}

// Reads the markup token at the "<" under the cursor and answers its kind.
TTokenKind ReadMarkup(TSourceContext& ctx, int32_t startLine) {
  ctx.IncSrc();  // the "<"
  switch (ctx.CurrentChar) {
    case u'!':
      ctx.IncSrc();
      if (ctx.CurrentChar == u'-') {
        // A comment: one "-" is enough to start it; it ends at "-->".
        ctx.IncSrc();
        for (;;) {
          SkipToCharOrFail(ctx, u'>', startLine);
          if (ctx.PeekChar(-1) == u'-' && ctx.PeekChar(-2) == u'-') break;
          ctx.IncSrc();
        }
        ctx.IncSrc();
        return TTokenKind::Comment;
      }
      if (ctx.CurrentChar == u'[') {
        // A CDATA section or the like: it ends at "]>".
        ctx.IncSrc();
        for (;;) {
          SkipToCharOrFail(ctx, u'>', startLine);
          if (ctx.PeekChar(-1) == u']') break;
          ctx.IncSrc();
        }
        ctx.IncSrc();
        return TTokenKind::Comment;
      }
      {
        const TTokenKind kind =
            EqualsUpper(ctx.PeekStr(), u"DOCTYPE") ? TTokenKind::DocType : TTokenKind::Comment;
        ctx.IncSrc();
        SkipToCharOrFail(ctx, u'>', startLine);
        ctx.IncSrc();
        return kind;
      }
    case u'?':
      // A processing instruction: it ends at "?>".
      ctx.IncSrc();
      for (;;) {
        SkipToCharOrFail(ctx, u'>', startLine);
        if (ctx.PeekChar(-1) == u'?') break;
        ctx.IncSrc();
      }
      ctx.IncSrc();
      return TTokenKind::Comment;
    default:
      // A tag: the character after "<" is taken unseen, even a ">".
      ctx.IncSrc();
      SkipToCharOrFail(ctx, u'>', startLine);
      ctx.IncSrc();
      return TTokenKind::Tag;
  }
}

// Reads a commented-out body from its "<!--" under the cursor:
// 1. Advance five characters (the "<!--" and one more).
// 2. Look for a ">" with "--" before it; at a NUL raise the unterminated-body
//    error with the line and column there.
// 3. Advance past that ">" and pass over blanks.
void ReadCommentedBody(TSourceContext& ctx, std::u16string_view kind) {
  ctx.IncSrc(5);
  const TRawText raw(ctx);
  size_t p = static_cast<size_t>(ctx.CodeIndex - 1);
  for (;;) {
    p = FindFrom(ctx, p, kBodyEnds);
    if (raw.At(p) == u'\0') {
      ctx.AdvanceTo(ToIndex(p));
      RaiseUnterminatedBody(ctx, kind);
    }
    if (p >= 2 && raw.S[p - 1] == u'-' && raw.S[p - 2] == u'-') break;
    raw.Advance(p);
  }
  raw.Advance(p);
  ctx.AdvanceTo(ToIndex(p));
  ctx.SkipBlank();
}

Ref<THtmlElement> MakeTextLikeNode(const HtmlString& text, int32_t line, int32_t col,
                                   std::u16string_view kindName) {
  Ref<THtmlElement> node(new THtmlElement(nullptr, text, line, col));
  node->FContent = text;
  node->FTagName = HtmlString::Static(kindName);
  node->FClosed = true;
  return node;
}

constexpr bool IsAtMostSpace(char16_t c) noexcept { return c <= u' '; }

std::u16string_view TrimAtMostSpace(std::u16string_view s) noexcept {
  while (!s.empty() && IsAtMostSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsAtMostSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Keeps a counted hold on a text buffer for the length of a scope.
class TBufferHold {
 public:
  explicit TBufferHold(TTextBuffer* buffer) noexcept : FBuffer(buffer) { FBuffer->AddRef(); }
  ~TBufferHold() { FBuffer->Release(); }
  TBufferHold(const TBufferHold&) = delete;
  TBufferHold& operator=(const TBufferHold&) = delete;
  TTextBuffer* Get() const noexcept { return FBuffer; }

 private:
  TTextBuffer* FBuffer;
};

}  // namespace

Ref<THtmlElement> CreateTextNode(const HtmlString& Text, int32_t Line, int32_t Col) {
  return MakeTextLikeNode(Text, Line, Col, u"#TEXT");
}

Ref<THtmlElement> CreateCommentNode(const HtmlString& Text, int32_t Line, int32_t Col) {
  return MakeTextLikeNode(Text, Line, Col, u"#COMMENT");
}

Ref<THtmlElement> CreateScriptNode(const HtmlString& Text, int32_t Line, int32_t Col) {
  return MakeTextLikeNode(Text, Line, Col, u"#SCRIPT");
}

Ref<THtmlElement> CreateStyleNode(const HtmlString& Text, int32_t Line, int32_t Col) {
  return MakeTextLikeNode(Text, Line, Col, u"#STYLE");
}

Ref<THtmlElement> CreateDocTypeNode(const HtmlString& Text, int32_t Line, int32_t Col) {
  Ref<THtmlElement> node(new THtmlElement(nullptr, Text, Line, Col));
  const std::u16string decoded = DecodeEntities(Text.View());
  std::u16string_view s = decoded;
  if (!s.empty() && s.front() == u'<') s.remove_prefix(1);
  if (!s.empty() && s.back() == u'>') s.remove_suffix(1);
  s = TrimAtMostSpace(s);
  s.remove_prefix(std::min<size_t>(8, s.size()));
  node->FContent = HtmlString(TrimAtMostSpace(s));
  node->FTagName = HtmlString::Static(u"#DOCTYPE");
  node->FClosed = true;
  return node;
}

bool SkipToChar(TSourceContext& Ctx, char16_t C) {
  const char16_t stopChars[3] = {u'"', C, u'\0'};
  const std::u16string_view stops(stopChars, 3);
  int32_t i = Ctx.CodeIndex;
  bool inQuotes = false;
  bool found = false;
  for (;;) {
    i = Ctx.FindAny(i, stops);
    if (i > Ctx.Length()) break;
    const char16_t c = Ctx.Code[static_cast<size_t>(i - 1)];
    if (c == u'\0') break;
    if (c == u'"') inQuotes = !inQuotes;
    if (c == C && !inQuotes) {
      found = true;
      break;
    }
    ++i;
  }
  Ctx.AdvanceTo(i);
  return found;
}

bool IsEndTagAhead(const TSourceContext& Ctx, std::u16string_view Name) {
  if (Ctx.PeekChar(1) != u'/') return false;
  for (size_t i = 0; i < Name.size(); ++i)
    if (ToUpper(Ctx.PeekChar(2 + static_cast<int32_t>(i))) != ToUpper(Name[i])) return false;
  return true;
}

std::u16string_view ReadScriptText(TSourceContext& Ctx) {
  const int32_t start = Ctx.CodeIndex;
  Ctx.SkipBlank();
  if (Ctx.subStr(4) == u"<!--") {
    ReadCommentedBody(Ctx, u"Script");
    return Ctx.subStr(start, Ctx.CodeIndex - start);
  }
  const TRawText raw(Ctx);
  size_t p = static_cast<size_t>(Ctx.CodeIndex - 1);
  for (;;) {
    p = FindFrom(Ctx, p, kScriptSpecials);
    const char16_t c = raw.At(p);
    if (c == u'\0') break;
    if (c == u'"' || c == u'\'') {
      // A string literal: up to the same quote with no escape pending. A
      // backslash escapes the character after it (a backslash included);
      // a NUL ends the literal all the same.
      const char16_t stopChars[3] = {c, u'\\', u'\0'};
      const std::u16string_view stops(stopChars, 3);
      raw.Advance(p);
      for (;;) {
        p = FindFrom(Ctx, p, stops);
        const char16_t d = raw.At(p);
        if (d != u'\\') break;  // the quote, or NUL
        raw.Advance(p);
        if (raw.At(p) == u'\0') break;
        raw.Advance(p);
      }
      raw.Advance(p);
    } else if (c == u'/') {
      raw.Advance(p);
      if (raw.At(p) == u'*') {
        // A block comment: up to "*/", looked for from two characters on.
        raw.Advance(p);
        raw.Advance(p);
        for (;;) {
          p = FindFrom(Ctx, p, kSlashes);
          if (raw.At(p) == u'\0' || (p >= 1 && raw.S[p - 1] == u'*')) break;
          raw.Advance(p);
        }
      } else if (raw.At(p) == u'/') {
        // A line comment: up to the LF.
        p = FindFrom(Ctx, p, kLineEnds);
      }
      raw.Advance(p);  // the comment's last character, or the one after a lone "/"
    } else {
      // "<": the end of the body, or an ordinary character.
      if (raw.EndTagAt(p, u"SCRIPT")) break;
      raw.Advance(p);
    }
  }
  Ctx.AdvanceTo(ToIndex(p));
  return Ctx.subStr(start, Ctx.CodeIndex - start);
}

std::u16string_view ReadStyleText(TSourceContext& Ctx) {
  const int32_t start = Ctx.CodeIndex;
  if (Ctx.subStr(4) == u"<!--") {
    ReadCommentedBody(Ctx, u"Style");
    return Ctx.subStr(start, Ctx.CodeIndex - start);
  }
  const TRawText raw(Ctx);
  size_t p = static_cast<size_t>(Ctx.CodeIndex - 1);
  for (;;) {
    p = FindFrom(Ctx, p, kTextStops);
    if (raw.At(p) == u'\0' || raw.EndTagAt(p, u"STYLE")) break;
    raw.Advance(p);
  }
  Ctx.AdvanceTo(ToIndex(p));
  return Ctx.subStr(start, Ctx.CodeIndex - start);
}

void Tokenize(std::u16string_view Source, TTokenList& List, TTextBuffer* Buffer) {
  struct TListSink final : ITokenSink {
    TTokenList& List;
    explicit TListSink(TTokenList& list) : List(list) {}
    void Add(Ref<THtmlElement>&& token) override { List.push_back(std::move(token)); }
  } sink(List);
  Tokenize(Source, sink, Buffer);
}

void Tokenize(std::u16string_view Source, ITokenSink& Sink, TTextBuffer* Buffer) {
  if (Source.size() > static_cast<size_t>(kMaxSourceLength)) RaiseParseError(u"源文本过长");
  const TBufferHold hold(Buffer ? Buffer : TTextBuffer::Create(Source));
  const std::u16string_view code = Buffer ? Source : hold.Get()->View();
  TTextBuffer* const buffer = hold.Get();

  TSourceContext ctx;
  ctx.setCode(code);
  while (ctx.CodeIndex <= ctx.Length()) {
    const int32_t start = ctx.CodeIndex;
    const int32_t startLine = ctx.LineNum;
    const int32_t startCol = ctx.ColNum;
    if (ctx.CurrentChar == u'\0') break;  // a NUL ends the text
    TTokenKind kind = TTokenKind::Text;
    if (ctx.CurrentChar == u'<')
      kind = ReadMarkup(ctx, startLine);
    else
      SkipTextRun(ctx);
    const std::u16string_view text = ctx.subStr(start, ctx.CodeIndex - start);

    switch (kind) {
      case TTokenKind::Text:
        Sink.Add(CreateTextNode(HtmlString(buffer, text), startLine, startCol));
        break;
      case TTokenKind::Comment:
        Sink.Add(CreateCommentNode(HtmlString(buffer, text), startLine, startCol));
        break;
      case TTokenKind::DocType:
        Sink.Add(CreateDocTypeNode(HtmlString(buffer, text), startLine, startCol));
        break;
      case TTokenKind::Tag: {
        Ref<THtmlElement> tag = CreateTagNode(text, startLine, startCol, buffer);
        const bool opensBody = !tag->FIsCloseTag && !tag->FClosed;
        const bool isScript = opensBody && tag->FTagName == u"SCRIPT";
        const bool isStyle = opensBody && !isScript && tag->FTagName == u"STYLE";
        Sink.Add(std::move(tag));
        if (isScript || isStyle) {
          const int32_t bodyLine = ctx.LineNum;
          const int32_t bodyCol = ctx.ColNum;
          const std::u16string_view body = isScript ? ReadScriptText(ctx) : ReadStyleText(ctx);
          const HtmlString bodyText(buffer, body);
          Sink.Add(isScript ? CreateScriptNode(bodyText, bodyLine, bodyCol)
                            : CreateStyleNode(bodyText, bodyLine, bodyCol));
        }
        break;
      }
    }
  }
}

}  // namespace HtmlTree
