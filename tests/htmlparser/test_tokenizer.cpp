// The tokenizer: token kinds and boundaries, script and style bodies,
// positions, and the three error messages.

#include <gtest/gtest.h>

#include <string>

#include "htmlparser/HtmlError.h"
#include "htmlparser/src/TokenList.h"
#include "htmlparser/src/Tokenizer.h"

using namespace HtmlTree;

namespace {

// Tokens as "NAME:source" joined by " | "; end tags get a leading "/",
// document types and bodies show their content instead of their source.
std::u16string Render(const TTokenList& list) {
  // The kind before the colon comes from Name(), and only end tags get the slash, so B and /B stay
  // apart although both tokens are named B. For a<b>c</b> the result is #TEXT:a | B:<b> | #TEXT:c
  // | /B:</b>.
  std::u16string out;
  for (const Ref<THtmlElement>& token : list) {
    // Testing for an empty result is enough to put the separator only between tokens: the first
    // token adds at least its colon, so even a token with an empty name leaves something behind
    // for the second one to follow.
    if (!out.empty()) out += u" | ";
    if (token->IsEndTag()) out += u'/';
    out += token->Name();
    out += u':';
    // Only #DOCTYPE goes through Content(), because trimming and entity decoding show up there and
    // not in the source. Every other kind prints its exact source, which lets the tables check
    // where a token begins and ends, blanks and quotes included.
    const bool showContent = token->Name() == u"#DOCTYPE";
    out += showContent ? token->Content() : token->Source();
  }
  return out;
}

std::u16string Tokens(std::u16string_view source, const TParseOptions& options = {}) {
  TTokenList list;
  // A parse error leaves through here as an exception. Callers that expect one go through ErrorOf
  // or TokensOrError; for the others it fails the test.
  Tokenize(source, list, options);
  return Render(list);
}

// The message of the parse error `source` raises, or "no error".
std::u16string ErrorOf(std::u16string_view source) {
  try {
    TTokenList list;
    // Called without options, so this is always a reading with the default ones. The tokens
    // gathered before the error are dropped with the list; ErrorKeepsTheTokensBefore looks at
    // those.
    Tokenize(source, list);
  } catch (const Exception& e) {
    return e.Message();
  }
  return u"no error";
}

// The tokens, or the message of the parse error.
std::u16string TokensOrError(std::u16string_view source, const TParseOptions& options) {
  try {
    return Tokens(source, options);
  } catch (const Exception& e) {
    // The prefix lets one table column hold either outcome: an expected string starting with
    // "error " can only be met by a raised exception, and a row that expects tokens shows the
    // message when it fails.
    return u"error " + e.Message();
  }
}

std::string Narrow(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) {
    // 0x7F is a control character too, so the printable range stops just below it.
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      // One UTF-16 unit needs at most four hex digits, so the escape takes six characters and a
      // terminating NUL, seven of the twelve. A surrogate pair comes out as two escapes, one for
      // each unit.
      char escape[12];
      std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
      out += escape;
    }
  }
  return out;
}

}  // namespace

