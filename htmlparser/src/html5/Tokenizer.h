#pragma once
// The HTML5 tokenizer: the state machine that cuts a normalised text
// (InputStream.h) into tokens, one read at a time. The tree builder sets the
// state where a start tag asks for it (RCDATA for <title>, script data for
// <script>...) and says whether the adjusted current node is foreign, which
// lets a CDATA section through.
//
// Runs of characters come as one token; a token is read whole before the
// next one is cut, so a state set after a start tag applies to the text
// right after it. No heap allocation per token once the buffers have grown.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

#include "ParseError.h"
#include "Token.h"

namespace HtmlTree::Html5 {

enum class TokenizerState : std::uint8_t {
  kData,
  kRcdata,
  kRawtext,
  kScriptData,
  kPlaintext,
  kTagOpen,
  kEndTagOpen,
  kTagName,
  kRcdataLessThanSign,
  kRcdataEndTagOpen,
  kRcdataEndTagName,
  kRawtextLessThanSign,
  kRawtextEndTagOpen,
  kRawtextEndTagName,
  kScriptDataLessThanSign,
  kScriptDataEndTagOpen,
  kScriptDataEndTagName,
  kScriptDataEscapeStart,
  kScriptDataEscapeStartDash,
  kScriptDataEscaped,
  kScriptDataEscapedDash,
  kScriptDataEscapedDashDash,
  kScriptDataEscapedLessThanSign,
  kScriptDataEscapedEndTagOpen,
  kScriptDataEscapedEndTagName,
  kScriptDataDoubleEscapeStart,
  kScriptDataDoubleEscaped,
  kScriptDataDoubleEscapedDash,
  kScriptDataDoubleEscapedDashDash,
  kScriptDataDoubleEscapedLessThanSign,
  kScriptDataDoubleEscapeEnd,
  kBeforeAttributeName,
  kAttributeName,
  kAfterAttributeName,
  kBeforeAttributeValue,
  kAttributeValueDoubleQuoted,
  kAttributeValueSingleQuoted,
  kAttributeValueUnquoted,
  kAfterAttributeValueQuoted,
  kSelfClosingStartTag,
  kBogusComment,
  kMarkupDeclarationOpen,
  kCommentStart,
  kCommentStartDash,
  kComment,
  kCommentLessThanSign,
  kCommentLessThanSignBang,
  kCommentLessThanSignBangDash,
  kCommentLessThanSignBangDashDash,
  kCommentEndDash,
  kCommentEnd,
  kCommentEndBang,
  kDoctype,
  kBeforeDoctypeName,
  kDoctypeName,
  kAfterDoctypeName,
  kAfterDoctypePublicKeyword,
  kBeforeDoctypePublicIdentifier,
  kDoctypePublicIdentifierDoubleQuoted,
  kDoctypePublicIdentifierSingleQuoted,
  kAfterDoctypePublicIdentifier,
  kBetweenDoctypePublicAndSystemIdentifiers,
  kAfterDoctypeSystemKeyword,
  kBeforeDoctypeSystemIdentifier,
  kDoctypeSystemIdentifierDoubleQuoted,
  kDoctypeSystemIdentifierSingleQuoted,
  kAfterDoctypeSystemIdentifier,
  kBogusDoctype,
  kCdataSection,
  kCdataSectionBracket,
  kCdataSectionEnd,
  kEndOfFile,  // every token is out: only end-of-file tokens follow
};

class Tokenizer {
 public:
  // `text` is normalised (NormalizeNewlines) and outlives the tokenizer;
  // errors go to `errors` when it is not null.
  Tokenizer(std::string_view text, ParseErrorLog* errors);

  // The next token; valid until the next call. After the end of the text
  // every call answers an end-of-file token.
  const Token& Next();

  void SetState(TokenizerState state) { state_ = state; }
  // The offset of the next byte to read, where the last token ended.
  std::size_t Offset() const { return std::min(pos_, text_.size()); }
  // The name an end tag must have to end RCDATA, RAWTEXT or script data.
  void SetLastStartTag(std::string_view name) { lastStartTag_.assign(name); }
  // Whether "<![CDATA[" opens a CDATA section (foreign content) or a bogus comment.
  void SetCdataAllowed(bool allowed) { cdataAllowed_ = allowed; }

 private:
  static constexpr int kEof = -1;

  int Peek(std::size_t at) const { return at < text_.size() ? static_cast<unsigned char>(text_[at]) : kEof; }
  int Consume() { return Peek(pos_++); }
  void Reconsume(TokenizerState state) {
    --pos_;
    state_ = state;
  }
  void Error(ParseErrorKind kind);
  void ErrorAt(ParseErrorKind kind, std::size_t offset);

  void Run();
  void RunEndTagName(int c, TokenizerState textState);
  void ConsumeCharacterReference(std::string& out, bool inAttribute);

  void StartTag(TokenKind kind);
  void StartAttribute();
  void FinishAttributeName();
  void StartComment();
  void StartDoctype();
  void EmitCurrent();
  void EmitEof();
  bool IsAppropriateEndTag() const { return token_.name == lastStartTag_; }
  std::string& AttributeName() { return token_.slots[token_.attributeCount - 1].name; }
  std::string& AttributeValue() { return token_.slots[token_.attributeCount - 1].value; }
  void EmitChar(char c) { characters_.data.push_back(c); }
  void EmitText(std::string_view text) { characters_.data.append(text); }

  std::string_view text_;
  std::size_t pos_ = 0;
  ParseErrorLog* errors_;
  TokenizerState state_ = TokenizerState::kData;
  bool cdataAllowed_ = false;
  bool ready_ = false;          // a token is complete: Run stops
  bool tokenPending_ = false;   // token_ is still to be handed out, after characters_
  bool dropAttribute_ = false;  // the last attribute repeats an earlier name
  Token characters_;
  Token token_;
  std::string lastStartTag_;
  std::string temporaryBuffer_;
  std::unordered_set<std::string> manyAttributeNames_;  // for tags with many attributes
};

}  // namespace HtmlTree::Html5
