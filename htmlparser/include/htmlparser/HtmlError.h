#pragma once
// The parser's exceptions. Every error carries a UTF-16 message; what()
// answers the same message in UTF-8.

#include <exception>
#include <string>
#include <string_view>

namespace HtmlTree {

// The general error: a plain exception carrying only its message.
class Exception : public std::exception {
 public:
  explicit Exception(std::u16string message);
  const std::u16string& Message() const noexcept { return FMessage; }
  const char* what() const noexcept override { return FUtf8.c_str(); }

 private:
  std::u16string FMessage;
  std::string FUtf8;
};

// A bad index into a child list or a node list.
class EArgumentOutOfRangeException : public Exception {
 public:
  EArgumentOutOfRangeException() : Exception(u"Argument out of range") {}
};

// Raises the parser's error (an Exception) with `message`.
[[noreturn]] void RaiseParseError(std::u16string message);

}  // namespace HtmlTree