TEST(Tokenizer, Cases) {
  // The views refer to string literals, which live as long as the program, so the table owns no
  // text. Rows whose source holds a NUL must give the length themselves: built from the bare
  // literal, the view would end before the NUL and the row would test nothing.
  struct TCase {
    const char* Shows;
    std::u16string_view Source;
    std::u16string_view Tokens;
  };
  const TCase cases[] = {
      {"empty source", u"", u""},
      {"text and tags", u"a<b>c</b>", u"#TEXT:a | B:<b> | #TEXT:c | /B:</b>"},
      {"blanks between tags are a text token", u"<a> \n<b>", u"A:<a> | #TEXT: \n | B:<b>"},
      {"comment", u"<!-- x -->", u"#COMMENT:<!-- x -->"},
      {"five-character comment", u"<!-->x", u"#COMMENT:<!--> | #TEXT:x"},
      {"<!-> needs a later -->", u"<!->a>b-->c", u"#COMMENT:<!->a>b--> | #TEXT:c"},
      {"one hyphen starts a comment", u"<!-a-->", u"#COMMENT:<!-a-->"},
      {"CDATA", u"<![CDATA[ a>b ]]>x", u"#COMMENT:<![CDATA[ a>b ]]> | #TEXT:x"},
      {"processing instruction", u"<?xml version=1.0?>", u"#COMMENT:<?xml version=1.0?>"},
      {"processing instruction with > inside", u"<?a>b?>c", u"#COMMENT:<?a>b?> | #TEXT:c"},
      {"other declarations", u"<!ELEMENT x>", u"#COMMENT:<!ELEMENT x>"},
      {"<!> looks for a later >", u"<!>x>", u"#COMMENT:<!>x>"},
      {"doctype", u"<!DOCTYPE html>", u"#DOCTYPE:html"},
      {"doctype in lower case", u"<!doctype html>", u"#DOCTYPE:html"},
      {"doctype content trimmed and decoded", u"<!DOCTYPE  HTML PUBLIC \"-//W3C//DTD &amp; 4.01//EN\" >",
       u"#DOCTYPE:HTML PUBLIC \"-//W3C//DTD & 4.01//EN\""},
      {"doctype without words", u"<!DOCTYPE>", u"#DOCTYPE:"},
      {"a double quote in a comment hides -->", u"<!-- \" --> x \" -->y",
       u"#COMMENT:<!-- \" --> x \" --> | #TEXT:y"},
      {"apostrophes do not hide >", u"<a title='x>y'>", u"A:<a title='x> | #TEXT:y'>"},
      {"double quotes hide >", u"<a title=\"x>y\">", u"A:<a title=\"x>y\">"},
      {"a later > makes one tag", u"a < b >c", u"#TEXT:a  | B:< b > | #TEXT:c"},
      {"the character after < is taken unseen, even >", u"<>x>y", u">X:<>x> | #TEXT:y"},
      {"script body with a string literal", u"<script>if (a<b) s='</script>';</script>",
       u"SCRIPT:<script> | #SCRIPT:if (a<b) s='</script>'; | /SCRIPT:</script>"},
      {"escaped quote in a literal", u"<script>s=\"a\\\"</script>\";</script>",
       u"SCRIPT:<script> | #SCRIPT:s=\"a\\\"</script>\"; | /SCRIPT:</script>"},
      {"escaped backslash ends the escape", u"<script>s='\\\\'</script>",
       u"SCRIPT:<script> | #SCRIPT:s='\\\\' | /SCRIPT:</script>"},
      {"a line comment hides the end tag", u"<script>x=1; // note </script>\nmore</script>",
       u"SCRIPT:<script> | #SCRIPT:x=1; // note </script>\nmore | /SCRIPT:</script>"},
      {"a block comment hides the end tag", u"<script>/* </script> */</script>",
       u"SCRIPT:<script> | #SCRIPT:/* </script> */ | /SCRIPT:</script>"},
      {"/**/ is a whole comment", u"<script>/**/</script>",
       u"SCRIPT:<script> | #SCRIPT:/**/ | /SCRIPT:</script>"},
      {"/*/ is not", u"<script>/*/</script>*/x</script>",
       u"SCRIPT:<script> | #SCRIPT:/*/</script>*/x | /SCRIPT:</script>"},
      {"the character after a lone slash is passed unseen", u"<script>a=b/</script>",
       u"SCRIPT:<script> | #SCRIPT:a=b/</script>"},
      {"an unterminated body runs to the end", u"<script>x", u"SCRIPT:<script> | #SCRIPT:x"},
      {"empty body", u"<script></script>", u"SCRIPT:<script> | #SCRIPT: | /SCRIPT:</script>"},
      {"</scripts also ends a body", u"<script>a</scripts>",
       u"SCRIPT:<script> | #SCRIPT:a | /SCRIPTS:</scripts>"},
      {"commented-out script body", u"<script><!-- x --> </script>",
       u"SCRIPT:<script> | #SCRIPT:<!-- x -->  | /SCRIPT:</script>"},
      {"blanks before a commented-out script body", u"<script>\n <!-- a</script> -->\nb</script>",
       u"SCRIPT:<script> | #SCRIPT:\n <!-- a</script> -->\n | #TEXT:b | /SCRIPT:</script>"},
      {"ordinary style body", u"<style>\n<!-- a --></style>",
       u"STYLE:<style> | #STYLE:\n<!-- a --> | /STYLE:</style>"},
      {"commented-out style body", u"<style><!-- a -->\n</style>",
       u"STYLE:<style> | #STYLE:<!-- a -->\n | /STYLE:</style>"},
      {"style knows no literals", u"<style>a{content:'</style>'}",
       u"STYLE:<style> | #STYLE:a{content:' | /STYLE:</style> | #TEXT:'}"},
      {"self-closed script reads no body", u"<script/>x", u"SCRIPT:<script/> | #TEXT:x"},
      {"an end tag reads no body", u"</script>x", u"/SCRIPT:</script> | #TEXT:x"},
      {"upper-case script reads a body", u"<SCRIPT>a<b</SCRIPT>",
       u"SCRIPT:<SCRIPT> | #SCRIPT:a<b | /SCRIPT:</SCRIPT>"},
      {"mixed-case style reads a body", u"<Style>a<b</sTyle>",
       u"STYLE:<Style> | #STYLE:a<b | /STYLE:</sTyle>"},
      {"NUL in text ends tokenizing", std::u16string_view(u"a\0<b>", 5), u"#TEXT:a"},
      {"NUL in a script body ends tokenizing", std::u16string_view(u"<script>x\0</script>", 19),
       u"SCRIPT:<script> | #SCRIPT:x"},
  };
  // EXPECT rather than ASSERT, so one wrong row does not keep the later ones from running; the
  // label tells which row it was.
  for (const TCase& c : cases) EXPECT_EQ(Narrow(Tokens(c.Source)), Narrow(c.Tokens)) << c.Shows;
}

