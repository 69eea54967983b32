// The record writers every command shares: a JSON string literal must stay
// on one line for any reader that cuts lines, and hold every character.

#include <gtest/gtest.h>

#include <string>

#include "cli/CliIo.h"

namespace {

TEST(CliIo, JsonStringsEscapeWhatWouldBreakALine) {
  struct TRow {
    std::u16string Text;
    std::string Json;
  };
  const TRow rows[] = {
      {u"plain \u4E2D", "\"plain \xE4\xB8\xAD\""},
      {u"q\"b\\", "\"q\\\"b\\\\\""},
      {u"\n\r\t\b\f", "\"\\n\\r\\t\\b\\f\""},
      {u"\x01\x1F", "\"\\u0001\\u001f\""},
      // Line and paragraph separators: JSON allows them raw, but Python's
      // splitlines and JavaScript before ES2019 end a line there.
      {u"a\u2028b\u2029c", "\"a\\u2028b\\u2029c\""},
      {u"\u2027\u202A", "\"\xE2\x80\xA7\xE2\x80\xAA\""},  // their neighbours stay
      {std::u16string(u"x\xD800y", 3), "\"x\\ud800y\""},  // a lone surrogate
      {u"\U0001F600", "\"\xF0\x9F\x98\x80\""},            // a pair
  };
  for (const TRow& row : rows) {
    std::string out;
    QuorvaneCli::AppendJsonString(out, row.Text);
    EXPECT_EQ(out, row.Json);
  }
}

}  // namespace
