#include "SelectorParser.h"

#include <string>

#include "SourceContext.h"
#include "base/AsciiCase.h"
#include "base/Blanks.h"
#include "htmlparser/Entities.h"
#include "htmlparser/HtmlError.h"

namespace HtmlTree {

namespace {

// Names after "#" and "." end at these characters.
constexpr TCharSet kIdClassStop = {u'\0', u'\t', u'\n', u'\r', u' ', u'!', u'"', u'#', u'$', u'\'',
                                   u'*',  u',',  u'.',  u'=',  u'[', u']', u'^', u'|', u'~'};
// Type names end at these characters (so ">", "+", "~", "/", "*" and ":" do not).
constexpr TCharSet kTypeStop = {u'\0', u'\t', u'\n', u'\r', u' ', u'"', u'#', u'\'', u',', u'.', u'[', u']'};
// The key of a bracketed attribute selector ends at these characters.
constexpr TCharSet kKeyStop = {u'\0', u'\t', u'\n', u'\r', u' ', u'!', u'$',
                               u'*',  u'=',  u']',  u'^',  u'|', u'~'};
// An unquoted bracketed value ends at these characters.
constexpr TCharSet kValueStop = {u'\0', u'\t', u'\n', u'\r', u' ', u']'};

// "message[line,column]" with the reader's current position.
[[noreturn]] void RaiseAt(const TSourceContext& src, std::u16string_view message) {
  std::u16string text(message);
  const std::string position = std::to_string(src.LineNum) + "," + std::to_string(src.ColNum);
  text += u'[';
  text.append(position.begin(), position.end());
  text += u']';
  RaiseParseError(std::move(text));
}

// The operator written by its first character, or false when `c` is none.
bool OperatorOf(char16_t c, TAttrOperator& op) noexcept {
  switch (c) {
    case u'=':
      op = aoEqual;
      return true;
    case u'!':
      op = aoNotEqual;
      return true;
    case u'~':
      op = aoIncludeWord;
      return true;
    case u'|':
      op = aoBeginWord;
      return true;
    case u'^':
      op = aoBegin;
      return true;
    case u'$':
      op = aoEnd;
      return true;
    case u'*':
      op = aoContain;
      return true;
    default:
      return false;
  }
}

// Passes over a comment whose "/" is consumed and whose "*" is current:
// the "*" and the character after it are passed over unexamined, then the
// reader advances until it stands on a "/" preceded by "*", and consumes that
// "/" too. Without its end the comment runs to the end of the text.
void SkipComment(TSourceContext& src) {
  src.IncSrc();
  src.IncSrc();
  while (src.CurrentChar != u'\0' && !(src.CurrentChar == u'/' && src.PeekChar(-1) == u'*')) src.IncSrc();
  src.IncSrc();
}

}  // namespace

// Parses one bracketed attribute selector; the reader stands on "[".
//  1. Consume "["; start with an empty key, aoEqual and an empty value.
//  2. Pass over blanks; the key runs up to the first key stop character (it
//     may be empty) and is stored in lower case.
//  3. Pass over blanks; "]" gives aoExist and ends the item; an operator
//     character is consumed with one "=" after it, if any; anything else
//     raises the operator error at the current position.
//  4. Pass over blanks; read the value, quoted or up to a blank or "]".
//  5. Decode its character references.
//  6. Pass over blanks. A flag may come before the "]": "i" (or "I") compares
//     the value with ASCII case ignored, "s" (or "S") exactly, as without a
//     flag; blanks may follow it. Then "]" ends the item; anything else (a
//     flag followed by more than blanks included) raises the value error at
//     the first character after the value and its blanks.
TAttrSelectorItem ParseAttrSelector(TSourceContext& src) {
  TAttrSelectorItem item;
  item.AttrOperator = aoEqual;
  src.IncSrc();     // 1
  src.SkipBlank();  // 2
  const int32_t keyStart = src.CodeIndex;
  while (!kKeyStop.Contains(src.CurrentChar)) src.IncSrc();
  item.Key = Base::LowerCaseAscii(src.subStr(keyStart, src.CodeIndex - keyStart));
  src.SkipBlank();  // 3
  if (src.CurrentChar == u']') {
    item.AttrOperator = aoExist;
    src.IncSrc();
    return item;
  }
  if (!OperatorOf(src.CurrentChar, item.AttrOperator)) RaiseAt(src, u"无法解析CSS Attribute操作符");
  src.IncSrc();
  if (src.CurrentChar == u'=') src.IncSrc();
  src.SkipBlank();  // 4
  const std::u16string_view value = src.ReadStr(kValueStop);
  item.Value = DecodeEntities(value);  // 5
  src.SkipBlank();                     // 6
  const TSourceContext afterValue = src;
  const char16_t flag = src.CurrentChar;
  if (flag == u'i' || flag == u'I' || flag == u's' || flag == u'S') {
    src.IncSrc();
    src.SkipBlank();
    item.IgnoreCase = flag == u'i' || flag == u'I';
  }
  if (src.CurrentChar != u']') RaiseAt(afterValue, u"无法解析Attribute值");
  src.IncSrc();
  return item;
}

// Parses one compound into `item`. Passes over blanks, then by the current
// character:
//  - end of text, blank or ",": the compound ends (nothing consumed);
//  - "#": an id name, stored as id aoEqual name;
//  - ".": a class name, stored as class aoIncludeWord name;
//  - "/": consumed; a "*" after it starts a comment, which is passed over;
//  - "[": a bracketed attribute selector;
//  - anything else: a type name, stored in upper case in szTag (the last
//    one written wins).
// Every pass that does not end the compound consumes at least one character.
void ParseSelectorItem(TSourceContext& src, TCSSSelectorItem& item) {
  src.SkipBlank();
  for (;;) {
    const char16_t c = src.CurrentChar;
    if (c == u'\0' || Base::IsBlank(c) || c == u',') return;
    switch (c) {
      case u'#':
      case u'.': {
        src.IncSrc();
        const std::u16string_view name = src.ReadStr(kIdClassStop);
        item.Attributes.push_back(c == u'#'
                                      ? TAttrSelectorItem{u"id", aoEqual, std::u16string(name)}
                                      : TAttrSelectorItem{u"class", aoIncludeWord, std::u16string(name)});
        break;
      }
      case u'/':
        src.IncSrc();
        if (src.CurrentChar == u'*') SkipComment(src);
        break;
      case u'[':
        item.Attributes.push_back(ParseAttrSelector(src));
        break;
      default:
        item.szTag = Base::UpperCaseAscii(src.ReadStr(kTypeStop));
        break;
    }
  }
}

// Parses a selector list:
//  1. Start reading; append a complex selector with a first compound.
//  2. Pass over blanks; parse one compound into the current compound.
//  3. Pass over blanks; then by the current character:
//     - end of the text: stop;
//     - ",": consume it; append a new complex selector with a first compound;
//     - ">", "+", "~": consume it; append a compound related by the child,
//       next-sibling or following-sibling combinator;
//     - anything else: append a compound related as a descendant.
//  4. Go to step 2.
void ParseSelector(std::u16string_view selector, TCSSSelectorItemGroup& group) {
  TSourceContext src;
  src.setCode(selector);  // 1
  group.emplace_back();
  group.back().emplace_back();
  for (;;) {
    src.SkipBlank();  // 2
    ParseSelectorItem(src, group.back().back());
    src.SkipBlank();  // 3
    TSelectorItemRelation relation = sirDescendant;
    switch (src.CurrentChar) {
      case u'\0':
        return;
      case u',':
        src.IncSrc();
        group.emplace_back();
        group.back().emplace_back();
        continue;
      case u'>':
        relation = sirChildren;
        break;
      case u'+':
        relation = sirYoungerBrother;
        break;
      case u'~':
        relation = sirAllYoungerBrother;
        break;
      default:
        break;
    }
    if (relation != sirDescendant) src.IncSrc();
    group.back().emplace_back();
    group.back().back().Relation = relation;
  }
}

}  // namespace HtmlTree