TEST(Tokenizer, ErrorMessages) {
  struct TCase {
    const char* Shows;
    std::u16string_view Source;
    std::u16string_view Message;
  };
  // These strings must be declared before the table and outlive it, because its rows keep only
  // views of them.
  const std::u16string longTail(150, u'z');
  // The double quote is never closed, so the scan runs through all 150 letters to the end of the
  // text. Nothing is left to quote after the colon, and the line is 3 because the < comes after
  // two line feeds.
  const std::u16string longSource = u"x\n\n<!-- \"" + longTail;
  // The explicit length of 5 keeps the NUL and the two characters behind it. The scan stops on the
  // NUL, so the message quotes from there: the NUL, b and >, which are the three characters of the
  // tail built for the expected message.
  const std::u16string nulSource = std::u16string(u"<a\0b>", 5);
  const std::u16string nulMessage = u"LineNum:1无法找到Tag结束点:" + std::u16string(u"\0b>", 3);
  // Two kinds of message meet here. An unfinished tag or comment reports the line where its <
  // stands, while an unfinished commented-out body reports where the cursor ended up. <script><!--
  // x</script> has 8 + 6 + 9 = 23 characters, so the column is 24, one past the last; a source
  // ending in a line feed gives column 1 of the next line.
  const TCase cases[] = {
      {"a < b with no > after it", u"a < b", u"LineNum:1无法找到Tag结束点:"},
      {"a tag starting on line 3 and running to the end", u"\n\n<div class=x",
       u"LineNum:3无法找到Tag结束点:"},
      {"an unterminated comment", u"<!-- a -- >", u"LineNum:1无法找到Tag结束点:"},
      {"an unterminated CDATA section", u"<![CDATA[", u"LineNum:1无法找到Tag结束点:"},
      {"an unterminated processing instruction", u"<?a>", u"LineNum:1无法找到Tag结束点:"},
      {"an unterminated declaration", u"<!", u"LineNum:1无法找到Tag结束点:"},
      {"<!> alone", u"<!>", u"LineNum:1无法找到Tag结束点:"},
      {"a lone <", u"<", u"LineNum:1无法找到Tag结束点:"},
      {"an open double quote hides every >", u"<a x=\">>", u"LineNum:1无法找到Tag结束点:"},
      {"<> alone", u"<>", u"LineNum:1无法找到Tag结束点:"},
      {"a NUL in a tag: the text from the NUL on", nulSource, nulMessage},
      {"the line of the token's <, at most 100 characters", longSource, u"LineNum:3无法找到Tag结束点:"},
      {"commented-out script body at the end", u"<script><!-- x</script>", u"未完结的Script行:1;列:24;"},
      {"commented-out script body over lines", u"<script>\n<!--\nabc", u"未完结的Script行:3;列:4;"},
      {"<!--> does not end a script body", u"<script><!-->", u"未完结的Script行:1;列:14;"},
      {"commented-out style body", u"<style><!-- a\n", u"未完结的Style行:2;列:1;"},
  };
  for (const TCase& c : cases) EXPECT_EQ(Narrow(ErrorOf(c.Source)), Narrow(c.Message)) << c.Shows;

  // The text after the colon: the next 100 characters from where the scan
  // stopped (here the NUL that ended the scan).
  const std::u16string nulTail = u"<!-- x " + std::u16string(1, u'\0') + longTail;
  // The NUL counts towards the limit: the remaining text is the NUL and 150 letters, and the
  // message keeps the NUL and the first 99 of them. The one-character string is built by count
  // because a literal holding just a NUL would convert to an empty string.
  EXPECT_EQ(ErrorOf(nulTail),
            u"LineNum:1无法找到Tag结束点:" + (std::u16string(1, u'\0') + longTail).substr(0, 100));
}

