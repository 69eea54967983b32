#include "Tokenizer.h"

#include <algorithm>
#include <string>

#include "NodeWriter.h"
#include "SourceContext.h"
#include "TagReader.h"
#include "TextScan.h"
#include "htmlparser/AsciiCase.h"
#include "htmlparser/Blanks.h"
#include "htmlparser/Entities.h"
#include "htmlparser/HtmlError.h"

namespace HtmlTree {

namespace {

enum class TTokenKind { Text, Tag, Comment, DocType };

// The text as the scanning loops see it: 0-based positions, NUL past the end,
// and a step that stops at the end as TSourceContext::IncSrc does. The loops
// work on a bare position; only an error (or a TSourceContext caller) turns a
// position into a line and column.
struct TText {
  const char16_t* S;
  size_t N;

  explicit TText(std::u16string_view text) noexcept : S(text.data()), N(text.size()) {}
  char16_t At(size_t p) const noexcept { return p < N ? S[p] : u'\0'; }
  void Step(size_t& p) const noexcept {
    if (p < N) ++p;
  }
  // The first of `chars` at or after p, or N.
  template <class... TChars>
  size_t Find(size_t p, TChars... chars) const noexcept {
    return p >= N ? N : static_cast<size_t>(FindFirst(S + p, S + N, chars...) - S);
  }
  void SkipBlank(size_t& p) const noexcept {
    while (p < N && IsBlank(S[p])) ++p;
  }
  bool StartsWith(size_t p, std::u16string_view text) const noexcept {
    return p <= N && std::u16string_view(S + p, N - p).substr(0, text.size()) == text;
  }
  // The "</name" test at position p (the "<"); `upper` is upper case.
  bool EndTagAt(size_t p, std::u16string_view upper) const noexcept {
    if (At(p + 1) != u'/') return false;
    for (size_t i = 0; i < upper.size(); ++i)
      if (ToUpperAscii(At(p + 2 + i)) != upper[i]) return false;
    return true;
  }
  // The same test as a browser makes it: the name must end there, at HTML
  // whitespace (a blank or a form feed), "/" or ">".
  bool WholeEndTagAt(size_t p, std::u16string_view upper) const noexcept {
    if (!EndTagAt(p, upper)) return false;
    const char16_t after = At(p + 2 + upper.size());
    return IsHtmlWhitespace(after) || after == u'/' || after == u'>';
  }
  // TSourceContext::PeekStr at p.
  std::u16string_view WordAt(size_t p) const noexcept {
    size_t end = p;
    while (end < N && !IsBlank(S[end]) && S[end] != u'/' && S[end] != u'>') ++end;
    return p < N ? std::u16string_view(S + p, end - p) : std::u16string_view();
  }

