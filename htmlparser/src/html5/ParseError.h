#pragma once
// Parse errors of the HTML5 parse, reported as data: which rule the input
// broke and where. The parse recovers from every one of them; they are kept
// only for whoever asks (a validator, a test).

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace HtmlTree::Html5 {

// The tokenizer's kinds carry the standard names of HTML's parse errors; the
// tree builder's are coarser (what kind of token came where it may not).
#define HTML5_PARSE_ERRORS(X)                                                                                \
  X(AbruptClosingOfEmptyComment, "abrupt-closing-of-empty-comment")                                          \
  X(AbruptDoctypePublicIdentifier, "abrupt-doctype-public-identifier")                                       \
  X(AbruptDoctypeSystemIdentifier, "abrupt-doctype-system-identifier")                                       \
  X(AbsenceOfDigitsInNumericCharacterReference, "absence-of-digits-in-numeric-character-reference")          \
  X(CdataInHtmlContent, "cdata-in-html-content")                                                             \
  X(CharacterReferenceOutsideUnicodeRange, "character-reference-outside-unicode-range")                      \
  X(ControlCharacterInInputStream, "control-character-in-input-stream")                                      \
  X(ControlCharacterReference, "control-character-reference")                                                \
  X(DuplicateAttribute, "duplicate-attribute")                                                               \
  X(EndTagWithAttributes, "end-tag-with-attributes")                                                         \
  X(EndTagWithTrailingSolidus, "end-tag-with-trailing-solidus")                                              \
  X(EofBeforeTagName, "eof-before-tag-name")                                                                 \
  X(EofInCdata, "eof-in-cdata")                                                                              \
  X(EofInComment, "eof-in-comment")                                                                          \
  X(EofInDoctype, "eof-in-doctype")                                                                          \
  X(EofInScriptHtmlCommentLikeText, "eof-in-script-html-comment-like-text")                                  \
  X(EofInTag, "eof-in-tag")                                                                                  \
  X(IncorrectlyClosedComment, "incorrectly-closed-comment")                                                  \
  X(IncorrectlyOpenedComment, "incorrectly-opened-comment")                                                  \
  X(InvalidCharacterSequenceAfterDoctypeName, "invalid-character-sequence-after-doctype-name")               \
  X(InvalidFirstCharacterOfTagName, "invalid-first-character-of-tag-name")                                   \
  X(MissingAttributeValue, "missing-attribute-value")                                                        \
  X(MissingDoctypeName, "missing-doctype-name")                                                              \
  X(MissingDoctypePublicIdentifier, "missing-doctype-public-identifier")                                     \
  X(MissingDoctypeSystemIdentifier, "missing-doctype-system-identifier")                                     \
  X(MissingEndTagName, "missing-end-tag-name")                                                               \
  X(MissingQuoteBeforeDoctypePublicIdentifier, "missing-quote-before-doctype-public-identifier")             \
  X(MissingQuoteBeforeDoctypeSystemIdentifier, "missing-quote-before-doctype-system-identifier")             \
  X(MissingSemicolonAfterCharacterReference, "missing-semicolon-after-character-reference")                  \
  X(MissingWhitespaceAfterDoctypePublicKeyword, "missing-whitespace-after-doctype-public-keyword")           \
  X(MissingWhitespaceAfterDoctypeSystemKeyword, "missing-whitespace-after-doctype-system-keyword")           \
  X(MissingWhitespaceBeforeDoctypeName, "missing-whitespace-before-doctype-name")                            \
  X(MissingWhitespaceBetweenAttributes, "missing-whitespace-between-attributes")                             \
  X(MissingWhitespaceBetweenDoctypePublicAndSystemIdentifiers,                                               \
    "missing-whitespace-between-doctype-public-and-system-identifiers")                                      \
  X(NestedComment, "nested-comment")                                                                         \
  X(NoncharacterCharacterReference, "noncharacter-character-reference")                                      \
  X(NoncharacterInInputStream, "noncharacter-in-input-stream")                                               \
  X(NonVoidHtmlElementStartTagWithTrailingSolidus, "non-void-html-element-start-tag-with-trailing-solidus")  \
  X(NullCharacterReference, "null-character-reference")                                                      \
  X(SurrogateCharacterReference, "surrogate-character-reference")                                            \
  X(UnexpectedCharacterAfterDoctypeSystemIdentifier, "unexpected-character-after-doctype-system-identifier") \
  X(UnexpectedCharacterInAttributeName, "unexpected-character-in-attribute-name")                            \
  X(UnexpectedCharacterInUnquotedAttributeValue, "unexpected-character-in-unquoted-attribute-value")         \
  X(UnexpectedEqualsSignBeforeAttributeName, "unexpected-equals-sign-before-attribute-name")                 \
  X(UnexpectedNullCharacter, "unexpected-null-character")                                                    \
  X(UnexpectedQuestionMarkInsteadOfTagName, "unexpected-question-mark-instead-of-tag-name")                  \
  X(UnexpectedSolidusInTag, "unexpected-solidus-in-tag")                                                     \
  X(UnknownNamedCharacterReference, "unknown-named-character-reference")                                     \
  X(UnexpectedDoctype, "unexpected-doctype")                                                                 \
  X(UnexpectedStartTag, "unexpected-start-tag")                                                              \
  X(UnexpectedEndTag, "unexpected-end-tag")                                                                  \
  X(UnexpectedCharacters, "unexpected-characters")                                                           \
  X(UnexpectedEof, "unexpected-eof")                                                                         \
  X(MisnestedTag, "misnested-tag")                                                                           \
  X(QuirksDoctype, "quirks-doctype")

enum class ParseErrorKind : std::uint8_t {
#define HTML5_ERROR_ENUM(kind, name) k##kind,
  HTML5_PARSE_ERRORS(HTML5_ERROR_ENUM)
#undef HTML5_ERROR_ENUM
};

// The error's name as HTML writes it ("eof-in-tag").
std::string_view ParseErrorName(ParseErrorKind kind);

// One error: its kind and the 1-based line and column of the character at
// which it was found (in the text after CR/LF normalisation; a column counts
// bytes of UTF-8).
struct ParseError {
  ParseErrorKind kind;
  std::uint32_t line;
  std::uint32_t column;
};

// Errors as the parse finds them: the kind and the byte offset into the
// normalised text, turned into lines and columns only when asked.
class ParseErrorLog {
 public:
  void Add(ParseErrorKind kind, std::size_t offset) { found_.push_back({kind, offset}); }
  bool Empty() const { return found_.empty(); }
  // The errors with their lines and columns in `text`, in the order of their
  // offsets (one pass over the text).
  std::vector<ParseError> Located(std::string_view text) const;

 private:
  struct Found {
    ParseErrorKind kind;
    std::size_t offset;
  };
  std::vector<Found> found_;
};

}  // namespace HtmlTree::Html5