// The page text a message quotes is marked, so that a program can escape
// it: it begins after the colon and runs to the end; other messages quote
// nothing.
TEST(Tokenizer, ErrorsMarkTheQuotedPageText) {
  // Source and Quoted own their text, unlike the views in the other tables, since some rows build
  // them from temporaries that are gone once the table is initialized.
  struct TCase {
    const char* Shows;
    std::u16string Source;
    bool Quotes;
    std::u16string Quoted;
  };
  // In the first row the scan stops at index 2 of 12 characters, so 10 are quoted, raw control
  // characters included. The second row is the border case: the quote is marked but empty, which
  // is different from no quote at all.
  const TCase cases[] = {
      {"a NUL, a line feed and an ESC in a tag", std::u16string(u"<a\0\nfake\x1B[2J", 12), true,
       std::u16string(u"\0\nfake\x1B[2J", 10)},
      {"a tag cut at the end quotes nothing after the colon", u"<div class=x", true, u""},
      {"a commented-out body that does not end", u"<script><!-- x", false, u""},
  };
  for (const TCase& c : cases) {
    try {
      TTokenList list;
      Tokenize(c.Source, list);
      // Reached only if nothing was raised. ADD_FAILURE records that and lets the loop go on to
      // the next row, where FAIL would leave the test.
      ADD_FAILURE() << c.Shows << ": no error";
    } catch (const Exception& e) {
      if (!c.Quotes) {
        EXPECT_EQ(e.QuotedFrom(), Exception::kNoQuote) << c.Shows;
        continue;
      }
      // Fatal on purpose: the two checks below cut the message at this offset, which means
      // something only if a quote was marked.
      ASSERT_NE(e.QuotedFrom(), Exception::kNoQuote) << c.Shows;
      EXPECT_EQ(Narrow(e.Message().substr(0, e.QuotedFrom())), Narrow(u"LineNum:1无法找到Tag结束点:"))
          << c.Shows;
      // For the row with an empty quote the offset equals the length of the message. substr
      // accepts that position and answers an empty string; only a larger one would throw.
      EXPECT_EQ(Narrow(e.Message().substr(e.QuotedFrom())), Narrow(c.Quoted)) << c.Shows;
    }
  }
}

TEST(Tokenizer, ErrorKeepsTheTokensBefore) {
  TTokenList list;
  // The list is filled through the reference as the scan proceeds, so what was complete before the
  // failing <b is still there after the exception. The cut tag itself leaves no token.
  EXPECT_THROW(Tokenize(u"<p>a<b", list), Exception);
  EXPECT_EQ(Render(list), u"P:<p> | #TEXT:a");
}

TEST(Tokenizer, Positions) {
  TTokenList list;
  Tokenize(u"ab\r\n<p x=\"1\n2\">t\n\t<script>\nx</script><!--\n-->", list);
  struct TPosition {
    std::u16string_view Name;
    int32_t Line, Col;
  };
  const TPosition expected[] = {
      {u"#TEXT", 1, 1},    {u"P", 2, 1},      {u"#TEXT", 3, 4},     {u"SCRIPT", 4, 2},
      {u"#SCRIPT", 4, 10}, {u"SCRIPT", 5, 2}, {u"#COMMENT", 5, 11},
  };
  // The loop indexes both sequences with the list's size, so a different count has to stop the
  // test here, before it reads past the expected positions.
  ASSERT_EQ(list.size(), std::size(expected));
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i]->Name(), expected[i].Name) << i;
    EXPECT_EQ(list[i]->GetSourceLine(), expected[i].Line) << i;
    EXPECT_EQ(list[i]->GetSourceCol(), expected[i].Col) << i;
  }
}

TEST(Tokenizer, TokenKindsAndFlags) {
  TTokenList list;
  // Seven tokens result: the document type, the text, the comment, the self-closed BR, the STYLE
  // start tag, its body and its end tag.
  Tokenize(u"<!DOCTYPE html>t<!--c--><br/><style>s</style>", list);
  ASSERT_EQ(list.size(), 7u);
  for (const Ref<THtmlElement>& token : list) {
    // The tokenizer hands over a flat list. Parents and children are set later, when the tree is
    // built.
    EXPECT_EQ(token->Parent(), nullptr);
    EXPECT_TRUE(token->ChildCount() == 0);
  }
  EXPECT_EQ(list[0]->Source(), u"<!DOCTYPE html>");
  EXPECT_TRUE(list[0]->IsClosed());
  EXPECT_EQ(list[1]->Content(), u"t");
  EXPECT_TRUE(list[1]->IsClosed());
  EXPECT_EQ(list[2]->Content(), u"<!--c-->");
  EXPECT_TRUE(list[2]->IsClosed());
  EXPECT_TRUE(list[3]->IsClosed());   // <br/>
  // An ordinary start tag comes out open because what follows decides when it closes; the tree
  // builder reads this flag to find parents. Text, comments, document types, bodies and
  // self-closed tags come out closed, so they never take children.
  EXPECT_FALSE(list[4]->IsClosed());  // <style>
  EXPECT_EQ(list[5]->Content(), u"s");
  EXPECT_TRUE(list[5]->IsClosed());
  EXPECT_TRUE(list[6]->IsEndTag());
  EXPECT_FALSE(list[6]->IsClosed());
}

