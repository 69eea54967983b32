#pragma once
// A small JSON reader for the html5lib tokenizer tests: values as a tree,
// strings as UTF-8 (a lone surrogate escape is written as its three-byte
// form, which the tokenizer passes through like any other character).

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace JsonSupport {

struct Value {
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject } kind = Kind::kNull;
  bool boolean = false;
  double number = 0;
  std::string string;
  std::vector<Value> array;
  std::vector<std::pair<std::string, Value>> object;  // in the order written

  // The member `key` of an object, or null.
  const Value* Find(std::string_view key) const;
};

// Reads one JSON text; throws std::runtime_error on malformed input.
Value Parse(std::string_view text);

// Appends the UTF-8 form of `c` (surrogates included, as three bytes).
void AppendUtf8(std::string& out, char32_t c);

// Replaces each \uXXXX of `text` by its character (the tests' doubleEscaped form).
std::string Unescape(std::string_view text);

}  // namespace JsonSupport