  // SkipToChar at p: true with p on the `c` found outside double quotes;
  // false with p on the NUL (or at the end) that stopped the search.
  bool SkipTo(size_t& p, char16_t c) const noexcept {
    bool inQuotes = false;
    for (;;) {
      p = Find(p, u'"', c, u'\0');
      const char16_t found = At(p);
      if (found == u'\0') return false;
      if (found == u'"') inQuotes = !inQuotes;
      if (found == c && !inQuotes) return true;
      ++p;
    }
  }
};

// An unterminated tag: where the failed search stopped, and the line where the token began.
struct TTagFailure {
  size_t At;
  size_t TokenStart;
};

// Reads the markup token at the "<" at p, leaving p past it; answers its kind.
// Raises nothing: an unterminated token throws TTagFailure for the caller to report.
TTokenKind ReadMarkup(const TText& t, size_t& p) {
  const size_t start = p;
  auto skipToEnd = [&] {
    if (!t.SkipTo(p, u'>')) throw TTagFailure{p, start};
  };
  t.Step(p);  // the "<"
  switch (t.At(p)) {
    case u'!':
      t.Step(p);
      if (t.At(p) == u'-') {
        // A comment: one "-" is enough to start it; it ends at "-->".
        t.Step(p);
        for (;;) {
          skipToEnd();
          if (t.At(p - 1) == u'-' && t.At(p - 2) == u'-') break;
          t.Step(p);
        }
        t.Step(p);
        return TTokenKind::Comment;
      }
      if (t.At(p) == u'[') {
        // A CDATA section or the like: it ends at "]>".
        t.Step(p);
        for (;;) {
          skipToEnd();
          if (t.At(p - 1) == u']') break;
          t.Step(p);
        }
        t.Step(p);
        return TTokenKind::Comment;
      }
      {
        const TTokenKind kind =
            EqualsUpperAscii(t.WordAt(p), u"DOCTYPE") ? TTokenKind::DocType : TTokenKind::Comment;
        t.Step(p);
        skipToEnd();
        t.Step(p);
        return kind;
      }
    case u'?':
      // A processing instruction: it ends at "?>".
      t.Step(p);
      for (;;) {
        skipToEnd();
        if (t.At(p - 1) == u'?') break;
        t.Step(p);
      }
      t.Step(p);
      return TTokenKind::Comment;
    default:
      // A tag: the character after "<" is taken unseen, even a ">".
      t.Step(p);
      skipToEnd();
      t.Step(p);
      return TTokenKind::Tag;
  }
}

// Reads a commented-out body from its "<!--" at p:
// 1. Advance five characters (the "<!--" and one more).
// 2. Look for a ">" with "--" before it; at a NUL answer false with p there.
// 3. Advance past that ">" and pass over blanks.
bool ReadCommentedBody(const TText& t, size_t& p) {
  for (int i = 0; i < 5; ++i) t.Step(p);  // 1
  for (;;) {                              // 2
    p = t.Find(p, u'>', u'\0');
    if (t.At(p) == u'\0') return false;
    if (p >= 2 && t.S[p - 1] == u'-' && t.S[p - 2] == u'-') break;
    t.Step(p);
  }
  t.Step(p);  // 3
  t.SkipBlank(p);
  return true;
}

// A lenient script or style body from p: up to the first "</name" (`upper`
// in upper case) that ends a tag name, or a NUL, or the end of the text.
void ReadRawTextBody(const TText& t, size_t& p, std::u16string_view upper) noexcept {
  for (;;) {
    p = t.Find(p, u'<', u'\0');
    if (t.At(p) == u'\0' || t.WholeEndTagAt(p, upper)) return;
    t.Step(p);
  }
}

std::u16string DecimalText(int64_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

[[noreturn]] void RaiseUnterminatedTag(int32_t startLine, std::u16string_view rest) {
  RaiseParseError(u"LineNum:" + DecimalText(startLine) + u"无法找到Tag结束点:" +
                  std::u16string(rest.substr(0, 100)));
}

constexpr bool IsAtMostSpace(char16_t c) noexcept { return c <= u' '; }

std::u16string_view TrimAtMostSpace(std::u16string_view s) noexcept {
  while (!s.empty() && IsAtMostSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsAtMostSpace(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

bool SkipToCharAt(std::u16string_view Source, size_t& Offset, char16_t C) noexcept {
  return TText(Source).SkipTo(Offset, C);
}

bool ReadScriptBody(std::u16string_view Source, size_t& Offset) noexcept {
  const TText t(Source);
  size_t& p = Offset;
  t.SkipBlank(p);
  if (t.StartsWith(p, u"<!--")) return ReadCommentedBody(t, p);
  for (;;) {
    p = t.Find(p, u'"', u'\'', u'/', u'<', u'\0');
    const char16_t c = t.At(p);
    if (c == u'\0') return true;
    if (c == u'"' || c == u'\'') {
      // A string literal: up to the same quote with no escape pending. A
      // backslash escapes the character after it (a backslash included);
      // a NUL ends the literal all the same.
      t.Step(p);
      for (;;) {
        p = t.Find(p, c, u'\\', u'\0');
        if (t.At(p) != u'\\') break;  // the quote, or NUL
        t.Step(p);
        if (t.At(p) == u'\0') break;
        t.Step(p);
      }
      t.Step(p);
    } else if (c == u'/') {
      t.Step(p);
      if (t.At(p) == u'*') {
        // A block comment: up to "*/", looked for from two characters on.
        t.Step(p);
        t.Step(p);
        for (;;) {
          p = t.Find(p, u'/', u'\0');
          if (t.At(p) == u'\0' || (p >= 1 && t.S[p - 1] == u'*')) break;
          t.Step(p);
        }
      } else if (t.At(p) == u'/') {
        // A line comment: up to the LF.
        p = t.Find(p, u'\n', u'\0');
      }
      t.Step(p);  // the comment's last character, or the one after a lone "/"
    } else {
      // "<": the end of the body, or an ordinary character.
      if (t.EndTagAt(p, u"SCRIPT")) return true;
      t.Step(p);
    }
  }
}

bool ReadStyleBody(std::u16string_view Source, size_t& Offset) noexcept {
  const TText t(Source);
  size_t& p = Offset;
  if (t.StartsWith(p, u"<!--")) return ReadCommentedBody(t, p);
  for (;;) {
    p = t.Find(p, u'<', u'\0');
    if (t.At(p) == u'\0' || t.EndTagAt(p, u"STYLE")) return true;
    t.Step(p);
  }
}

[[noreturn]] void RaiseUnterminatedBody(std::u16string_view Kind, int32_t Line, int32_t Col) {
  RaiseParseError(u"未完结的" + std::u16string(Kind) + u"行:" + DecimalText(Line) + u";列:" +
                  DecimalText(Col) + u";");
}

THtmlElement* MakeTextToken(THtmlDocument& Document, TNameId Kind, size_t Offset, size_t Length) {
  THtmlElement* node = TNodeWriter::NewNode(Document, Kind);
  const std::u16string_view text = Document.Source().substr(Offset, Length);
  TNodeWriter::SetSource(*node, text);
  TNodeWriter::SetContent(*node, text);
  TNodeWriter::SetSourceOffset(*node, static_cast<uint32_t>(Offset));
  TNodeWriter::SetClosed(*node);
  return node;
}

THtmlElement* MakeDocTypeToken(THtmlDocument& Document, size_t Offset, size_t Length) {
  THtmlElement* node = MakeTextToken(Document, nmDocType, Offset, Length);
  const std::u16string decoded = DecodeEntities(node->Source());  // 1
  std::u16string_view s = decoded;
  if (!s.empty() && s.front() == u'<') s.remove_prefix(1);  // 2
  if (!s.empty() && s.back() == u'>') s.remove_suffix(1);
  s = TrimAtMostSpace(s);                                                      // 3
  s.remove_prefix(std::min<size_t>(8, s.size()));                              // 4
  TNodeWriter::SetContent(*node, Document.Memory().Copy(TrimAtMostSpace(s)));  // 5
  return node;
}

uint32_t TagTokenEnd(std::u16string_view Source, uint32_t Offset) noexcept {
  const TText t(Source);
  size_t p = Offset;
  t.Step(p);  // the "<"
  t.Step(p);  // the character after it, taken unseen
  t.SkipTo(p, u'>');
  t.Step(p);
  return static_cast<uint32_t>(p);
}

void TokenizeDocument(THtmlDocument& Document, ITokenSink& Sink, const TParseOptions& Options) {
  const std::u16string_view source = Document.Source();
  if (source.size() > static_cast<size_t>(kMaxSourceLength)) RaiseParseError(u"源文本过长");
  const TText t(source);
  size_t p = 0;
  while (p < t.N) {
    const size_t start = p;
    if (t.S[p] == u'\0') break;  // a NUL ends the text
    TTokenKind kind = TTokenKind::Text;
    if (t.S[p] == u'<') {
      try {
        kind = ReadMarkup(t, p);
      } catch (const TTagFailure& failure) {
        if (Options.Lenient) break;  // the text ends at the cut token's "<"
        RaiseUnterminatedTag(Document.PositionOf(static_cast<uint32_t>(failure.TokenStart)).Line,
                             source.substr(failure.At));
      }
    } else {
      p = t.Find(p, u'<', u'\0');
    }
    const size_t length = p - start;

    switch (kind) {
      case TTokenKind::Text:
        Sink.Add(*MakeTextToken(Document, nmText, start, length));
        break;
      case TTokenKind::Comment:
        Sink.Add(*MakeTextToken(Document, nmComment, start, length));
        break;
      case TTokenKind::DocType:
        Sink.Add(*MakeDocTypeToken(Document, start, length));
        break;
      case TTokenKind::Tag: {
        if (IsEndTagToken(source.substr(start, length))) {
          Sink.AddEndTag(static_cast<uint32_t>(start), static_cast<uint32_t>(length));
          break;
        }
        THtmlElement& tag =
            *ReadTagNode(Document, static_cast<uint32_t>(start), static_cast<uint32_t>(length));
        const bool opensBody = !tag.IsClosed();
        const bool isScript = opensBody && tag.NameId() == nmScriptTag;
        const bool isStyle = opensBody && tag.NameId() == nmStyleTag;
        Sink.Add(tag);
        if (isScript || isStyle) {
          const size_t bodyStart = p;
          if (Options.Lenient) {
            ReadRawTextBody(t, p, isScript ? u"SCRIPT" : u"STYLE");
          } else if (!(isScript ? ReadScriptBody(source, p) : ReadStyleBody(source, p))) {
            const TSourcePosition at = Document.PositionOf(static_cast<uint32_t>(p));
            RaiseUnterminatedBody(isScript ? u"Script" : u"Style", at.Line, at.Col);
          }
          Sink.Add(*MakeTextToken(Document, isScript ? nmScript : nmStyle, bodyStart, p - bodyStart));
        }
        break;
      }
    }
  }
}

}  // namespace HtmlTree
