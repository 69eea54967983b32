/*
 * Splits the normalised text into tokens with a state machine that follows the tokenizer states of
 * the HTML standard. Next runs the machine until a token is complete: text gathers in characters_,
 * while tags, comments, DOCTYPEs and the end of input share token_. When text stands before a
 * finished token, the text is handed out first and the token waits for the next call. Both buffers
 * are reused, so a token must be used before the next read. Parse errors go to an optional log and
 * do not stop the machine.
 */
#include "Tokenizer.h"

#include <algorithm>

#include "CharacterReferences.h"
#include "CodePoints.h"

namespace HtmlTree::Html5 {

namespace {

using S = TokenizerState;
using E = ParseErrorKind;

// Bytes that end a run of plain text in the data state.
constexpr bool EndsDataRun(unsigned char c) { return c == '<' || c == '&' || c == '\0'; }

// Bytes that a tag or attribute name takes as they come (lower-cased):
// everything but blanks, "/", ">" and U+0000.
constexpr bool IsPlainNameByte(unsigned char c) {
  return !IsHtmlSpace(c) && c != '/' && c != '>' && c != '\0';
}

// Whether text at `at` begins with `word` (lower case) in any ASCII case.
bool StartsWithIgnoringCase(std::string_view text, std::size_t at, std::string_view word) {
  // The min keeps the subtraction from wrapping when `at` lies past the end of the text.
  if (text.size() - std::min(at, text.size()) < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (ToAsciiLower(static_cast<unsigned char>(text[at + i])) != word[i]) return false;
  }
  return true;
}

// The mask finds the last two code points of each plane: 0x1FFFE and 0x1FFFF both leave 0xFFFE.
bool IsNoncharacter(std::uint32_t c) { return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE; }
bool IsControl(std::uint32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

// Above this many attributes, repeated names are found by a hash set.
constexpr std::size_t kLinearAttributeSearch = 16;

}  // namespace

Tokenizer::Tokenizer(std::string_view text, ParseErrorLog* errors) : text_(text), errors_(errors) {
  // The kind is set once here; Next clears only the data of this token.
  characters_.kind = TokenKind::kCharacters;
}

// Reports at the character just consumed, which lies one before pos_. At pos_ 0 there is none, and
// the test keeps the subtraction from wrapping.
void Tokenizer::Error(ParseErrorKind kind) { ErrorAt(kind, pos_ == 0 ? 0 : pos_ - 1); }

void Tokenizer::ErrorAt(ParseErrorKind kind, std::size_t offset) {
  // An offset past the text is cut to its length, so errors found at the end of input still point
  // at a valid place.
  if (errors_ != nullptr) errors_->Add(kind, std::min(offset, text_.size()));
}

// For "ab<p>" the first call returns the characters "ab" and holds back the finished p tag; the
// second call returns that tag without running the machine.
const Token& Tokenizer::Next() {
  if (tokenPending_) {
    tokenPending_ = false;
    return token_;
  }
  // Both resets must come before Run: old text would otherwise be returned again, and the loop in
  // Run ends at once while ready_ is true.
  characters_.data.clear();
  ready_ = false;
  Run();
  if (!characters_.data.empty()) {
    tokenPending_ = true;
    return characters_;
  }
  return token_;
}

// Prepares token_ for a new tag. The attribute count drops to 0 but the slots stay, so their
// strings can be refilled. The tag number is left alone until EmitCurrent, when the name is
// complete.
void Tokenizer::StartTag(TokenKind kind) {
  token_.kind = kind;
  token_.name.clear();
  token_.selfClosing = false;
  token_.attributeCount = 0;
  dropAttribute_ = false;
}

void Tokenizer::StartAttribute() {
  // A repeated attribute is removed only now, because its value still had to be read into some
  // slot. Lowering the count lets the new attribute take over that slot.
  if (dropAttribute_) {
    --token_.attributeCount;
    dropAttribute_ = false;
  }
  // A slot is added only when all existing ones are in use; otherwise one left from an earlier tag
  // is cleared and used again.
  if (token_.attributeCount == token_.slots.size()) token_.slots.emplace_back();
  TokenAttribute& slot = token_.slots[token_.attributeCount++];
  slot.name.clear();
  slot.value.clear();
}

// Compares the newest attribute's name with those before it. It must run once the name is complete
// and before another attribute starts, as it looks at the last slot in use.
void Tokenizer::FinishAttributeName() {
  // A name the tag already has: the attribute is read and then dropped.
  const std::size_t count = token_.attributeCount;
  const std::string& name = token_.slots[count - 1].name;
  bool repeated = false;
  if (count <= kLinearAttributeSearch) {
    for (std::size_t i = 0; i + 1 < count; ++i) {
      if (token_.slots[i].name == name) repeated = true;
    }
  } else {
    // The set is filled when a 17th name arrives, from the 16 before it; after that one insert
    // both tests and records a name. If the 17th is a repeat and gets dropped, the next name is
    // the 17th again and the set is simply refilled.
    if (count == kLinearAttributeSearch + 1) {
      manyAttributeNames_.clear();
      for (std::size_t i = 0; i + 1 < count; ++i) manyAttributeNames_.insert(token_.slots[i].name);
    }
    repeated = !manyAttributeNames_.insert(name).second;
  }
  if (repeated) {
    Error(E::kDuplicateAttribute);
    dropAttribute_ = true;
  }
}

void Tokenizer::StartComment() {
  token_.kind = TokenKind::kComment;
  // token_ may have held a tag before, so its number has to be reset for a comment.
  token_.tag = Tag::kOther;
  token_.data.clear();
}

void Tokenizer::StartDoctype() {
  token_.kind = TokenKind::kDoctype;
  token_.tag = Tag::kOther;
  token_.name.clear();
  token_.publicId.clear();
  token_.systemId.clear();
  // The flags tell a missing identifier from an empty one: PUBLIC "" sets hasPublicId and leaves
  // publicId empty.
  token_.hasName = token_.hasPublicId = token_.hasSystemId = token_.forceQuirks = false;
}

// Completes token_ and ends the loop in Run. For tags the number is looked up here, since only now
// is the whole name known.
void Tokenizer::EmitCurrent() {
  if (token_.kind == TokenKind::kStartTag || token_.kind == TokenKind::kEndTag) {
    token_.tag = TagOf(token_.name);
    // When the repeated attribute was the tag's last, no StartAttribute follows to remove it, so
    // it is dropped here.
    if (dropAttribute_) {
      --token_.attributeCount;
      dropAttribute_ = false;
    }
    if (token_.kind == TokenKind::kStartTag) {
      // Kept for text such as a script's or a title's, which only an end tag of this name can
      // close.
      lastStartTag_ = token_.name;
    } else {
      if (token_.attributeCount > 0) Error(E::kEndTagWithAttributes);
      if (token_.selfClosing) Error(E::kEndTagWithTrailingSolidus);
    }
  }
  ready_ = true;
}

// Turns token_ into the end token, so a tag cut off by the end of input is lost. The state stays
// at kEndOfFile, and later calls give the end token again.
void Tokenizer::EmitEof() {
  token_.kind = TokenKind::kEof;
  token_.tag = Tag::kOther;
  state_ = S::kEndOfFile;
  ready_ = true;
}

// Appends to `out` either the characters the reference stands for or, when it is no reference, the
// "&" as text. pos_ moves past just the part that was used up.
void Tokenizer::ConsumeCharacterReference(std::string& out, bool inAttribute) {
  // pos_ is just past the "&".
  const int first = Peek(pos_);
  if (IsAsciiAlphanumeric(first)) {
    const NamedReferenceMatch match = MatchNamedReference(text_.substr(pos_));
    if (match.reference != nullptr) {
      const bool semicolon = match.reference->name.back() == ';';
      const int after = Peek(pos_ + match.length);
      if (inAttribute && !semicolon && (after == '=' || IsAsciiAlphanumeric(after))) {
        // In an attribute, "&amp=" and "&ampx" stay as written.
        out.push_back('&');
        out.append(text_.substr(pos_, match.length));
        pos_ += match.length;
        return;
      }
      pos_ += match.length;
      if (!semicolon) Error(E::kMissingSemicolonAfterCharacterReference);
      AppendCodePoint(out, match.reference->first);
      // Some names stand for two code points; a zero here means there is no second one.
      if (match.reference->second != 0) AppendCodePoint(out, match.reference->second);
      return;
    }
    // No name matches: the "&" and the letters stay text; a ";" right after
    // the letters marks an unknown name.
    out.push_back('&');
    // `end` only looks ahead. pos_ stays after the "&", so the letters are read again as ordinary
    // text by the state that called.
    std::size_t end = pos_;
    while (IsAsciiAlphanumeric(Peek(end))) ++end;
    if (Peek(end) == ';') ErrorAt(E::kUnknownNamedCharacterReference, end);
    return;
  }
  if (first != '#') {
    out.push_back('&');
    return;
  }
  // Points at the "&", so that a failed reference can be copied back whole: for "&#xg" the text
  // "&#x" goes out here and the "g" is read next.
  const std::size_t start = pos_ - 1;
  ++pos_;
  const bool hex = Peek(pos_) == 'x' || Peek(pos_) == 'X';
  if (hex) ++pos_;
  if (hex ? !IsAsciiHexDigit(Peek(pos_)) : !IsAsciiDigit(Peek(pos_))) {
    ErrorAt(E::kAbsenceOfDigitsInNumericCharacterReference, pos_);
    out.append(text_.substr(start, pos_ - start));
    return;
  }
  std::uint32_t value = 0;
  for (;;) {
    const int c = Peek(pos_);
    std::uint32_t digit;
    if (IsAsciiDigit(c)) {
      digit = c - '0';
    } else if (hex && IsAsciiHexDigit(c)) {
      // Setting bit 0x20 folds the letter to lower case: "F" becomes "f", and 'f' - 'a' + 10 is
      // 15.
      digit = (c | 0x20) - 'a' + 10;
    } else {
      break;
    }
    // The value sticks at 0x110000, one above the last code point. A long run of digits therefore
    // cannot overflow: even 0x110000 * 16 + 15 fits in 32 bits.
    value = std::min<std::uint32_t>(value * (hex ? 16 : 10) + digit, 0x110000);
    ++pos_;
  }
  if (Peek(pos_) == ';') {
    ++pos_;
  } else {
    // The missing ";" is only reported; the digits read so far still count as the reference.
    ErrorAt(E::kMissingSemicolonAfterCharacterReference, pos_);
  }
  // These tests only report. What a bad value turns into is left to NumericReferenceCodePoint,
  // which receives it unchanged. 0x0D is tested by itself, so it is reported whatever the blank
  // test says of it.
  if (value == 0) {
    Error(E::kNullCharacterReference);
  } else if (value > 0x10FFFF) {
    Error(E::kCharacterReferenceOutsideUnicodeRange);
  } else if (value >= 0xD800 && value <= 0xDFFF) {
    Error(E::kSurrogateCharacterReference);
  } else if (IsNoncharacter(value)) {
    Error(E::kNoncharacterCharacterReference);
  } else if (value == 0x0D || (IsControl(value) && !IsHtmlSpace(static_cast<int>(value)))) {
    Error(E::kControlCharacterReference);
  }
  AppendCodePoint(out, NumericReferenceCodePoint(value));
}

// The end tag name states of RCDATA, RAWTEXT and script data (escaped or
// not): an end tag of the last start tag's name ends the text; anything else
// is text, back in `textState`.
void Tokenizer::RunEndTagName(int c, TokenizerState textState) {
  // The name is compared only once a blank, "/" or ">" ends it. In a title, "</b>" fails at the
  // ">": "</b" goes out as text and the ">" is read again in `textState`.
  if (IsHtmlSpace(c) && IsAppropriateEndTag()) {
    state_ = S::kBeforeAttributeName;
  } else if (c == '/' && IsAppropriateEndTag()) {
    state_ = S::kSelfClosingStartTag;
  } else if (c == '>' && IsAppropriateEndTag()) {
    state_ = S::kData;
    EmitCurrent();
  } else if (IsAsciiAlpha(c)) {
    token_.name.push_back(ToAsciiLower(c));
    // The buffer keeps the letters as written, in case they turn out to be text, while token_.name
    // holds them folded for the comparison.
    temporaryBuffer_.push_back(static_cast<char>(c));
  } else {
    EmitText("</");
    EmitText(temporaryBuffer_);
    Reconsume(textState);
  }
}

// Each turn of the loop handles one state and leaves the next one in state_. Gathering text does
// not end the loop; only EmitCurrent and EmitEof do, by setting ready_.
void Tokenizer::Run() {
  while (!ready_) {
    switch (state_) {
      case S::kData: {
        // A run of ordinary bytes is copied in one piece. It stops at "<", "&", U+0000 or the end
        // of the text, so the character consumed after it is one of these.
        const std::size_t start = pos_;
        while (pos_ < text_.size() && !EndsDataRun(static_cast<unsigned char>(text_[pos_]))) ++pos_;
        EmitText(text_.substr(start, pos_ - start));
        const int c = Consume();
        if (c == '&') {
          ConsumeCharacterReference(characters_.data, false);
        } else if (c == '<') {
          state_ = S::kTagOpen;
        } else if (c == '\0') {
          Error(E::kUnexpectedNullCharacter);
          // Here U+0000 is passed on as it is, unlike in the RCDATA, raw text and script states,
          // which put the replacement character in its place.
          EmitChar('\0');
        } else {
          EmitEof();
        }
        break;
      }
      case S::kRcdata: {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && !EndsDataRun(static_cast<unsigned char>(text_[pos_]))) ++pos_;
        EmitText(text_.substr(start, pos_ - start));
        const int c = Consume();
        if (c == '&') {
          ConsumeCharacterReference(characters_.data, false);
        } else if (c == '<') {
          // Unlike in the data state, the "<" can only begin an end tag here; start tags and
          // comments stay text.
          state_ = S::kRcdataLessThanSign;
        } else if (c == '\0') {
          Error(E::kUnexpectedNullCharacter);
          AppendReplacementCharacter(characters_.data);
        } else if (c == kEof) {
          EmitEof();
        } else {
          EmitChar(static_cast<char>(c));
        }
        break;
      }
      case S::kRawtext:
      case S::kScriptData:
      case S::kPlaintext: {
        // In plaintext "<" has no meaning, so both tests of the loop look for U+0000. The cases
        // below lead out of that state only at the end of input.
        const char stop = state_ == S::kPlaintext ? '\0' : '<';
        const std::size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] != stop && text_[pos_] != '\0') ++pos_;
        EmitText(text_.substr(start, pos_ - start));
        const int c = Consume();
        if (c == '<' && state_ != S::kPlaintext) {
          state_ = state_ == S::kRawtext ? S::kRawtextLessThanSign : S::kScriptDataLessThanSign;
        } else if (c == '\0') {
          Error(E::kUnexpectedNullCharacter);
          AppendReplacementCharacter(characters_.data);
        } else if (c == kEof) {
          EmitEof();
        } else {
          EmitChar(static_cast<char>(c));
        }
        break;
      }
      case S::kTagOpen: {
        // The "<" has been consumed but not written, so a branch that finds no markup has to add
        // it to the text itself.
        const int c = Consume();
        if (c == '!') {
          state_ = S::kMarkupDeclarationOpen;
        } else if (c == '/') {
          state_ = S::kEndTagOpen;
        } else if (IsAsciiAlpha(c)) {
          StartTag(TokenKind::kStartTag);
          // The letter is read again, so that the tag name state folds and stores it like the
          // others.
          Reconsume(S::kTagName);
        } else if (c == '?') {
          Error(E::kUnexpectedQuestionMarkInsteadOfTagName);
          StartComment();
          Reconsume(S::kBogusComment);
        } else if (c == kEof) {
          Error(E::kEofBeforeTagName);
          EmitChar('<');
          EmitEof();
        } else {
          Error(E::kInvalidFirstCharacterOfTagName);
          // In "1 < 2" the blank after "<" leads here: the "<" becomes text and the blank is read
          // again as data.
          EmitChar('<');
          Reconsume(S::kData);
        }
        break;
      }
      case S::kEndTagOpen: {
        const int c = Consume();
        if (IsAsciiAlpha(c)) {
          StartTag(TokenKind::kEndTag);
          Reconsume(S::kTagName);
        } else if (c == '>') {
          // "</>" leaves nothing behind, neither a token nor text.
          Error(E::kMissingEndTagName);
          state_ = S::kData;
        } else if (c == kEof) {
          Error(E::kEofBeforeTagName);
          EmitText("</");
          EmitEof();
        } else {
          Error(E::kInvalidFirstCharacterOfTagName);
          // "</ p>" becomes a comment holding " p".
          StartComment();
          Reconsume(S::kBogusComment);
        }
        break;
      }
      case S::kTagName: {
        while (pos_ < text_.size() && IsPlainNameByte(static_cast<unsigned char>(text_[pos_]))) {
          token_.name.push_back(ToAsciiLower(static_cast<unsigned char>(text_[pos_++])));
        }
        const int c = Consume();
        if (IsHtmlSpace(c)) {
          state_ = S::kBeforeAttributeName;
        } else if (c == '/') {
          state_ = S::kSelfClosingStartTag;
        } else if (c == '>') {
          state_ = S::kData;
          EmitCurrent();
        } else if (c == '\0') {
          Error(E::kUnexpectedNullCharacter);
          // A U+0000 becomes part of the name as the replacement character; the state does not
          // change and the name goes on.
          AppendReplacementCharacter(token_.name);
        } else if (c == kEof) {
          Error(E::kEofInTag);
          EmitEof();
        } else {
          token_.name.push_back(ToAsciiLower(c));
        }
        break;
      }
      case S::kRcdataLessThanSign:
      case S::kRawtextLessThanSign: {
        const bool rcdata = state_ == S::kRcdataLessThanSign;
        const int c = Consume();
        if (c == '/') {
          // The buffer must start empty, or letters of an earlier failed end tag would be written
          // into the text a second time.
          temporaryBuffer_.clear();
          state_ = rcdata ? S::kRcdataEndTagOpen : S::kRawtextEndTagOpen;
        } else {
          EmitChar('<');
          Reconsume(rcdata ? S::kRcdata : S::kRawtext);
        }
        break;
      }
      case S::kRcdataEndTagOpen:
      case S::kRawtextEndTagOpen:
      case S::kScriptDataEndTagOpen:
      case S::kScriptDataEscapedEndTagOpen: {
        const TokenizerState open = state_;
        const int c = Consume();
        if (IsAsciiAlpha(c)) {
          StartTag(TokenKind::kEndTag);
          Reconsume(open == S::kRcdataEndTagOpen       ? S::kRcdataEndTagName
                    : open == S::kRawtextEndTagOpen    ? S::kRawtextEndTagName
                    : open == S::kScriptDataEndTagOpen ? S::kScriptDataEndTagName
                                                       : S::kScriptDataEscapedEndTagName);
        } else {
          // Without a letter after it, "</" is plain text, and the character itself is read again
          // in the text state it came from.
          EmitText("</");
          Reconsume(open == S::kRcdataEndTagOpen       ? S::kRcdata
                    : open == S::kRawtextEndTagOpen    ? S::kRawtext
                    : open == S::kScriptDataEndTagOpen ? S::kScriptData
                                                       : S::kScriptDataEscaped);
        }
        break;
      }
      case S::kRcdataEndTagName:
        RunEndTagName(Consume(), S::kRcdata);
        break;
      case S::kRawtextEndTagName:
        RunEndTagName(Consume(), S::kRawtext);
        break;
      case S::kScriptDataEndTagName:
        RunEndTagName(Consume(), S::kScriptData);
        break;
      case S::kScriptDataEscapedEndTagName:
        RunEndTagName(Consume(), S::kScriptDataEscaped);
        break;
      case S::kScriptDataLessThanSign: {
        const int c = Consume();
        if (c == '/') {
          temporaryBuffer_.clear();
          state_ = S::kScriptDataEndTagOpen;
        } else if (c == '!') {
          state_ = S::kScriptDataEscapeStart;
          // The "<!" of a script's "<!--" is text like the rest. The escape states only keep track
          // of which "</script>" ends the element.
          EmitText("<!");
        } else {
          EmitChar('<');
          Reconsume(S::kScriptData);
        }
        break;
      }
      case S::kScriptDataEscapeStart:
      case S::kScriptDataEscapeStartDash: {
        const int c = Consume();
        if (c == '-') {
          // Two dashes are needed to enter the escaped part. The second leads to the state for two
          // dashes seen, so the ">" of "<!-->" closes that part at once.
          state_ = state_ == S::kScriptDataEscapeStart ? S::kScriptDataEscapeStartDash
                                                       : S::kScriptDataEscapedDashDash;
          EmitChar('-');
        } else {
          Reconsume(S::kScriptData);
        }
        break;
      }
      case S::kScriptDataEscaped:
      case S::kScriptDataEscapedDash:
      case S::kScriptDataEscapedDashDash: {
        // The three states differ in how many dashes came just before: none, one, or two and more.
        // Only after two does ">" return to plain script text; any other character starts the
        // count again.
        const TokenizerState now = state_;
        const int c = Consume();
        if (c == '-') {
          state_ = now == S::kScriptDataEscaped ? S::kScriptDataEscapedDash : S::kScriptDataEscapedDashDash;
          EmitChar('-');
        } else if (c == '<') {
          // The "<" is held back, because it may begin the end tag that closes the script.
          state_ = S::kScriptDataEscapedLessThanSign;
        } else if (c == '>' && now == S::kScriptDataEscapedDashDash) {
          state_ = S::kScriptData;
          EmitChar('>');
        } else if (c == '\0') {
          Error(E::kUnexpectedNullCharacter);
          state_ = S::kScriptDataEscaped;
          AppendReplacementCharacter(characters_.data);
        } else if (c == kEof) {
          Error(E::kEofInScriptHtmlCommentLikeText);
          EmitEof();
        } else {
          state_ = S::kScriptDataEscaped;
          EmitChar(static_cast<char>(c));
        }
        break;
      }
      case S::kScriptDataEscapedLessThanSign: {
        const int c = Consume();
        if (c == '/') {
          temporaryBuffer_.clear();
          state_ = S::kScriptDataEscapedEndTagOpen;
        } else if (IsAsciiAlpha(c)) {
          // A letter may begin a nested "<script". The buffer collects the name from here on and
          // must not hold older letters.
          temporaryBuffer_.clear();
          EmitChar('<');
          Reconsume(S::kScriptDataDoubleEscapeStart);
        } else {
          EmitChar('<');
          Reconsume(S::kScriptDataEscaped);
        }
        break;
      }
      case S::kScriptDataDoubleEscapeStart:
      case S::kScriptDataDoubleEscapeEnd: {
        // The same steps read "<script", which opens the double-escaped part, and "</script",
        // which closes it. In "<!--<script></script>-->" the inner end tag only leads back to the
        // escaped state and does not end the element.
        const bool start = state_ == S::kScriptDataDoubleEscapeStart;
        const int c = Consume();
        if (IsHtmlSpace(c) || c == '/' || c == '>') {
          const bool script = temporaryBuffer_ == "script";
          if (start) {
            state_ = script ? S::kScriptDataDoubleEscaped : S::kScriptDataEscaped;
          } else {
            state_ = script ? S::kScriptDataEscaped : S::kScriptDataDoubleEscaped;
          }
          EmitChar(static_cast<char>(c));
        } else if (IsAsciiAlpha(c)) {
          // The folded letter serves the comparison with "script"; the text keeps the letter as
          // written.
          temporaryBuffer_.push_back(ToAsciiLower(c));
          EmitChar(static_cast<char>(c));
        } else {
          Reconsume(start ? S::kScriptDataEscaped : S::kScriptDataDoubleEscaped);
        }
        break;
      }
      case S::kScriptDataDoubleEscaped:
      case S::kScriptDataDoubleEscapedDash:
      case S::kScriptDataDoubleEscapedDashDash: {
        const TokenizerState now = state_;
        const int c = Consume();
        if (c == '-') {
          state_ = now == S::kScriptDataDoubleEscaped ? S::kScriptDataDoubleEscapedDash
                                                      : S::kScriptDataDoubleEscapedDashDash;
          EmitChar('-');
        } else if (c == '<') {
          state_ = S::kScriptDataDoubleEscapedLessThanSign;
          // Written at once, unlike in the escaped states: no end tag can start here, so the "<"
          // is text whatever follows.
          EmitChar('<');
        } else if (c == '>' && now == S::kScriptDataDoubleEscapedDashDash) {
          state_ = S::kScriptData;
          EmitChar('>');
        } else if (c == '\0') {
          Error(E::kUnexpectedNullCharacter);
          state_ = S::kScriptDataDoubleEscaped;
          AppendReplacementCharacter(characters_.data);
        } else if (c == kEof) {
          Error(E::kEofInScriptHtmlCommentLikeText);
          EmitEof();
        } else {
          state_ = S::kScriptDataDoubleEscaped;
          EmitChar(static_cast<char>(c));
        }
        break;
      }
      case S::kScriptDataDoubleEscapedLessThanSign: {
        const int c = Consume();
        if (c == '/') {
          temporaryBuffer_.clear();
          state_ = S::kScriptDataDoubleEscapeEnd;
          EmitChar('/');
        } else {
          // The "<" is already in the text, so only the new character is read again.
          Reconsume(S::kScriptDataDoubleEscaped);
        }
        break;
      }
      case S::kBeforeAttributeName: {
        const int c = Consume();
        if (IsHtmlSpace(c)) {
        } else if (c == '/' || c == '>' || c == kEof) {
          // The characters that can end a tag are handled in one place, the state after a name.
          // The end of input takes this way too.
          Reconsume(S::kAfterAttributeName);
        } else if (c == '=') {
          Error(E::kUnexpectedEqualsSignBeforeAttributeName);
          StartAttribute();
          // A leading "=" becomes the first character of a name: "<a =b>" has one attribute named
          // "=b", with an empty value.
          AttributeName().push_back('=');
          state_ = S::kAttributeName;
        } else {
          StartAttribute();
          Reconsume(S::kAttributeName);
        }
        break;
      }
      case S::kAttributeName: {
        std::string& name = AttributeName();
        // Quotes and "<" also stop the run although they belong to the name, so that they can be
        // reported below before they are added.
        while (pos_ < text_.size() && IsPlainNameByte(static_cast<unsigned char>(text_[pos_])) &&
               text_[pos_] != '=' && text_[pos_] != '"' && text_[pos_] != '\'' && text_[pos_] != '<') {
          name.push_back(ToAsciiLower(static_cast<unsigned char>(text_[pos_++])));
        }
        const int c = Consume();
        if (IsHtmlSpace(c) || c == '/' || c == '>' || c == kEof) {
          // The check for a repeated name comes before the change of state, since the value that
          // may follow must still go into this slot.
          FinishAttributeName();
          Reconsume(S::kAfterAttributeName);
        } else if (c == '=') {
          FinishAttributeName();
          state_ = S::kBeforeAttributeValue;
        } else if (c == '\0') {
          Error(E::kUnexpectedNullCharacter);
          AppendReplacementCharacter(AttributeName());
        } else {
          if (c == '"' || c == '\'' || c == '<') Error(E::kUnexpectedCharacterInAttributeName);
          AttributeName().push_back(ToAsciiLower(c));
        }
        break;
      }
      case S::kAfterAttributeName: {
        const int c = Consume();
        if (IsHtmlSpace(c)) {
        } else if (c == '/') {
          state_ = S::kSelfClosingStartTag;
        } else if (c == '=') {
          // Reached when blanks stand before the "=", as in "a = b". The name is already finished
          // and the value goes to the same slot.
          state_ = S::kBeforeAttributeValue;
        } else if (c == '>') {
          state_ = S::kData;
          EmitCurrent();
        } else if (c == kEof) {
          Error(E::kEofInTag);
          EmitEof();
        } else {
          // The attribute before this one got no "=" and keeps an empty value, as "disabled" does
          // in "<input disabled value=x>".
          StartAttribute();
          Reconsume(S::kAttributeName);
        }
        break;
      }
      case S::kBeforeAttributeValue: {
        const int c = Consume();
        if (IsHtmlSpace(c)) {
        } else if (c == '"') {
          state_ = S::kAttributeValueDoubleQuoted;
        } else if (c == '\'') {
          state_ = S::kAttributeValueSingleQuoted;
        } else if (c == '>') {
          // "<a b=>" is reported, yet the tag is emitted with b set to an empty value.
          Error(E::kMissingAttributeValue);
          state_ = S::kData;
          EmitCurrent();
        } else {
          // The end of input also goes this way and is reported in the unquoted state.
          Reconsume(S::kAttributeValueUnquoted);
        }
        break;
      }
      case S::kAttributeValueDoubleQuoted:
      case S::kAttributeValueSingleQuoted: {
        const char quote = state_ == S::kAttributeValueDoubleQuoted ? '"' : '\'';
        std::string& value = AttributeValue();
        const std::size_t start = pos_;
        // Only the closing quote, "&" and U+0000 end the run; ">" and line breaks are part of a
        // quoted value.
        while (pos_ < text_.size() && text_[pos_] != quote && text_[pos_] != '&' && text_[pos_] != '\0')
          ++pos_;
        value.append(text_.substr(start, pos_ - start));
        const int c = Consume();
        if (c == quote) {
          state_ = S::kAfterAttributeValueQuoted;
        } else if (c == '&') {
          ConsumeCharacterReference(value, true);
        } else if (c == '\0') {
          Error(E::kUnexpectedNullCharacter);
          AppendReplacementCharacter(value);
        } else {
          // The run stops only at the characters tested above, so what is left is the end of the
          // text inside the quotes.
          Error(E::kEofInTag);
          EmitEof();
        }
        break;
      }
      case S::kAttributeValueUnquoted: {
        const int c = Consume();
        if (IsHtmlSpace(c)) {
          state_ = S::kBeforeAttributeName;
        } else if (c == '&') {
          ConsumeCharacterReference(AttributeValue(), true);
        } else if (c == '>') {
          state_ = S::kData;
          EmitCurrent();
        } else if (c == '\0') {
          Error(E::kUnexpectedNullCharacter);
          AppendReplacementCharacter(AttributeValue());
        } else if (c == kEof) {
          Error(E::kEofInTag);
          EmitEof();
        } else {
          if (c == '"' || c == '\'' || c == '<' || c == '=' || c == '`') {
            // The character is reported but kept: "<a b=c=d>" gives b the value "c=d".
            Error(E::kUnexpectedCharacterInUnquotedAttributeValue);
          }
          AttributeValue().push_back(static_cast<char>(c));
        }
        break;
      }
      case S::kAfterAttributeValueQuoted: {
        const int c = Consume();
        if (IsHtmlSpace(c)) {
          state_ = S::kBeforeAttributeName;
        } else if (c == '/') {
          state_ = S::kSelfClosingStartTag;
        } else if (c == '>') {
          state_ = S::kData;
          EmitCurrent();
        } else if (c == kEof) {
          Error(E::kEofInTag);
          EmitEof();
        } else {
          // In '<a b="c"d>' the "d" is reported and then read again as the start of a new
          // attribute.
          Error(E::kMissingWhitespaceBetweenAttributes);
          Reconsume(S::kBeforeAttributeName);
        }
        break;
      }
      case S::kSelfClosingStartTag: {
        const int c = Consume();
        if (c == '>') {
          token_.selfClosing = true;
          state_ = S::kData;
          EmitCurrent();
        } else if (c == kEof) {
          Error(E::kEofInTag);
          EmitEof();
        } else {
          Error(E::kUnexpectedSolidusInTag);
          // A "/" without ">" after it counts as a separator: "<a/b>" gives the same attributes as
          // "<a b>".
          Reconsume(S::kBeforeAttributeName);
        }
        break;
      }
      case S::kBogusComment: {
        const int c = Consume();
        if (c == '>') {
          state_ = S::kData;
          EmitCurrent();
        } else if (c == kEof) {
          // The comment goes out first, and the new state makes the next run give the end token.
          // EmitEof here would overwrite the comment, as both use token_.
          EmitCurrent();
          state_ = S::kEndOfFile;
        } else if (c == '\0') {
          Error(E::kUnexpectedNullCharacter);
          AppendReplacementCharacter(token_.data);
        } else {
          token_.data.push_back(static_cast<char>(c));
        }
        break;
      }
      case S::kMarkupDeclarationOpen: {
        // These tests look at the text without consuming it, so each one that fails leaves pos_
        // just after the "<!".
        if (text_.substr(pos_, 2) == "--") {
          pos_ += 2;
          StartComment();
          state_ = S::kCommentStart;
        } else if (StartsWithIgnoringCase(text_, pos_, "doctype")) {
          pos_ += 7;
          state_ = S::kDoctype;
        } else if (text_.substr(pos_, 7) == "[CDATA[") {
          pos_ += 7;
          if (cdataAllowed_) {
            state_ = S::kCdataSection;
          } else {
            Error(E::kCdataInHtmlContent);
            StartComment();
            // pos_ is already past "[CDATA[", so the comment has to be given these characters by
            // hand.
            token_.data = "[CDATA[";
            state_ = S::kBogusComment;
          }
        } else {
          // Nothing after the "<!" has been consumed yet, so the error lies at pos_ and not one
          // before it.
          ErrorAt(E::kIncorrectlyOpenedComment, pos_);
          StartComment();
          state_ = S::kBogusComment;
        }
        break;
      }
      case S::kCommentStart: {
        const int c = Consume();
        if (c == '-') {
          state_ = S::kCommentStartDash;
        } else if (c == '>') {
          // "<!-->" is a complete, empty comment, and so is "<!--->" in the next state.
          Error(E::kAbruptClosingOfEmptyComment);
          state_ = S::kData;
          EmitCurrent();
        } else {
          Reconsume(S::kComment);
        }
        break;
      }
      case S::kCommentStartDash: {
        const int c = Consume();
        if (c == '-') {
          state_ = S::kCommentEnd;
        } else if (c == '>') {
          Error(E::kAbruptClosingOfEmptyComment);
          state_ = S::kData;
          EmitCurrent();
        } else if (c == kEof) {
          Error(E::kEofInComment);
          EmitCurrent();
          state_ = S::kEndOfFile;
        } else {
          // The dash was held back because it could have begun the end of the comment; now it
          // belongs to the text.
          token_.data.push_back('-');
          Reconsume(S::kComment);
        }
        break;
      }
      case S::kComment: {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] != '<' && text_[pos_] != '-' && text_[pos_] != '\0') ++pos_;
        token_.data.append(text_.substr(start, pos_ - start));
        const int c = Consume();
        if (c == '<') {
          token_.data.push_back('<');
          state_ = S::kCommentLessThanSign;
        } else if (c == '-') {
          state_ = S::kCommentEndDash;
        } else if (c == '\0') {
          Error(E::kUnexpectedNullCharacter);
          AppendReplacementCharacter(token_.data);
        } else {
          // The run stops only at "<", "-" or U+0000, so this branch is the end of the input. What
          // was read so far is still emitted as a comment.
          Error(E::kEofInComment);
          EmitCurrent();
          state_ = S::kEndOfFile;
        }
        break;
      }
      case S::kCommentLessThanSign: {
        // This state and the three after it serve to report a "<!--" inside a comment. The
        // comment's text comes out the same as if the characters had been read without them.
        const int c = Consume();
        if (c == '!') {
          token_.data.push_back('!');
          state_ = S::kCommentLessThanSignBang;
        } else if (c == '<') {
          token_.data.push_back('<');
        } else {
          Reconsume(S::kComment);
        }
        break;
      }
      case S::kCommentLessThanSignBang:
        if (Consume() == '-') {
          state_ = S::kCommentLessThanSignBangDash;
        } else {
          Reconsume(S::kComment);
        }
        break;
      case S::kCommentLessThanSignBangDash:
        if (Consume() == '-') {
          state_ = S::kCommentLessThanSignBangDashDash;
        } else {
          // One dash has been read but not stored; the state for a single dash adds it if no
          // second one follows.
          Reconsume(S::kCommentEndDash);
        }
        break;
      case S::kCommentLessThanSignBangDashDash: {
        const int c = Consume();
        // A ">" closes the comment right here, so "<!-- <!-->" is not reported as nested.
        if (c != '>' && c != kEof) Error(E::kNestedComment);
        Reconsume(S::kCommentEnd);
        break;
      }
      case S::kCommentEndDash: {
        const int c = Consume();
        if (c == '-') {
          state_ = S::kCommentEnd;
        } else if (c == kEof) {
          Error(E::kEofInComment);
          EmitCurrent();
          state_ = S::kEndOfFile;
        } else {
          token_.data.push_back('-');
          Reconsume(S::kComment);
        }
        break;
      }
      case S::kCommentEnd: {
        const int c = Consume();
        if (c == '>') {
          state_ = S::kData;
          EmitCurrent();
        } else if (c == '!') {
          state_ = S::kCommentEndBang;
        } else if (c == '-') {
          // With a third dash one moves to the text and the latest two stay held back, so "a--->"
          // ends a comment holding "a-".
          token_.data.push_back('-');
        } else if (c == kEof) {
          Error(E::kEofInComment);
          EmitCurrent();
          state_ = S::kEndOfFile;
        } else {
          // The two dashes held back did not end the comment and become part of its text.
          token_.data.append("--");
          Reconsume(S::kComment);
        }
        break;
      }
      case S::kCommentEndBang: {
        const int c = Consume();
        if (c == '-') {
          // The "--!" is text after all, while the new dash may again be the first of a closing
          // "-->".
          token_.data.append("--!");
          state_ = S::kCommentEndDash;
        } else if (c == '>') {
          // "--!>" does close the comment, with an error, and the "--!" is left out of its text.
          Error(E::kIncorrectlyClosedComment);
          state_ = S::kData;
          EmitCurrent();
        } else if (c == kEof) {
          Error(E::kEofInComment);
          EmitCurrent();
          state_ = S::kEndOfFile;
        } else {
          token_.data.append("--!");
          Reconsume(S::kComment);
        }
        break;
      }
      case S::kDoctype: {
        const int c = Consume();
        if (IsHtmlSpace(c)) {
          state_ = S::kBeforeDoctypeName;
        } else if (c == '>') {
          // For "<!DOCTYPE>" the ">" is read again in the next state, which reports the missing
          // name.
          Reconsume(S::kBeforeDoctypeName);
        } else if (c == kEof) {
          Error(E::kEofInDoctype);
          // StartDoctype clears the force-quirks flag, so the flag has to be set after it.
          StartDoctype();
          token_.forceQuirks = true;
          EmitCurrent();
          state_ = S::kEndOfFile;
        } else {
          // "<!DOCTYPEhtml>" is reported but read with the name "html".
          Error(E::kMissingWhitespaceBeforeDoctypeName);
          Reconsume(S::kBeforeDoctypeName);
        }
        break;
      }
      case S::kBeforeDoctypeName: {
        const int c = Consume();
        if (IsHtmlSpace(c)) {
        } else if (c == '>') {
          Error(E::kMissingDoctypeName);
          StartDoctype();
          token_.forceQuirks = true;
          state_ = S::kData;
          EmitCurrent();
        } else if (c == kEof) {
          Error(E::kEofInDoctype);
          StartDoctype();
          token_.forceQuirks = true;
          EmitCurrent();
          state_ = S::kEndOfFile;
        } else {
          // The token is begun only when the first character of the name is seen; the branches
          // above each begin their own.
          StartDoctype();
          token_.hasName = true;
          if (c == '\0') {
            Error(E::kUnexpectedNullCharacter);
            AppendReplacementCharacter(token_.name);
          } else {
            token_.name.push_back(ToAsciiLower(c));
          }
          state_ = S::kDoctypeName;
        }
        break;
      }
      case S::kDoctypeName: {
        const int c = Consume();
        if (IsHtmlSpace(c)) {
          state_ = S::kAfterDoctypeName;
        } else if (c == '>') {
          state_ = S::kData;
          EmitCurrent();
        } else if (c == '\0') {
          Error(E::kUnexpectedNullCharacter);
          AppendReplacementCharacter(token_.name);
        } else if (c == kEof) {
          Error(E::kEofInDoctype);
          token_.forceQuirks = true;
          EmitCurrent();
          state_ = S::kEndOfFile;
        } else {
          token_.name.push_back(ToAsciiLower(c));
        }
        break;
      }
      case S::kAfterDoctypeName: {
        const int c = Consume();
        if (IsHtmlSpace(c)) {
        } else if (c == '>') {
          state_ = S::kData;
          EmitCurrent();
        } else if (c == kEof) {
          Error(E::kEofInDoctype);
          token_.forceQuirks = true;
          EmitCurrent();
          state_ = S::kEndOfFile;
        } else if (StartsWithIgnoringCase(text_, pos_ - 1, "public")) {
          pos_ += 5;
          state_ = S::kAfterDoctypePublicKeyword;
        } else if (StartsWithIgnoringCase(text_, pos_ - 1, "system")) {
          pos_ += 5;
          state_ = S::kAfterDoctypeSystemKeyword;
        } else {
          Error(E::kInvalidCharacterSequenceAfterDoctypeName);
          token_.forceQuirks = true;
          Reconsume(S::kBogusDoctype);
        }
        break;
      }
      case S::kAfterDoctypePublicKeyword:
      case S::kBeforeDoctypePublicIdentifier:
      case S::kAfterDoctypeSystemKeyword:
      case S::kBeforeDoctypeSystemIdentifier: {
        const TokenizerState now = state_;
        // `keyword` is true only directly after PUBLIC or SYSTEM. A quote there lacks a blank
        // before it, which is reported, but the identifier is read as usual.
        const bool keyword = now == S::kAfterDoctypePublicKeyword || now == S::kAfterDoctypeSystemKeyword;
        const bool isPublic =
            now == S::kAfterDoctypePublicKeyword || now == S::kBeforeDoctypePublicIdentifier;
        const int c = Consume();
        if (IsHtmlSpace(c)) {
          if (keyword)
            state_ = isPublic ? S::kBeforeDoctypePublicIdentifier : S::kBeforeDoctypeSystemIdentifier;
        } else if (c == '"' || c == '\'') {
          if (keyword) {
            Error(isPublic ? E::kMissingWhitespaceAfterDoctypePublicKeyword
                           : E::kMissingWhitespaceAfterDoctypeSystemKeyword);
          }
          if (isPublic) {
            // Set at the opening quote, so an identifier with nothing between its quotes still
            // counts as present.
            token_.hasPublicId = true;
            token_.publicId.clear();
            state_ =
                c == '"' ? S::kDoctypePublicIdentifierDoubleQuoted : S::kDoctypePublicIdentifierSingleQuoted;
          } else {
            token_.hasSystemId = true;
            token_.systemId.clear();
            state_ =
                c == '"' ? S::kDoctypeSystemIdentifierDoubleQuoted : S::kDoctypeSystemIdentifierSingleQuoted;
          }
        } else if (c == '>') {
          Error(isPublic ? E::kMissingDoctypePublicIdentifier : E::kMissingDoctypeSystemIdentifier);
          token_.forceQuirks = true;
          state_ = S::kData;
          EmitCurrent();
        } else if (c == kEof) {
          Error(E::kEofInDoctype);
          token_.forceQuirks = true;
          EmitCurrent();
          state_ = S::kEndOfFile;
        } else {
          Error(isPublic ? E::kMissingQuoteBeforeDoctypePublicIdentifier
                         : E::kMissingQuoteBeforeDoctypeSystemIdentifier);
          token_.forceQuirks = true;
          Reconsume(S::kBogusDoctype);
        }
        break;
      }
      case S::kDoctypePublicIdentifierDoubleQuoted:
      case S::kDoctypePublicIdentifierSingleQuoted:
      case S::kDoctypeSystemIdentifierDoubleQuoted:
      case S::kDoctypeSystemIdentifierSingleQuoted: {
        const TokenizerState now = state_;
        const bool isPublic =
            now == S::kDoctypePublicIdentifierDoubleQuoted || now == S::kDoctypePublicIdentifierSingleQuoted;
        const char quote =
            now == S::kDoctypePublicIdentifierDoubleQuoted || now == S::kDoctypeSystemIdentifierDoubleQuoted
                ? '"'
                : '\'';
        // The four states share this code; the reference picks the identifier that the current one
        // fills.
        std::string& identifier = isPublic ? token_.publicId : token_.systemId;
        const int c = Consume();
        if (c == quote) {
          state_ = isPublic ? S::kAfterDoctypePublicIdentifier : S::kAfterDoctypeSystemIdentifier;
        } else if (c == '\0') {
          Error(E::kUnexpectedNullCharacter);
          AppendReplacementCharacter(identifier);
        } else if (c == '>') {
          // A ">" ends the DOCTYPE even inside the quotes; the part of the identifier read so far
          // is kept and force-quirks is set.
          Error(isPublic ? E::kAbruptDoctypePublicIdentifier : E::kAbruptDoctypeSystemIdentifier);
          token_.forceQuirks = true;
          state_ = S::kData;
          EmitCurrent();
        } else if (c == kEof) {
          Error(E::kEofInDoctype);
          token_.forceQuirks = true;
          EmitCurrent();
          state_ = S::kEndOfFile;
        } else {
          identifier.push_back(static_cast<char>(c));
        }
        break;
      }
      case S::kAfterDoctypePublicIdentifier:
      case S::kBetweenDoctypePublicAndSystemIdentifiers: {
        // True only directly after the closing quote of the public identifier, where a second
        // quote without a blank between is an error.
        const bool after = state_ == S::kAfterDoctypePublicIdentifier;
        const int c = Consume();
        if (IsHtmlSpace(c)) {
          state_ = S::kBetweenDoctypePublicAndSystemIdentifiers;
        } else if (c == '>') {
          // A public identifier alone is accepted without an error, and hasSystemId stays false.
          state_ = S::kData;
          EmitCurrent();
        } else if (c == '"' || c == '\'') {
          if (after) Error(E::kMissingWhitespaceBetweenDoctypePublicAndSystemIdentifiers);
          token_.hasSystemId = true;
          token_.systemId.clear();
          state_ =
              c == '"' ? S::kDoctypeSystemIdentifierDoubleQuoted : S::kDoctypeSystemIdentifierSingleQuoted;
        } else if (c == kEof) {
          Error(E::kEofInDoctype);
          token_.forceQuirks = true;
          EmitCurrent();
          state_ = S::kEndOfFile;
        } else {
          Error(E::kMissingQuoteBeforeDoctypeSystemIdentifier);
          token_.forceQuirks = true;
          Reconsume(S::kBogusDoctype);
        }
        break;
      }
      case S::kAfterDoctypeSystemIdentifier: {
        const int c = Consume();
        if (IsHtmlSpace(c)) {
        } else if (c == '>') {
          state_ = S::kData;
          EmitCurrent();
        } else if (c == kEof) {
          Error(E::kEofInDoctype);
          token_.forceQuirks = true;
          EmitCurrent();
          state_ = S::kEndOfFile;
        } else {
          // Unlike the other ways into the bogus state, this one leaves force-quirks unset: the
          // identifiers are already complete.
          Error(E::kUnexpectedCharacterAfterDoctypeSystemIdentifier);
          Reconsume(S::kBogusDoctype);
        }
        break;
      }
      case S::kBogusDoctype: {
        // The rest up to ">" is skipped and adds nothing to the token. The end of input is not
        // reported here, as the error that led to this state already was.
        const int c = Consume();
        if (c == '>') {
          state_ = S::kData;
          EmitCurrent();
        } else if (c == '\0') {
          Error(E::kUnexpectedNullCharacter);
        } else if (c == kEof) {
          EmitCurrent();
          state_ = S::kEndOfFile;
        }
        break;
      }
      case S::kCdataSection: {
        const int c = Consume();
        if (c == ']') {
          state_ = S::kCdataSectionBracket;
        } else if (c == kEof) {
          Error(E::kEofInCdata);
          // Text gathered before the end is not lost: Next returns it first and the end token
          // after it.
          EmitEof();
        } else {
          // The section's content is plain text: "&" and "<" have no meaning, and U+0000 passes
          // through unchanged.
          EmitChar(static_cast<char>(c));
        }
        break;
      }
      case S::kCdataSectionBracket:
        if (Consume() == ']') {
          state_ = S::kCdataSectionEnd;
        } else {
          // The "]" held back was no end and goes into the text before the new character is read
          // again.
          EmitChar(']');
          Reconsume(S::kCdataSection);
        }
        break;
      case S::kCdataSectionEnd: {
        const int c = Consume();
        if (c == ']') {
          // Of three brackets the first is text and the last two may still begin the end, so
          // "]]]>" adds one "]" to the text.
          EmitChar(']');
        } else if (c == '>') {
          state_ = S::kData;
        } else {
          EmitText("]]");
          Reconsume(S::kCdataSection);
        }
        break;
      }
      case S::kEndOfFile:
        // Brings pos_ back if reading at the end has carried it past the text. Each further call
        // passes through here and gets the end token again.
        if (pos_ > text_.size()) pos_ = text_.size();
        EmitEof();
        break;
    }
  }
}

}  // namespace HtmlTree::Html5
