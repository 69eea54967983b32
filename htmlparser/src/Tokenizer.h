#pragma once
// The tokenizer: a whole HTML text into a flat run of tokens, in document
// order: start and end tags, text runs, comments (with CDATA sections,
// processing instructions and other "<!" declarations), the document-type
// declaration and the raw bodies of script and style elements. Each token
// goes to a sink as soon as it is found; nesting is left to the sink (the
// tree builder, TreeBuilder.cpp). It reads the document's source bytes in
// place (SourceText.h): every character it tests is ASCII.
//
// The pieces that find where a token ends are also how a document finds a
// token's end again later (THtmlDocument::TokenEnd), so a node's texts are
// cut exactly where the tokenizer cut them. They are templates over the
// character type: the token-list interface (TokenList.h) runs them on UTF-16
// texts.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "HtmlDocument.h"
#include "base/AsciiCase.h"
#include "base/Blanks.h"
#include "base/ByteScan.h"
#include "base/TextScan.h"
#include "htmlparser/HtmlParse.h"

namespace HtmlTree {

// ---- Reading one token, on bytes or UTF-16 units ----

// The text as the scanning loops see it: 0-based positions, NUL past the end,
// and a step that stops at the end as TSourceContext::IncSrc does.
template <class TChar>
struct TScanText {
  const TChar* S;
  size_t N;

  TScanText(const TChar* text, size_t size) noexcept : S(text), N(size) {}
  TChar At(size_t p) const noexcept { return p < N ? S[p] : TChar(0); }
  void Step(size_t& p) const noexcept {
    if (p < N) ++p;
  }
  // The first of `chars` at or after p, or N.
  template <class... TChars>
  size_t Find(size_t p, TChars... chars) const noexcept {
    if (p >= N) return N;
    if constexpr (sizeof(TChar) == 1)
      return static_cast<size_t>(Base::FindByte(S + p, S + N, static_cast<char>(chars)...) - S);
    else
      return static_cast<size_t>(Base::FindFirst(S + p, S + N, chars...) - S);
  }
  void SkipBlank(size_t& p) const noexcept {
    while (p < N && Base::IsBlank(S[p])) ++p;
  }
  bool StartsWith(size_t p, std::string_view ascii) const noexcept {
    if (p > N || N - p < ascii.size()) return false;
    for (size_t i = 0; i < ascii.size(); ++i)
      if (S[p + i] != TChar(ascii[i])) return false;
    return true;
  }
  // The "</name" test at position p (the "<"); `upper` is upper-case ASCII.
  bool EndTagAt(size_t p, std::string_view upper) const noexcept {
    if (At(p + 1) != TChar('/')) return false;
    for (size_t i = 0; i < upper.size(); ++i)
      if (Base::ToUpperAscii(static_cast<char16_t>(At(p + 2 + i))) != static_cast<char16_t>(upper[i]))
        return false;
    return true;
  }
  // The same test as a browser makes it: the name must end there, at HTML
  // whitespace (a blank or a form feed), "/" or ">".
  bool WholeEndTagAt(size_t p, std::string_view upper) const noexcept {
    if (!EndTagAt(p, upper)) return false;
    const TChar after = At(p + 2 + upper.size());
    return Base::IsHtmlWhitespace(after) || after == TChar('/') || after == TChar('>');
  }
  // The "<name" test at p as a browser makes it: the name (`upper` in upper
  // case, ASCII case ignored) followed by HTML whitespace, "/" or ">".
  bool WholeStartTagAt(size_t p, std::string_view upper) const noexcept {
    for (size_t i = 0; i < upper.size(); ++i)
      if (Base::ToUpperAscii(static_cast<char16_t>(At(p + 1 + i))) != static_cast<char16_t>(upper[i]))
        return false;
    const TChar after = At(p + 1 + upper.size());
    return Base::IsHtmlWhitespace(after) || after == TChar('/') || after == TChar('>');
  }
  // The characters from p up to a blank, "/" or ">" (TSourceContext::PeekStr).
  size_t WordEnd(size_t p) const noexcept {
    size_t end = p;
    while (end < N && !Base::IsBlank(S[end]) && S[end] != TChar('/') && S[end] != TChar('>')) ++end;
    return end;
  }

