// The source reader: stepping, line and column counting, ReadStr, PeekStr,
// subStr and PeekChar at the edges of the text.

#include <gtest/gtest.h>

#include <string>

#include "htmlparser/src/SourceContext.h"

using namespace HtmlTree;

namespace {

// NUL is in the set, so a NUL inside the text stops an unquoted read too. There is no slash here:
// only kNameStops, the set for tag names, stops on '/' and '>'.
constexpr TCharSet kKeyStops{u'\0', u'\t', u'\n', u'\r', u' ', u'='};
constexpr TCharSet kNameStops{u'\0', u'\t', u'\n', u'\r', u' ', u'/', u'>'};

// The callers pass literals or a string that outlives the context, so the views compared below
// stay valid even if the context keeps no copy.
TSourceContext At(std::u16string_view text) {
  TSourceContext ctx;
  ctx.setCode(text);
  return ctx;
}

}  // namespace

// CodeIndex counts from 1 and the end of an n-unit text is n + 1, so an empty text starts at its
// end, index 1. Steps, blanks and reads must leave index, line and column there.
TEST(SourceContext, EmptyTextStaysAtTheEnd) {
  TSourceContext ctx = At(u"");
  EXPECT_EQ(ctx.CurrentChar, u'\0');
  EXPECT_EQ(ctx.CodeIndex, 1);
  ctx.SkipBlank();
  ctx.IncSrc();
  ctx.IncSrc(3);
  EXPECT_EQ(ctx.ReadStr(kKeyStops), u"");
  EXPECT_EQ(ctx.CodeIndex, 1);
  EXPECT_EQ(ctx.LineNum, 1);
  EXPECT_EQ(ctx.ColNum, 1);
  EXPECT_EQ(ctx.PeekStr(), u"");
  EXPECT_EQ(ctx.subStr(5), u"");
}

// For two units the end is index 3. A step there changes neither index nor column, and a count of
// zero or less moves nothing, so the cursor never goes back.
TEST(SourceContext, StepsStopAtTheEnd) {
  TSourceContext ctx = At(u"ab");
  ctx.IncSrc();
  EXPECT_EQ(ctx.CodeIndex, 2);
  EXPECT_EQ(ctx.ColNum, 2);
  EXPECT_EQ(ctx.CurrentChar, u'b');
  ctx.IncSrc();
  EXPECT_EQ(ctx.CodeIndex, 3);
  EXPECT_EQ(ctx.ColNum, 3);
  EXPECT_EQ(ctx.CurrentChar, u'\0');
  ctx.IncSrc();
  EXPECT_EQ(ctx.CodeIndex, 3);
  EXPECT_EQ(ctx.ColNum, 3);
  ctx.IncSrc(0);
  ctx.IncSrc(-4);
  EXPECT_EQ(ctx.CodeIndex, 3);
}

TEST(SourceContext, LinesCountLfOnly) {
  // "a", CR, LF, "b", TAB, "c": (1,1) (1,2) (1,3) (2,1) (2,2) (2,3)
  TSourceContext ctx = At(u"a\r\nb\tc");
  // CR and TAB take one column each, and the LF still stands on the line it ends. The seventh pair
  // is the end, one past "c".
  const int expected[][2] = {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}, {2, 4}};
  for (const auto& position : expected) {
    EXPECT_EQ(ctx.LineNum, position[0]) << "at index " << ctx.CodeIndex;
    EXPECT_EQ(ctx.ColNum, position[1]) << "at index " << ctx.CodeIndex;
    ctx.IncSrc();
  }
}

// A step over many units must land where that many single steps do, line and column included. The
// text has 15 units, so the starts run to the end index 16 and the steps to 17, past the end from
// every start.
TEST(SourceContext, BulkStepsMatchSingleSteps) {
  const std::u16string text = u"ab\ncd\n\nefg\r\nh\ni";
  for (int32_t from = 1; from <= static_cast<int32_t>(text.size()) + 1; ++from) {
    for (int32_t step = 0; step <= static_cast<int32_t>(text.size()) + 2; ++step) {
      TSourceContext single = At(text);
      // The start is itself reached by a bulk step; the rounds with `from` 1 check such steps
      // against single ones.
      single.IncSrc(from - 1);
      TSourceContext bulk = single;
      for (int32_t k = 0; k < step; ++k) single.IncSrc();
      bulk.IncSrc(step);
      ASSERT_EQ(bulk.CodeIndex, single.CodeIndex) << from << "+" << step;
      ASSERT_EQ(bulk.LineNum, single.LineNum) << from << "+" << step;
      ASSERT_EQ(bulk.ColNum, single.ColNum) << from << "+" << step;
      ASSERT_EQ(bulk.CurrentChar, single.CurrentChar) << from << "+" << step;
    }
  }
}

