// Selector texts into selector groups: compounds, combinators, lists,
// comments, quoting, attribute operators and the two parse errors.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "htmlparser/HtmlError.h"
#include "htmlparser/src/SelectorParser.h"

using namespace HtmlTree;

namespace {

// ASCII as is, every other character as <XXXX>.
std::string Show(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "<%04X>", static_cast<unsigned>(c));
      out += hex;
    }
  }
  return out;
}

// A compact picture of a group: complex selectors joined by " , ", compounds
// by a blank, each compound as its relation mark ("" first, "_" descendant,
// ">" child, "+" next sibling, "~" following siblings), its type in braces
// and its attribute items as [key op value] ("?" for aoExist; " i" after a
// value compared with case ignored).
std::string Describe(const TCSSSelectorItemGroup& group) {
  static const char* const kRelation[] = {"", "_", ">", "+", "~"};
  static const char* const kOperator[] = {"?", "=", "!=", "~=", "|=", "^=", "$=", "*="};
  std::string out;
  for (size_t s = 0; s < group.size(); ++s) {
    if (s > 0) out += " , ";
    for (size_t c = 0; c < group[s].size(); ++c) {
      const TCSSSelectorItem& item = group[s][c];
      if (c > 0) out += ' ';
      out += kRelation[item.Relation];
      out += "{" + Show(item.szTag) + "}";
      for (const TAttrSelectorItem& attr : item.Attributes) {
        out += "[" + Show(attr.Key) + kOperator[attr.AttrOperator];
        if (attr.AttrOperator != aoExist) out += Show(attr.Value);
        if (attr.IgnoreCase) out += " i";
        out += "]";
      }
    }
  }
  return out;
}

std::string Parse(std::u16string_view selector) {
  TCSSSelectorItemGroup group;
  ParseSelector(selector, group);
  return Describe(group);
}

struct TParseCase {
  const char* Shows;
  std::u16string Selector;
  std::string Expected;
};

void RunTable(const std::vector<TParseCase>& cases) {
  for (const TParseCase& c : cases) EXPECT_EQ(Parse(c.Selector), c.Expected) << c.Shows;
}

}  // namespace

TEST(SelectorParser, TypesAndEmptySelectors) {
  RunTable({
      {"empty selector: one empty compound", u"", "{}"},
      {"blanks only", u" \t\r\n ", "{}"},
      {"application's names", u"a", "{A}"},
      {"upper case kept", u"IMG", "{IMG}"},
      {"mixed case folded", u"ScRiPt", "{SCRIPT}"},
      {"surrounding blanks add nothing", u"  link\n", "{LINK}"},
      {"universal name", u"*", "{*}"},
      {"star is a type name part", u"a*", "{A*}"},
      {"pseudo-class text stays in the name", u"a:hover", "{A:HOVER}"},
      {"quoted type keeps blanks and stop characters", u"'a b'", "{A B}"},
      {"double-quoted type", u"\"x.y\"", "{X.Y}"},
      {"later type replaces earlier in a compound", u"a'b'", "{B}"},
      {"non-ASCII letters are not folded", u"d\u00e9v\u00c9", "{D<00E9>V<00C9>}"},
      {"characters above U+00FF never stop a name", u"x\u4e2d\u2000y.z", "{X<4E2D><2000>Y}[class~=z]"},
  });
}

TEST(SelectorParser, Combinators) {
  RunTable({
      {"descendant", u"div p", "{DIV} _{P}"},
      {"child", u"div > p", "{DIV} >{P}"},
      {"child without blank after", u"div >p", "{DIV} >{P}"},
      {"next sibling", u"div + p", "{DIV} +{P}"},
      {"following siblings", u"div ~ p", "{DIV} ~{P}"},
      {"tab acts as a blank", u"div\tp", "{DIV} _{P}"},
      {"line feed acts as a blank", u"div\np", "{DIV} _{P}"},
      {"no blank before > : one type name", u"div>p", "{DIV>P}"},
      {"> glued to the left name", u"div> p", "{DIV>} _{P}"},
      {"+ glued to the left name", u"div+ p", "{DIV+} _{P}"},
      {"combinator at the end leaves an empty compound", u"a >", "{A} >{}"},
      {"combinator after a combinator starts a type name", u"a > > b", "{A} >{>} _{B}"},
      {"three levels", u"ul li a", "{UL} _{LI} _{A}"},
  });
}

