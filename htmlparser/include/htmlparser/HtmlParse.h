#pragma once
// The parse entries: a whole HTML text into a counted node tree.

#include <concepts>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "HtmlElement.h"
#include "NodeView.h"

namespace HtmlTree {

// How a parse reads its text. The default is the parser's own rules; every
// caller that passes no options gets them.
struct TParseOptions {
  // Lenient: a browser's rules where the parser's own rules lose links, for
  // crawled pages that are cut off or whose scripts hold stray quotes:
  // 1. A script body ends where a browser ends it: at the first "</script"
  //    (ASCII case ignored) that a blank, a form feed, "/" or ">" follows,
  //    wherever it stands: quotes and comments of the script hide nothing,
  //    and a body beginning "<!--" cannot be left unterminated. The one
  //    exception is a "<!--" stretch that writes a script of its own: after
  //    a "<script" (a whole tag name) inside it, the next "</script" ends
  //    only that inner script, and the stretch's "-->" ends the stretch (the
  //    HTML standard's double-escaped script data). Without a closing
  //    "</script" the body runs to the end of the text (or to a NUL), as
  //    without the option. ("</scripts>" does not end it, nor does
  //    "</script" at the very end of the text.)
  // 2. A style body likewise ends at the first "</style" that such a
  //    character follows; "<!--" at its start means nothing either.
  // 3. A tag, comment, CDATA section, processing instruction or declaration
  //    (the document type included) whose closing ">" is never found ends the
  //    text at its "<": it makes no node, and nothing after it is read. A cut
  //    page thus gives every node, and every link, that lies wholly before
  //    the cut. The cut piece is dropped rather than kept as text: as markup
  //    it holds no finished link, and as text it would add its raw markup to
  //    the plain text (a link's text) of the elements around it, which a
  //    browser does not show either.
  // 4. A U+0000, where the text ends without the option (but inside a
  //    script's literal, which passes over it), is read as U+FFFD, as a
  //    browser reads it in attribute values, comments and script bodies (in
  //    text a browser drops it; here it stays as U+FFFD), so the rest of the
  //    page is read.
  // 5. Everything else is read as without the option, and every node that
  //    both readings make is made alike: the same name, attributes, texts,
  //    line and column. On a text that parses without the option, the two
  //    trees differ only from the first U+0000 (4) or the first script or
  //    style body that (1, 2) end elsewhere: one where the rules without the
  //    option passed over an end tag hidden by a literal, a comment, a "/" or
  //    a leading "<!--", or stopped at "</scripts" or after a "-->".
  // So a lenient parse raises no parse error; only a text too long to parse
  // ("源文本过长") is still refused. Elements whose content a browser reads as
  // plain text (textarea, title, noscript ...) are read as markup as without
  // the option.
  bool Lenient = false;
  // Html5: the HTML standard's parse (its tokenizer and tree construction,
  // as browsers build the tree; Lenient is then of no effect): a <p> closed
  // by a <div>, tables given their <tbody>, foreign content (SVG, MathML)
  // with its names, a template's contents as its children, every text
  // decoded as a browser decodes it. Nodes are not made from source: they
  // have no line and column, and their source text is their markup. Markup
  // is written by the standard's serialisation.
  bool Html5 = false;
  // With Html5: whether scripts would run, so a <noscript>'s content is raw
  // text instead of markup.
  bool Scripting = false;
};

// The namespace of an element of an HTML5 parse; Html for every node of a
// parse by the parser's own rules (and for nodes that are no elements).
enum class TNamespace : uint8_t { Html, Svg, MathMl };
TNamespace NamespaceOf(const TNodeView& node) noexcept;

// The mode an HTML5 parse chose from the document type; NoQuirks for a parse
// by the parser's own rules.
enum class TQuirksMode : uint8_t { NoQuirks, LimitedQuirks, Quirks };
TQuirksMode QuirksModeOf(IHtmlElement& document);

// One parse error an HTML5 parse recovered from: its kind as the standard
// names it ("eof-in-tag"; the tree builder's own in the same style) and
// where it was found, the line and column counted in the text the parse
// read (line breaks normalised).
struct THtml5ParseError {
  std::string_view Kind;  // static
  TSourcePosition At;
};
// The parse errors of the HTML5 parse that made `document` (the text is read
// again to find them); none for a parse by the parser's own rules.
std::vector<THtml5ParseError> Html5ParseErrors(IHtmlElement& document);

// Where a parse read the text of `document` (the "#DOCUMENT" node a parse
// answered) only up to a place before its end, and why.
struct TTextCut {
  enum TReason {
    Nul,           // a U+0000 ends the text (a parse without Lenient)
    Unterminated,  // a lenient parse dropped a piece whose ">" is never found (rule 3 above), and the rest
  } Reason;
  TSourcePosition At;  // the line and column of the U+0000, or of the dropped piece's "<"
  size_t Offset;       // its offset in the text's UTF-8 bytes
  bool operator==(const TTextCut&) const = default;
};
// None when the parse read the text to its end.
std::optional<TTextCut> TextCut(IHtmlElement& document);

// Parses a whole HTML text and answers its "#DOCUMENT" node (the caller's
// reference is the only one). The document holds one copy of the source (as
// UTF-8: SourceText.h); the texts a caller asks for are decoded from it.
// Raises the parse error (Exception) when the text cannot be tokenized.
Ref<IHtmlElement> ParseHtml(std::u16string_view source, const TParseOptions& options = {});

// The same parse of a text handed over by the caller (released once the
// document holds its own encoding of it).
Ref<IHtmlElement> ParseOwnedHtml(std::u16string&& source, const TParseOptions& options = {});

// A temporary std::u16string is handed over rather than copied. (A template,
// so that literals and other texts still go to the std::u16string_view form
// without ambiguity.)
template <std::same_as<std::u16string> S>
Ref<IHtmlElement> ParseHtml(S&& source, const TParseOptions& options = {}) {
  return ParseOwnedHtml(std::move(source), options);
}

// The same parse of UTF-8 bytes: the document keeps a copy of the bytes and
// reads them in place; every text it hands out is decoded as Utf8ToUtf16
// decodes the whole.
Ref<IHtmlElement> ParseHtmlUtf8(std::string_view bytes, const TParseOptions& options = {});

// The same parse of bytes handed over by the caller: the document keeps
// `bytes` themselves instead of a copy, and reads them from `start` on (a
// page that follows a message's headers in the same buffer).
Ref<IHtmlElement> ParseOwnedHtmlUtf8(std::string&& bytes, size_t start, const TParseOptions& options = {});
inline Ref<IHtmlElement> ParseOwnedHtmlUtf8(std::string&& bytes, const TParseOptions& options = {}) {
  return ParseOwnedHtmlUtf8(std::move(bytes), 0, options);
}

// A temporary std::string is handed over rather than copied.
template <std::same_as<std::string> S>
Ref<IHtmlElement> ParseHtmlUtf8(S&& bytes, const TParseOptions& options = {}) {
  return ParseOwnedHtmlUtf8(std::move(bytes), options);
}

}  // namespace HtmlTree