TEST(Tokenizer, HelpersOnACursor) {
  TSourceContext ctx;
  // CodeIndex counts from 1. The > at position 4 stands between the quotes at 2 and 5 and is
  // passed over, so the cursor stops on the one at 7, and on it rather than behind it.
  ctx.setCode(u"a\"b>\"c>d");
  EXPECT_TRUE(SkipToChar(ctx, u'>'));
  EXPECT_EQ(ctx.CodeIndex, 7);
  // The name is compared without regard to case and only as a prefix, so the trailing x does not
  // matter. This is what lets </scripts end a body in a default reading.
  ctx.setCode(u"</ScRiPtx");
  EXPECT_TRUE(IsEndTagAhead(ctx, u"script"));
  EXPECT_FALSE(IsEndTagAhead(ctx, u"style"));
  // The text ends in the middle of the name, which must answer false and not read on past the end.
  ctx.setCode(u"</scr");
  EXPECT_FALSE(IsEndTagAhead(ctx, u"script"));
  ctx.setCode(u"ab\"c");
  // With no match the cursor is left at the end of the text: after four characters the column is
  // 5. Callers can take their error position from there.
  EXPECT_FALSE(SkipToChar(ctx, u'>'));
  EXPECT_TRUE(ctx.AtEnd());
  EXPECT_EQ(ctx.ColNum, 5);
}

// A document type's content as its node gives it, from the token's text.
TEST(Tokenizer, DocTypeContent) {
  struct TCase {
    const char* Shows;
    std::u16string_view Text;
    std::u16string_view Content;
  };
  // The rows fix the order of the steps. Brackets are dropped only where they are the very first
  // and last characters, then come the trimming and the removal of the eight characters of
  // !DOCTYPE. With a blank on either side the brackets are not found, so after trimming the eight
  // characters are <!DOCTYP and E x> remains. A text with fewer than eight characters left gives
  // an empty content.
  const TCase cases[] = {
      {"document type", u"<!DOCTYPE html>", u"html"},
      {"document type trimmed and decoded", u"<!doctype  HTML PUBLIC \"-//W3C//DTD &amp; 4.01//EN\" >",
       u"HTML PUBLIC \"-//W3C//DTD & 4.01//EN\""},
      {"document type without words", u"<!DOCTYPE>", u""},
      {"decoded before the brackets are dropped", u"<!DOCTYPE &lt;x&gt;>", u"<x>"},
      {"brackets dropped before trimming", u" <!DOCTYPE x> ", u"E x>"},
      {"without brackets", u"!DOCTYPE x", u"x"},
      {"shorter than the keyword", u"<!X>", u""},
  };
  for (const TCase& c : cases) EXPECT_EQ(Narrow(DocTypeContent(c.Text)), Narrow(c.Content)) << c.Shows;
}