TEST(SelectorParser, SelectorLists) {
  RunTable({
      {"comma without blanks", u"a,img", "{A} , {IMG}"},
      {"blanks around comma", u"a , img", "{A} , {IMG}"},
      {"blank before comma", u"a ,img", "{A} , {IMG}"},
      {"empty middle selector", u"a , , b", "{A} , {} , {B}"},
      {"leading comma", u",a", "{} , {A}"},
      {"trailing comma", u"a,", "{A} , {}"},
      {"lists of complex selectors", u"div p, ul>li", "{DIV} _{P} , {UL>LI}"},
  });
}

TEST(SelectorParser, IdClassAndAttributes) {
  RunTable({
      {"id", u"#main", "{}[id=main]"},
      {"blank after # is passed over", u"# main", "{}[id=main]"},
      {"two classes, both required", u".x.y", "{}[class~=x][class~=y]"},
      {"type, id, class, attribute in order", u"div#main.x[title]", "{DIV}[id=main][class~=x][title?]"},
      {"id keeps its case", u"#Main", "{}[id=Main]"},
      {"class names are not decoded", u".a&amp;b", "{}[class~=a&amp;b]"},
      {"quoted id holds blanks", u"#'a b'", "{}[id=a b]"},
      {"id ending at = lets = begin a type", u"#a=b", "{=B}[id=a]"},
      {"id ending at ~ lets ~ begin a type", u"#a~b", "{~B}[id=a]"},
      {"class followed by a comma", u".a,.b", "{}[class~=a] , {}[class~=b]"},
      {"# at the end gives an empty name", u"#", "{}[id=]"},
      {"key folded, value keeps case", u"[HREF]", "{}[href?]"},
      {"value keeps case", u"[title=ABC]", "{}[title=ABC]"},
      {"double =", u"[a==b]", "{}[a=b]"},
      {"! without =", u"[a!b]", "{}[a!=b]"},
      {"not equal", u"[a!=b]", "{}[a!=b]"},
      {"include word", u"[a~=b]", "{}[a~=b]"},
      {"begin word", u"[a|=b]", "{}[a|=b]"},
      {"begin", u"[a^=b]", "{}[a^=b]"},
      {"end", u"[a$=b]", "{}[a$=b]"},
      {"contain", u"[a*=b]", "{}[a*=b]"},
      {"operator chosen by the first character", u"[a^b]", "{}[a^=b]"},
      {"blanks around key, operator and value", u"[ a = b ]", "{}[a=b]"},
      {"single-quoted value", u"[a='x y']", "{}[a=x y]"},
      {"double-quoted value", u"[a=\"x y\"]", "{}[a=x y]"},
      {"quote of the other kind inside", u"[a=\"it's\"]", "{}[a=it's]"},
      {"empty quoted value", u"[a='']", "{}[a=]"},
      {"value references decoded", u"[a=x&amp;y]", "{}[a=x&y]"},
      {"empty key", u"[=x]", "{}[=x]"},
      {"non-ASCII key kept", u"[\u00c4=1]", "{}[<00C4>=1]"},
      {"attribute then type", u"[x]a", "{A}[x?]"},
  });
}

// The flag after a value: "i" (either case) compares the value with ASCII
// case ignored, "s" exactly; blanks may stand around it, and after a quoted
// value none is needed before it.
TEST(SelectorParser, CaseFlagAfterAValue) {
  RunTable({
      {"i after a quoted value", u"a[href$=\".pdf\" i]", "{A}[href$=.pdf i]"},
      {"I in capitals", u"[a=b I]", "{}[a=b i]"},
      {"s compares exactly", u"[a=b s]", "{}[a=b]"},
      {"S in capitals", u"[a=b S]", "{}[a=b]"},
      {"no blank after a quoted value", u"[a='B'i]", "{}[a=B i]"},
      {"blanks after the flag", u"[a=b i ]", "{}[a=b i]"},
      {"line feed before the flag", u"[a=b\ni]", "{}[a=b i]"},
      {"an unquoted value takes the letter", u"[a=bi]", "{}[a=bi]"},
      {"every operator takes it", u"[a~=b i][a|=b i][a^=b i][a*=b i][a!=b i]",
       "{}[a~=b i][a|=b i][a^=b i][a*=b i][a!=b i]"},
      {"one item's flag only", u"[a=b i][c=d]", "{}[a=b i][c=d]"},
  });
}

