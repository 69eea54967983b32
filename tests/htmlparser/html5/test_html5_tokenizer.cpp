// What the html5lib tokenizer suites do not check: where parse errors are
// reported, tags with many attributes, and line breaks before positions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "htmlparser/src/html5/InputStream.h"
#include "htmlparser/src/html5/Tokenizer.h"

namespace {

using namespace HtmlTree::Html5;

// Returns the errors of a whole run with their lines and columns. The log must be given the same
// normalised text the tokenizer read, since line breaks are counted there, not in the raw input.
std::vector<ParseError> ErrorsOf(std::string_view input, std::string& normalised) {
  ParseErrorLog log;
  // Declared before the tokenizer because the text may be a view into it.
  std::string buffer;
  const std::string_view text = NormalizeNewlines(input, buffer);
  normalised.assign(text);
  Tokenizer tokenizer(text, &log);
  // Runs to the end of the file, since errors such as an unclosed comment are only met there.
  while (tokenizer.Next().kind != TokenKind::kEof) {
  }
  return log.Located(normalised);
}

TEST(Html5Tokenizer, ReportsEachErrorWithItsKindLineAndColumn) {
  struct Case {
    const char* input;
    ParseErrorKind kind;
    std::uint32_t line, column;
  };
  // Lines and columns count from 1. In "<!--a" the error is at column 6, one past the last
  // character. In the last row two lone carriage returns make two line breaks, and column 4 is the
  // "t" that ends "&not".
  const Case cases[] = {
      {"<div a=1 a=2>", ParseErrorKind::kDuplicateAttribute, 1, 11},  // at the "=" that ends the name
      {"ab\r\ncd\r\n&#0;", ParseErrorKind::kNullCharacterReference, 3, 4},
      {"x\n\n  </>", ParseErrorKind::kMissingEndTagName, 3, 5},
      {"<!--a", ParseErrorKind::kEofInComment, 1, 6},
      {"\r\r&notit;", ParseErrorKind::kMissingSemicolonAfterCharacterReference, 3, 4},
  };
  for (const Case& c : cases) {
    std::string text;
    const std::vector<ParseError> errors = ErrorsOf(c.input, text);
    ASSERT_EQ(errors.size(), 1u) << c.input;
    EXPECT_EQ(ParseErrorName(errors[0].kind), ParseErrorName(c.kind)) << c.input;
    EXPECT_EQ(errors[0].line, c.line) << c.input;
    EXPECT_EQ(errors[0].column, c.column) << c.input;
  }
}

TEST(Html5Tokenizer, KeepsTheFirstOfRepeatedNamesInATagWithManyAttributes) {
  std::string input = "<p";
  for (int i = 0; i < 40; ++i) input += " a" + std::to_string(i) + "=" + std::to_string(i);
  // The loop wrote a0 to a39. Two of these three names repeat earlier ones and must be dropped,
  // and a40 is new, so 41 remain.
  input += " a3=x a39=y a40=z>";
  Tokenizer tokenizer(input, nullptr);
  const Token& token = tokenizer.Next();
  ASSERT_EQ(token.kind, TokenKind::kStartTag);
  ASSERT_EQ(token.Attributes().size(), 41u);
  EXPECT_EQ(*token.FindAttribute("a3"), "3");
  EXPECT_EQ(*token.FindAttribute("a39"), "39");
  EXPECT_EQ(*token.FindAttribute("a40"), "z");
}

TEST(Html5Tokenizer, TurnsEveryLineBreakIntoOneLineFeed) {
  std::string buffer;
  EXPECT_EQ(NormalizeNewlines("a\r\nb\rc\n\r\r\nd", buffer), "a\nb\nc\n\n\nd");
  const std::string_view plain = "no carriage return\n";
  // Equal data pointers show that text without a carriage return comes back as the same view, not
  // as a copy in the buffer.
  EXPECT_EQ(NormalizeNewlines(plain, buffer).data(), plain.data());
}

}  // namespace