TEST(Tokenizer, BodyReadersOnACursor) {
  using TReader = std::u16string_view (*)(TSourceContext&);
  struct TCase {
    const char* Shows;
    // A plain function pointer, so script and style readers share one table and one set of checks.
    TReader Read;
    std::u16string_view Source;  // what follows the start tag
    std::u16string_view Body;    // or the error message
    // Real positions start at 1, so a 0 here can mark the rows that expect an error.
    int32_t Line, Col;           // of the cursor afterwards (no error)
  };
  const TCase cases[] = {
      {"a string literal hides the end tag", ReadScriptText, u"if (a<b) s='</script>';</script>",
       u"if (a<b) s='</script>';", 1, 24},
      {"an escaped quote stays in the literal", ReadScriptText, u"s=\"a\\\"</script>\";</script>",
       u"s=\"a\\\"</script>\";", 1, 18},
      {"a line comment hides the end tag", ReadScriptText, u"x=1; // note </script>\nmore</script>",
       u"x=1; // note </script>\nmore", 2, 5},
      {"a block comment hides the end tag", ReadScriptText, u"/* </script> */</script>", u"/* </script> */",
       1, 16},
      {"the character after a lone slash is passed unseen", ReadScriptText, u"a=b/</script>",
       u"a=b/</script>", 1, 14},
      {"</scripts also ends a body", ReadScriptText, u"a</scripts>", u"a", 1, 2},
      {"an empty body", ReadScriptText, u"</script>", u"", 1, 1},
      {"a NUL ends the body", ReadScriptText, std::u16string_view(u"x\0</script>", 11), u"x", 1, 2},
      {"commented-out body with the blanks after it", ReadScriptText, u"<!-- x --> </script>", u"<!-- x --> ",
       1, 12},
      {"blanks before a commented-out body", ReadScriptText, u"\n <!-- a</script> -->\nb</script>",
       u"\n <!-- a</script> -->\n", 3, 1},
      {"unterminated commented-out body", ReadScriptText, u"<!-- x", u"未完结的Script行:1;列:7;", 0, 0},
      {"unterminated commented-out body over lines", ReadScriptText, u"\n<!--\nabc",
       u"未完结的Script行:3;列:4;", 0, 0},
      {"<!--> does not end a commented-out body", ReadScriptText, u"<!-->", u"未完结的Script行:1;列:6;", 0,
       0},
      {"style knows no literals", ReadStyleText, u"a{content:'</style>'}", u"a{content:'", 1, 12},
      {"</STYLE in any case", ReadStyleText, u"a<b</STYLE", u"a<b", 1, 4},
      {"a style body to the end of the text", ReadStyleText, u"a/*</style*/", u"a/*", 1, 4},
      {"commented-out style body only right after the tag", ReadStyleText, u"\n<!-- a --></style>",
       u"\n<!-- a -->", 2, 11},
      {"commented-out style body", ReadStyleText, u"<!-- a -->\n</style>", u"<!-- a -->\n", 2, 1},
      {"unterminated commented-out style body", ReadStyleText, u"<!-- a\n", u"未完结的Style行:2;列:1;", 0, 0},
  };
  for (const TCase& c : cases) {
    // A fresh cursor for each row, placed at its first character, as if the start tag had just
    // been read.
    TSourceContext ctx;
    ctx.setCode(c.Source);
    try {
      const std::u16string_view body = c.Read(ctx);
      EXPECT_EQ(Narrow(body), Narrow(c.Body)) << c.Shows;
      // The reader stops right behind the body and leaves the end tag unread for the tokenizer.
      // Counting from 1, an empty body leaves the index at 1 and the 23 characters of the first
      // row leave it at 24.
      EXPECT_EQ(ctx.CodeIndex, static_cast<int32_t>(body.size()) + 1) << c.Shows;
      EXPECT_EQ(ctx.LineNum, c.Line) << c.Shows;
      EXPECT_EQ(ctx.ColNum, c.Col) << c.Shows;
    } catch (const Exception& e) {
      EXPECT_EQ(Narrow(e.Message()), Narrow(c.Body)) << c.Shows;
      // Makes a row that expects a body fail if the reader raises an error. The opposite mistake
      // shows above, where the body returned is compared with the expected message.
      EXPECT_EQ(c.Line, 0) << c.Shows << ": no error expected";
    }
  }
}