  // SkipToChar at p: true with p on the `c` found outside double quotes;
  // false with p on the NUL (or at the end) that stopped the search.
  bool SkipTo(size_t& p, TChar c) const noexcept {
    if constexpr (sizeof(TChar) == 1) {  // one pass over the bytes
      p = p < N ? static_cast<size_t>(Base::FindUnquoted(S + p, S + N, static_cast<char>(c)) - S) : N;
      return At(p) == c;
    }
    for (;;) {
      p = Find(p, TChar('"'), c, TChar(0));
      if (At(p) == TChar(0)) return false;
      if (At(p) == c) return true;
      p = Find(p + 1, TChar('"'), TChar(0));  // inside double quotes: up to the closing one
      if (At(p) == TChar(0)) return false;
      ++p;
    }
  }
};

// What a markup token is.
enum class TMarkupKind { Tag, Comment, DocType };

// Reading the markup token at the "<" at p: its kind and the position past
// it, or, when it does not end, Ok false and At where the search stopped.
struct TMarkupRead {
  bool Ok;
  TMarkupKind Kind;
  size_t At;
};

// 1. "<!-": up to a ">" preceded by "--" (a comment); one "-" starts it.
// 2. "<![": up to a ">" preceded by "]" (a comment).
// 3. "<!" + word: up to the next ">" after the word's first character; a
//    document type when the word is DOCTYPE in any case, else a comment.
// 4. "<?": up to a ">" preceded by "?" (a comment).
// 5. "<" + any character (taken unseen, even ">"): up to the next ">" (a tag).
// Every ">" is searched with SkipTo, so double quotes hide it.
template <class TChar>
TMarkupRead ReadMarkup(const TScanText<TChar>& t, size_t p) noexcept {
  auto fail = [&] { return TMarkupRead{false, TMarkupKind::Tag, p}; };
  t.Step(p);  // the "<"
  const TChar c = t.At(p);
  if (c == TChar('!')) {
    t.Step(p);
    if (t.At(p) == TChar('-')) {  // 1
      t.Step(p);
      for (;;) {
        if (!t.SkipTo(p, TChar('>'))) return fail();
        if (t.At(p - 1) == TChar('-') && t.At(p - 2) == TChar('-')) break;
        t.Step(p);
      }
      t.Step(p);
      return {true, TMarkupKind::Comment, p};
    }
    if (t.At(p) == TChar('[')) {  // 2
      t.Step(p);
      for (;;) {
        if (!t.SkipTo(p, TChar('>'))) return fail();
        if (t.At(p - 1) == TChar(']')) break;
        t.Step(p);
      }
      t.Step(p);
      return {true, TMarkupKind::Comment, p};
    }
    const size_t wordEnd = t.WordEnd(p);  // 3
    bool docType = wordEnd - p == 7;
    for (size_t i = 0; docType && i < 7; ++i)
      docType = Base::ToUpperAscii(static_cast<char16_t>(t.S[p + i])) == static_cast<char16_t>("DOCTYPE"[i]);
    t.Step(p);
    if (!t.SkipTo(p, TChar('>'))) return fail();
    t.Step(p);
    return {true, docType ? TMarkupKind::DocType : TMarkupKind::Comment, p};
  }
  if (c == TChar('?')) {  // 4
    t.Step(p);
    for (;;) {
      if (!t.SkipTo(p, TChar('>'))) return fail();
      if (t.At(p - 1) == TChar('?')) break;
      t.Step(p);
    }
    t.Step(p);
    return {true, TMarkupKind::Comment, p};
  }
  t.Step(p);  // 5
  if (!t.SkipTo(p, TChar('>'))) return fail();
  t.Step(p);
  return {true, TMarkupKind::Tag, p};
}

// Reads a commented-out body from its "<!--" at p:
// 1. Advance five characters (the "<!--" and one more).
// 2. Look for a ">" with "--" before it; at a NUL answer false with p there.
// 3. Advance past that ">" and pass over blanks.
template <class TChar>
bool ReadCommentedBody(const TScanText<TChar>& t, size_t& p) noexcept {
  for (int i = 0; i < 5; ++i) t.Step(p);  // 1
  for (;;) {                              // 2
    p = t.Find(p, TChar('>'), TChar(0));
    if (t.At(p) == TChar(0)) return false;
    if (p >= 2 && t.S[p - 1] == TChar('-') && t.S[p - 2] == TChar('-')) break;
    t.Step(p);
  }
  t.Step(p);  // 3
  t.SkipBlank(p);
  return true;
}

// Reads a script body from p, the first character after the start tag,
// leaving p on the "<" of the closing "</script", or on the NUL or at the end
// of the text that ended the body:
// 1. Pass over blanks.
// 2. A body beginning "<!--" runs to the first ">" preceded by "--" (looked
//    for from the fifth character on) plus the blanks after it; answers false,
//    with p at the end of the text (or on a NUL), when there is none.
// 3. Otherwise scan: string literals in double quotes or apostrophes (with
//    backslash escapes), block comments and line comments hide "</script";
//    the character right after any other "/" is passed over unseen; NUL ends
//    the body.
template <class TChar>
bool ReadScriptBody(const TScanText<TChar>& t, size_t& p) noexcept {
  t.SkipBlank(p);                                               // 1
  if (t.StartsWith(p, "<!--")) return ReadCommentedBody(t, p);  // 2
  for (;;) {                                                    // 3
    p = t.Find(p, TChar('"'), TChar('\''), TChar('/'), TChar('<'), TChar(0));
    const TChar c = t.At(p);
    if (c == TChar(0)) return true;
    if (c == TChar('"') || c == TChar('\'')) {
      // A string literal: up to the same quote with no escape pending. A
      // backslash escapes the character after it (a backslash included);
      // a NUL ends the literal all the same.
      t.Step(p);
      for (;;) {
        p = t.Find(p, c, TChar('\\'), TChar(0));
        if (t.At(p) != TChar('\\')) break;  // the quote, or NUL
        t.Step(p);
        if (t.At(p) == TChar(0)) break;
        t.Step(p);
      }
      t.Step(p);
    } else if (c == TChar('/')) {
      t.Step(p);
      if (t.At(p) == TChar('*')) {
        // A block comment: up to "*/", looked for from two characters on.
        t.Step(p);
        t.Step(p);
        for (;;) {
          p = t.Find(p, TChar('/'), TChar(0));
          if (t.At(p) == TChar(0) || (p >= 1 && t.S[p - 1] == TChar('*'))) break;
          t.Step(p);
        }
      } else if (t.At(p) == TChar('/')) {
        // A line comment: up to the LF.
        p = t.Find(p, TChar('\n'), TChar(0));
      }
      t.Step(p);  // the comment's last character, or the one after a lone "/"
    } else {
      // "<": the end of the body, or an ordinary character.
      if (t.EndTagAt(p, "SCRIPT")) return true;
      t.Step(p);
    }
  }
}

// Reads a style body like ReadScriptBody, except: no blanks are passed before
// the "<!--" test, and the ordinary form knows no literals or comments: it
// ends at "</style" or NUL.
template <class TChar>
bool ReadStyleBody(const TScanText<TChar>& t, size_t& p) noexcept {
  if (t.StartsWith(p, "<!--")) return ReadCommentedBody(t, p);
  for (;;) {
    p = t.Find(p, TChar('<'), TChar(0));
    if (t.At(p) == TChar(0) || t.EndTagAt(p, "STYLE")) return true;
    t.Step(p);
  }
}

// A lenient script or style body from p: up to the first "</name" (`upper`
// in upper case) that ends a tag name, or a NUL, or the end of the text.
template <class TChar>
void ReadRawTextBody(const TScanText<TChar>& t, size_t& p, std::string_view upper) noexcept {
  for (;;) {
    p = t.Find(p, TChar('<'), TChar(0));
    if (t.At(p) == TChar(0) || t.WholeEndTagAt(p, upper)) return;
    t.Step(p);
  }
}

// A lenient script body from p, ended where a browser ends it (the HTML
// standard's script data states): at the first "</script" that ends a tag
// name, except inside a stretch that "<!--" opens and that holds a
// "<script" (a whole tag name): there a "</script" only ends that inner
// script, and the stretch's "-->" returns to plain script data. In words:
//  - plain data: "</script" ends the body; "<!--" opens an escaped stretch;
//  - escaped: "</script" ends the body; two or more "-" and ">" ("-->",
//    also the "-->" of "<!-->") go back to plain data; "<script" makes the
//    stretch double escaped;
//  - double escaped: "-->" goes back to plain data; "</script" back to
//    escaped, where the next "</script" ends the body.
// A NUL or the end of the text ends the body anywhere.
template <class TChar>
void ReadScriptDataBody(const TScanText<TChar>& t, size_t& p) noexcept {
  enum { Plain, Escaped, DoubleEscaped } state = Plain;
  int dashes = 0;  // "-" just passed, in an escaped stretch
  for (;;) {
    if (state == Plain) p = t.Find(p, TChar('<'), TChar(0));
    const TChar c = t.At(p);
    if (c == TChar(0)) return;
    if (c == TChar('<')) {
      const bool endTag = t.WholeEndTagAt(p, "SCRIPT");
      if (endTag && state != DoubleEscaped) return;
      dashes = 0;
      if (endTag) {
        state = Escaped;
        p += 8;  // "</script"
      } else if (state == Plain && t.StartsWith(p, "<!--")) {
        state = Escaped;
        dashes = 2;
        p += 4;
      } else if (state == Escaped && t.WholeStartTagAt(p, "SCRIPT")) {
        state = DoubleEscaped;
        p += 7;  // "<script"
      } else {
        t.Step(p);
      }
      continue;
    }
    if (c == TChar('-')) {
      ++dashes;
    } else {
      if (c == TChar('>') && dashes >= 2) state = Plain;
      dashes = 0;
    }
    t.Step(p);
  }
}

// Reads the body of a script (or style) element from p, as the parse reads
// it: leniently, or by the rules above; false (with p where the text ran
// out) for a commented-out body that does not end.
template <class TChar>
bool ReadBody(const TScanText<TChar>& t, size_t& p, bool script, bool lenient) noexcept {
  if (lenient) {
    if (script)
      ReadScriptDataBody(t, p);
    else
      ReadRawTextBody(t, p, "STYLE");
    return true;
  }
  return script ? ReadScriptBody(t, p) : ReadStyleBody(t, p);
}

// ---- Errors ----

// Raises "LineNum:" + the line of the token's start + "无法找到Tag结束点:" +
// up to 100 characters from `stoppedAt`, where the search for ">" stopped.
[[noreturn]] void RaiseUnterminatedTag(const THtmlDocument& document, size_t tokenStart, size_t stoppedAt);
// Raises the error of a commented-out body that does not end:
// "未完结的" + `Kind` ("Script" or "Style") + "行:%d;列:%d;" with the line
// and column where the text ran out.
[[noreturn]] void RaiseUnterminatedBody(std::u16string_view Kind, int32_t Line, int32_t Col);

// The own text of a document type made from its source text:
// 1. Decode the references.
// 2. Drop a leading "<", then a trailing ">".
// 3. Trim characters up to U+0020 at both ends.
// 4. Drop the first 8 characters ("!DOCTYPE").
// 5. Trim again.
std::u16string DocTypeContent(std::u16string_view source);

// ---- The main loop ----

// Whether a byte ends a tag name (NUL, a blank, "/" or ">").
inline constexpr std::array<bool, 256> kTagNameStop = [] {
  std::array<bool, 256> table{};
  for (unsigned char c : {'\0', '\t', '\n', '\r', ' ', '/', '>'}) table[c] = true;
  return table;
}();

// Tokenizes the source of `Document`, handing each token to `Sink` as soon as
// it is found (offsets and lengths in bytes):
//   Sink.Text(offset, length), Sink.Markup(offset, length, isDocType),
//   Sink.StartTag(offset, length, name, closed), Sink.Body(offset, length, isScript),
//   Sink.EndTag(offset, length, nameBytes, nameSize).
// Raises the parse error on an unterminated tag, comment or declaration and
// on an unterminated commented-out script or style body (unless `Lenient`).
// The main loop, while the position is inside the text:
// 1. A NUL ends tokenizing (a lenient parse's source has none).
// 2. At "<", read a markup token (ReadMarkup). When it does not end: raise,
//    or (lenient) end the text at its "<". A tag's flags and name come from
//    its inside (TagReader.h); a start tag's name is looked up (interned),
//    an end tag's is left to the sink.
// 3. Otherwise read a text run up to the next "<" or NUL.
// 4. A start tag SCRIPT or STYLE that is not self-closed is followed at once
//    by its body token (ReadBody), even an empty one.
template <class TSink>
void TokenizeSource(THtmlDocument& Document, TSink& Sink, bool Lenient) {
  const std::string_view bytes = Document.Bytes();
  const char* const S = bytes.data();
  const size_t N = bytes.size();
  const char* const readable = S + N;
  const TScanText<char> t(S, N);
  TNameTable& names = Document.Names();
  const TSourceKind kind = Document.Kind();
  size_t p = 0;
  while (p < N) {
    const char c = S[p];
    if (c != '<') {
      if (c == '\0') {  // 1
        Document.SetCut(TTextCut::Nul, static_cast<uint32_t>(p));
        return;
      }
      const size_t end = static_cast<size_t>(Base::FindByte(S + p, S + N, '<', '\0') - S);  // 3
      Sink.Text(static_cast<uint32_t>(p), static_cast<uint32_t>(end - p));
      p = end;
      continue;
    }
    const char c1 = p + 1 < N ? S[p + 1] : '\0';  // 2
    size_t gt;
    if (c1 == '!' || c1 == '?') {
      const TMarkupRead read = ReadMarkup(t, p);
      if (!read.Ok) {
        if (Lenient) return Document.SetCut(TTextCut::Unterminated, static_cast<uint32_t>(p));
        RaiseUnterminatedTag(Document, p, read.At);
      }
      Sink.Markup(static_cast<uint32_t>(p), static_cast<uint32_t>(read.At - p),
                  read.Kind == TMarkupKind::DocType);
      p = read.At;
      continue;
    }
    gt = p + 2 <= N ? p + 2 : N;  // the character after "<" is taken unseen
    if (!t.SkipTo(gt, '>')) {
      if (Lenient) return Document.SetCut(TTextCut::Unterminated, static_cast<uint32_t>(p));
      RaiseUnterminatedTag(Document, p, gt);
    }
    // The inside: between "<" and ">", less the end tag's and the self-closed tag's slashes.
    const bool isEndTag = c1 == '/';
    const bool closed = S[gt - 1] == '/';
    const size_t insideBegin = p + 1 + (isEndTag ? 1 : 0);
    const size_t insideEnd = gt - (closed ? 1 : 0) > insideBegin ? gt - (closed ? 1 : 0) : insideBegin;
    // The name: a ReadStr from the inside's first character (after blanks).
    size_t nameBegin = insideBegin;
    while (nameBegin < insideEnd && Base::IsBlank(S[nameBegin])) ++nameBegin;
    size_t nameEnd = nameBegin;
    if (nameBegin < insideEnd) {
      if (S[nameBegin] == '"' || S[nameBegin] == '\'') {
        const char quote = S[nameBegin];
        nameEnd = static_cast<size_t>(Base::FindByte(S + nameBegin + 1, S + insideEnd, quote, '\0') - S);
        ++nameBegin;
      } else {
        nameEnd = nameBegin + 1;  // the first character, whatever it is
        while (nameEnd < insideEnd && !kTagNameStop[static_cast<unsigned char>(S[nameEnd])]) ++nameEnd;
      }
    }
    const uint32_t offset = static_cast<uint32_t>(p);
    const uint32_t length = static_cast<uint32_t>(gt + 1 - p);
    p = gt + 1;
    if (isEndTag) {
      Sink.EndTag(offset, length, S + nameBegin, nameEnd - nameBegin);
      continue;
    }
    const TNameId name = names.Intern(S + nameBegin, nameEnd - nameBegin, readable, kind);
    Sink.StartTag(offset, length, name, closed);
    if (!closed && (name == nmScriptTag || name == nmStyleTag)) {  // 4
      const bool script = name == nmScriptTag;
      const size_t bodyStart = p;
      if (!ReadBody(t, p, script, Lenient)) {
        const TSourcePosition at = Document.PositionOf(static_cast<uint32_t>(p));
        RaiseUnterminatedBody(script ? u"Script" : u"Style", at.Line, at.Col);
      }
      Sink.Body(static_cast<uint32_t>(bodyStart), static_cast<uint32_t>(p - bodyStart), script);
    }
  }
}

// The end of the token of kind `kind` that begins at `offset` of the source
// (a token the tokenizer read before, of a document parsed with `lenient`).
size_t TokenEndAt(std::string_view source, uint32_t kind, size_t offset, bool lenient) noexcept;

// ---- The same pieces on UTF-16 texts, for the token-list interface ----

// Moves `Offset` to the next `C` that is not inside double quotes (the search
// starts outside quotes; apostrophes hide nothing) and answers true; answers
// false, with `Offset` on the NUL or at the end of the text that stopped it.
bool SkipToCharAt(std::u16string_view Source, size_t& Offset, char16_t C) noexcept;
// ReadScriptBody and ReadStyleBody on a UTF-16 text.
bool ReadScriptBody(std::u16string_view Source, size_t& Offset) noexcept;
bool ReadStyleBody(std::u16string_view Source, size_t& Offset) noexcept;

}  // namespace HtmlTree
