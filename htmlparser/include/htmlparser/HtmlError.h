#pragma once
// The parser's exceptions. Every error carries a UTF-16 message; what()
// answers the same message in UTF-8.

#include <exception>
#include <string>
#include <string_view>

namespace HtmlTree {

// The general error: a plain exception carrying its message, and where in
// it the page's own text begins when the message quotes some (the
// unterminated tag's next 100 characters, which may hold any character:
// U+0000, a line feed, an ESC), so that a program writing the message where
// such characters do harm can escape that stretch and nothing else.
class Exception : public std::exception {
 public:
  static constexpr size_t kNoQuote = std::u16string::npos;

  explicit Exception(std::u16string message, size_t quotedFrom = kNoQuote);
  const std::u16string& Message() const noexcept { return FMessage; }
  const char* what() const noexcept override { return FUtf8.c_str(); }
  // The index in Message() where the quoted page text begins (it runs to
  // the end), or kNoQuote.
  size_t QuotedFrom() const noexcept { return FQuotedFrom; }

 private:
  std::u16string FMessage;
  std::string FUtf8;
  size_t FQuotedFrom;
};

// A bad index into a child list or a node list.
class EArgumentOutOfRangeException : public Exception {
 public:
  EArgumentOutOfRangeException() : Exception(u"Argument out of range") {}
};

// Raises the parser's error (an Exception) with `message`, whose page text,
// if it quotes some, begins at `quotedFrom`.
[[noreturn]] void RaiseParseError(std::u16string message, size_t quotedFrom = Exception::kNoQuote);

}  // namespace HtmlTree