TEST(SelectorParser, Comments) {
  RunTable({
      {"comment before a name", u"/*x*/a", "{A}"},
      {"comment glued after a name becomes part of it", u"a/*x*/", "{A/*X*/}"},
      {"comment between blanks: empty compound", u"a /*x*/ b", "{A} _{} _{B}"},
      {"first body character / does not close", u"/*/a*/b", "{B}"},
      {"star-slash sharing the opening star does not close", u"/*/ a", "{}"},
      {"shortest comment", u"/**/a", "{A}"},
      {"unterminated comment runs to the end", u"/* a b", "{}"},
      {"slash without star is dropped", u"/a", "{A}"},
      {"an id swallows a following slash; the star then begins a type", u"#x/*c*/.y",
       "{*C*/}[id=x/][class~=y]"},
  });
}

TEST(SelectorParser, ErrorsCarryLineAndColumn) {
  struct TErrorCase {
    const char* Shows;
    std::u16string Selector;
    std::u16string Message;
  };
  const std::vector<TErrorCase> cases = {
      {"second word after the key", u"[a b]", u"无法解析CSS Attribute操作符[1,4]"},
      {"end of text after the key", u"[href", u"无法解析CSS Attribute操作符[1,6]"},
      {"empty brackets at the end", u"[", u"无法解析CSS Attribute操作符[1,2]"},
      {"second line", u"a,\n  [x y]", u"无法解析CSS Attribute操作符[2,6]"},
      {"second word in the value", u"[a=b c]", u"无法解析Attribute值[1,6]"},
      {"] taken as the value", u"[a=]", u"无法解析Attribute值[1,5]"},
      {"nothing after the operator", u"[a=", u"无法解析Attribute值[1,4]"},
      {"quoted value without closing quote", u"[a='x]", u"无法解析Attribute值[1,7]"},
      {"text after the closing quote", u"[a='x'y]", u"无法解析Attribute值[1,7]"},
      {"CR counts as a column", u"\r[a b]", u"无法解析CSS Attribute操作符[1,5]"},
      // A flag is one letter, i or s, after a value, alone before the "]".
      {"a flag without a value", u"[a i]", u"无法解析CSS Attribute操作符[1,4]"},
      {"another letter", u"[a=b x]", u"无法解析Attribute值[1,6]"},
      {"a word beginning with i", u"[a=b ix]", u"无法解析Attribute值[1,6]"},
      {"two flags", u"[a=b i s]", u"无法解析Attribute值[1,6]"},
      {"a flag and the end of the text", u"[a=b i", u"无法解析Attribute值[1,6]"},
      {"a flag on a second line", u"[a=b\n i x]", u"无法解析Attribute值[2,2]"},
  };
  for (const TErrorCase& c : cases) {
    TCSSSelectorItemGroup group;
    try {
      ParseSelector(c.Selector, group);
      ADD_FAILURE() << c.Shows << ": no error";
    } catch (const Exception& e) {
      EXPECT_EQ(Show(e.Message()), Show(c.Message)) << c.Shows;
    }
  }
}

TEST(SelectorParser, AppendsToTheGivenGroupAndStopsAtNul) {
  TCSSSelectorItemGroup group;
  ParseSelector(u"a", group);
  ParseSelector(u"b c", group);
  EXPECT_EQ(Describe(group), "{A} , {B} _{C}");
  // NUL is the end-of-text signal: what follows it is not read.
  EXPECT_EQ(Parse(std::u16string(u"a\0b", 3)), "{A}");
}

TEST(SelectorParser, EveryShortTextParsesOrRaisesTheParseError) {
  // Every text of up to four characters over the selector alphabet either
  // parses to a well-formed group or raises the parser's error.
  const std::u16string alphabet = u" a#.[]=~|^$*!,>+'\"/";
  std::u16string text;
  size_t checked = 0;
  for (size_t length = 1; length <= 4; ++length) {
    std::vector<size_t> digits(length, 0);
    for (;;) {
      text.clear();
      for (size_t d : digits) text += alphabet[d];
      TCSSSelectorItemGroup group;
      try {
        ParseSelector(text, group);
        ASSERT_FALSE(group.empty());
        for (const TCSSSelectorItems& items : group) {
          ASSERT_FALSE(items.empty());
          EXPECT_EQ(items[0].Relation, sirNONE);
          for (size_t i = 1; i < items.size(); ++i) EXPECT_NE(items[i].Relation, sirNONE);
        }
      } catch (const Exception&) {
        EXPECT_NE(text.find(u'['), std::u16string::npos);  // only brackets fail
      }
      ++checked;
      size_t i = 0;
      while (i < length && ++digits[i] == alphabet.size()) digits[i++] = 0;
      if (i == length) break;
    }
  }
  EXPECT_GT(checked, 100000u);
}