TEST(SourceContext, ReadStrCases) {
  // StopsOn is CurrentChar after the read. NUL there means either the end of the text or a NUL in
  // it.
  struct TCase {
    const char* Shows;
    std::u16string_view Text;
    std::u16string_view Result;
    char16_t StopsOn;
  };
  // U+013D has the low byte 3D, that of '=', so a set lookup that cut units to a byte would stop
  // on it. The NUL case gives its length of 6 because a view made from the bare literal would end
  // at the NUL.
  const TCase cases[] = {
      {"a leading stop character is taken", u"=x y", u"=x", u' '},
      {"double quotes are removed and hide blanks", u"\"a b\"", u"a b", u'\0'},
      {"two apostrophes give an empty text", u"''", u"", u'\0'},
      {"the cursor ends after the closing quote", u"'it's", u"it", u's'},
      {"the other quote is ordinary inside quotes", u"\"it's\"=", u"it's", u'='},
      {"leading blanks are passed", u"  abc", u"abc", u'\0'},
      {"an unclosed quote runs to the end", u"'abc", u"abc", u'\0'},
      {"a lone quote gives nothing", u"'", u"", u'\0'},
      {"a NUL ends a quoted string", std::u16string_view(u"'ab\0c'", 6), u"ab", u'\0'},
      {"characters above U+00FF never stop", u"\u4E2D\u013D=x", u"\u4E2D\u013D", u'='},
  };
  for (const TCase& c : cases) {
    TSourceContext ctx = At(c.Text);
    EXPECT_EQ(ctx.ReadStr(kKeyStops), c.Result) << c.Shows;
    EXPECT_EQ(ctx.CurrentChar, c.StopsOn) << c.Shows;
  }
}

// The end stops a read even when the set does not hold NUL.
TEST(SourceContext, ReadStrWithoutNulInTheSetStopsAtTheEnd) {
  TSourceContext ctx = At(u"abc");
  EXPECT_EQ(ctx.ReadStr(TCharSet{u'x'}), u"abc");
  EXPECT_TRUE(ctx.AtEnd());
}

TEST(SourceContext, ReadStrCountsTheLinesItPasses) {
  TSourceContext words = At(u"a\nb\ncx");
  EXPECT_EQ(words.ReadStr(TCharSet{u'x'}), u"a\nb\nc");
  EXPECT_EQ(words.LineNum, 3);
  EXPECT_EQ(words.ColNum, 2);
  TSourceContext quoted = At(u"\n 'a\nbc'd");
  EXPECT_EQ(quoted.ReadStr(kKeyStops), u"a\nbc");
  EXPECT_EQ(quoted.CurrentChar, u'd');
  EXPECT_EQ(quoted.LineNum, 3);
  EXPECT_EQ(quoted.ColNum, 4);
}

TEST(SourceContext, PeekStrSubStrPeekChar) {
  TSourceContext ctx = At(u"DOCTYPE html more");
  EXPECT_EQ(ctx.PeekStr(), u"DOCTYPE");
  EXPECT_EQ(ctx.PeekStr(9), u"html");
  EXPECT_EQ(ctx.PeekStr(100), u"");
  EXPECT_EQ(At(u"br/>").PeekStr(), u"br");
  EXPECT_EQ(At(u"tail").PeekStr(), u"tail");
  EXPECT_EQ(At(u"a>b").ReadStr(kNameStops), u"a");

  // subStr counts from 1: a start below 1 becomes 1 with the length kept, so (-5, 2) gives "ab",
  // and a length past the end is cut. PeekChar counts from 0 and answers NUL outside the text,
  // also for the extreme values, where adding to a position could overflow.
  TSourceContext abc = At(u"abcdef");
  EXPECT_EQ(abc.subStr(0, 3), u"abc");
  EXPECT_EQ(abc.subStr(-5, 2), u"ab");
  EXPECT_EQ(abc.subStr(5, 10), u"ef");
  EXPECT_EQ(abc.subStr(7, 1), u"");
  EXPECT_EQ(abc.subStr(2, 0), u"");
  EXPECT_EQ(abc.subStr(2, -1), u"");
  EXPECT_EQ(abc.PeekChar(-1), u'\0');
  EXPECT_EQ(abc.PeekChar(0), u'a');
  EXPECT_EQ(abc.PeekChar(5), u'f');
  EXPECT_EQ(abc.PeekChar(6), u'\0');
  EXPECT_EQ(abc.PeekChar(INT32_MAX), u'\0');
  EXPECT_EQ(abc.PeekChar(INT32_MIN), u'\0');
}