TEST(Tokenizer, LenientReadsScriptsAndCutTextsAsABrowserDoes) {
  struct TCase {
    const char* Shows;
    std::u16string_view Source;
    std::u16string_view Strict;   // tokens, or "error " and the message
    std::u16string_view Lenient;  // the same for a lenient reading ("=": the same as Strict)
  };
  // In the default reading the literal takes in the NUL and the body goes on to </script>, so the
  // NUL is part of the body. It is added by count because a concatenated literal would end in
  // front of it.
  const std::u16string nulInLiteral =
      u"SCRIPT:<script> | #SCRIPT:'" + std::u16string(1, u'\0') + u" | /SCRIPT:</script>";
  const std::u16string nulInTag = u"error LineNum:1无法找到Tag结束点:" + std::u16string(u"\0b>y", 4);
  // In the lenient reading, literals and comments inside a body hide nothing, and the body ends at
  // </script only when a blank, form feed, / or > follows the name. The exception is a <script>
  // inside <!--: the next </script> then closes just that inner one. In
  // <!--<script/></script>-->x</script> the first end tag returns to the comment, --> ends it, and
  // the second end tag ends the body. Markup cut off by the end of the text raises no error; the
  // tokens before it are the result.
  const TCase cases[] = {
      // Script and style bodies.
      {"a string literal hides nothing", u"<script>if (a<b) s='</script>';</script>",
       u"SCRIPT:<script> | #SCRIPT:if (a<b) s='</script>'; | /SCRIPT:</script>",
       u"SCRIPT:<script> | #SCRIPT:if (a<b) s=' | /SCRIPT:</script> | #TEXT:'; | /SCRIPT:</script>"},
      {"a line comment hides nothing", u"<script>x=1; // note </script>\nmore</script>",
       u"SCRIPT:<script> | #SCRIPT:x=1; // note </script>\nmore | /SCRIPT:</script>",
       u"SCRIPT:<script> | #SCRIPT:x=1; // note  | /SCRIPT:</script> | #TEXT:\nmore | /SCRIPT:</script>"},
      {"a block comment hides nothing", u"<script>/* </script> */</script>",
       u"SCRIPT:<script> | #SCRIPT:/* </script> */ | /SCRIPT:</script>",
       u"SCRIPT:<script> | #SCRIPT:/*  | /SCRIPT:</script> | #TEXT: */ | /SCRIPT:</script>"},
      {"the character after a slash is seen", u"<script>a=b/</script>",
       u"SCRIPT:<script> | #SCRIPT:a=b/</script>", u"SCRIPT:<script> | #SCRIPT:a=b/ | /SCRIPT:</script>"},
      {"a commented-out body ending before its end tag", u"<script><!-- x --> </script>",
       u"SCRIPT:<script> | #SCRIPT:<!-- x -->  | /SCRIPT:</script>", u"="},
      {"a commented-out body is read like any other", u"<script><!-- x -->\ny()</script>",
       u"SCRIPT:<script> | #SCRIPT:<!-- x -->\n | #TEXT:y() | /SCRIPT:</script>",
       u"SCRIPT:<script> | #SCRIPT:<!-- x -->\ny() | /SCRIPT:</script>"},
      {"an unterminated commented-out body ends at </script", u"<script><!-- x</script>",
       u"error 未完结的Script行:1;列:24;", u"SCRIPT:<script> | #SCRIPT:<!-- x | /SCRIPT:</script>"},
      {"a commented-out body hides nothing", u"<script>\n <!-- a</script> -->\nb</script>",
       u"SCRIPT:<script> | #SCRIPT:\n <!-- a</script> -->\n | #TEXT:b | /SCRIPT:</script>",
       u"SCRIPT:<script> | #SCRIPT:\n <!-- a | /SCRIPT:</script> | #TEXT: -->\nb | /SCRIPT:</script>"},
      // A script written inside a commented-out body (double escaped, in
      // the HTML standard's words): its end tag does not end the body.
      {"a script written inside a commented-out body",
       u"<script><!--document.write('<script>x</script>');--></script><p>",
       u"SCRIPT:<script> | #SCRIPT:<!--document.write('<script>x</script>');--> | /SCRIPT:</script> | P:<p>",
       u"="},
      {"an inner script whose stretch never closes runs to the end",
       u"<script><!--<script></script><a href=/x>", u"error 未完结的Script行:1;列:41;",
       u"SCRIPT:<script> | #SCRIPT:<!--<script></script><a href=/x>"},
      {"an inner script's end tag goes back to the stretch", u"<script><!--<script/></script>-->x</script>",
       u"SCRIPT:<script> | #SCRIPT:<!--<script/></script>--> | #TEXT:x | /SCRIPT:</script>",
       u"SCRIPT:<script> | #SCRIPT:<!--<script/></script>-->x | /SCRIPT:</script>"},
      {"--> ends the stretch of an inner script", u"<script><!-- <SCRIPT>a --> b</script>",
       u"SCRIPT:<script> | #SCRIPT:<!-- <SCRIPT>a -->  | #TEXT:b | /SCRIPT:</script>",
       u"SCRIPT:<script> | #SCRIPT:<!-- <SCRIPT>a --> b | /SCRIPT:</script>"},
      {"<scripts> is no inner script", u"<script><!-- <scripts> </script>x",
       u"error 未完结的Script行:1;列:34;",
       u"SCRIPT:<script> | #SCRIPT:<!-- <scripts>  | /SCRIPT:</script> | #TEXT:x"},
      {"<!--> closes at once", u"<script><!--><script></script>", u"error 未完结的Script行:1;列:31;",
       u"SCRIPT:<script> | #SCRIPT:<!--><script> | /SCRIPT:</script>"},
      {"</scripts does not end a body", u"<script>a</scripts></script>",
       u"SCRIPT:<script> | #SCRIPT:a | /SCRIPTS:</scripts> | /SCRIPT:</script>",
       u"SCRIPT:<script> | #SCRIPT:a</scripts> | /SCRIPT:</script>"},
      {"the name ends at a blank, a form feed, / or >", u"<SCRIPT>a</Script\tb>c</script\f>d</SCRIPT/>",
       u"SCRIPT:<SCRIPT> | #SCRIPT:a | /SCRIPT:</Script\tb> | #TEXT:c | /SCRIPT\f:</script\f> | #TEXT:d | "
       u"/SCRIPT:</SCRIPT/>",
       u"="},
      {"</script at the end of the text ends no body", u"<script>x</script",
       u"error LineNum:1无法找到Tag结束点:", u"SCRIPT:<script> | #SCRIPT:x</script"},
      {"an unterminated body runs to the end", u"<script>x", u"SCRIPT:<script> | #SCRIPT:x", u"="},
      {"a NUL ends the body and the text (a literal passes over it)",
       std::u16string_view(u"<script>'\0</script>", 19), nulInLiteral, u"SCRIPT:<script> | #SCRIPT:'"},
      {"self-closed and end tags read no body", u"<script/>'</script>x",
       u"SCRIPT:<script/> | #TEXT:' | /SCRIPT:</script> | #TEXT:x", u"="},
      {"an ordinary style body", u"<style>\n<!-- a --></style>",
       u"STYLE:<style> | #STYLE:\n<!-- a --> | /STYLE:</style>", u"="},
      {"a commented-out style body ending at its end tag", u"<style><!-- a -->\n</style>",
       u"STYLE:<style> | #STYLE:<!-- a -->\n | /STYLE:</style>", u"="},
      {"a commented-out style body is read like any other", u"<style><!-- a --></style><p>",
       u"STYLE:<style> | #STYLE:<!-- a --> | /STYLE:</style> | P:<p>", u"="},
      {"an unterminated commented-out style body", u"<style><!-- a\n", u"error 未完结的Style行:2;列:1;",
       u"STYLE:<style> | #STYLE:<!-- a\n"},
      {"a commented-out style body hides nothing", u"<style><!-- </style> --></style>",
       u"STYLE:<style> | #STYLE:<!-- </style> --> | /STYLE:</style>",
       u"STYLE:<style> | #STYLE:<!--  | /STYLE:</style> | #TEXT: --> | /STYLE:</style>"},
      // Texts cut off inside markup: the text ends at the cut piece's "<".
      {"a < b", u"a < b", u"error LineNum:1无法找到Tag结束点:", u"#TEXT:a "},
      {"a tag cut off", u"<a href=/x>x</a>\n<img src=\"/y", u"error LineNum:2无法找到Tag结束点:",
       u"A:<a href=/x> | #TEXT:x | /A:</a> | #TEXT:\n"},
      {"an end tag cut off", u"<p>a</p", u"error LineNum:1无法找到Tag结束点:", u"P:<p> | #TEXT:a"},
      {"a comment cut off", u"<p>a<!-- b -- >", u"error LineNum:1无法找到Tag结束点:", u"P:<p> | #TEXT:a"},
      {"a CDATA section cut off", u"a<![CDATA[>", u"error LineNum:1无法找到Tag结束点:", u"#TEXT:a"},
      {"a processing instruction cut off", u"a<?x>", u"error LineNum:1无法找到Tag结束点:", u"#TEXT:a"},
      {"a declaration cut off", u"a<!ELEMENT", u"error LineNum:1无法找到Tag结束点:", u"#TEXT:a"},
      {"a document type cut off", u"<!DOCTYPE html", u"error LineNum:1无法找到Tag结束点:", u""},
      {"an open double quote hides every >", u"<b>x</b><a x=\">>", u"error LineNum:1无法找到Tag结束点:",
       u"B:<b> | #TEXT:x | /B:</b>"},
      {"a NUL inside a tag ends the text", std::u16string_view(u"x<a\0b>y", 7), nulInTag, u"#TEXT:x"},
      {"a lone <", u"<", u"error LineNum:1无法找到Tag结束点:", u""},
  };
  for (const TCase& c : cases) {
    // The shorthand cannot be mistaken for a real result: every rendered token contains a colon
    // and every error starts with "error ".
    const std::u16string_view lenient = c.Lenient == u"=" ? c.Strict : c.Lenient;
    EXPECT_EQ(Narrow(TokensOrError(c.Source, {})), Narrow(c.Strict)) << c.Shows;
    // Each source is read both ways, so a change meant for the lenient reading that also alters
    // the default one shows up in the same row.
    EXPECT_EQ(Narrow(TokensOrError(c.Source, {.Lenient = true})), Narrow(lenient)) << c.Shows << ", lenient";
  }
}

TEST(Tokenizer, LenientKeepsPositions) {
  TTokenList list;
  Tokenize(u"ab\r\n<p x=\"1\n2\">t\n\t<script>\n'x</script><!--\n-->\n<a", list, {.Lenient = true});
  struct TPosition {
    std::u16string_view Name;
    int32_t Line, Col;
  };
  const TPosition expected[] = {
      {u"#TEXT", 1, 1},    {u"P", 2, 1},      {u"#TEXT", 3, 4},     {u"SCRIPT", 4, 2},
      {u"#SCRIPT", 4, 10}, {u"SCRIPT", 5, 3}, {u"#COMMENT", 5, 12}, {u"#TEXT", 6, 4},
  };
  ASSERT_EQ(list.size(), std::size(expected));
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i]->Name(), expected[i].Name) << i;
    EXPECT_EQ(list[i]->GetSourceLine(), expected[i].Line) << i;
    EXPECT_EQ(list[i]->GetSourceCol(), expected[i].Col) << i;
  }
}
