#include "JsonSupport.h"

#include <cstdlib>

namespace JsonSupport {

namespace {

// Holds a view of the text, not a copy, so the text must outlive the Reader. ReadValue calls
// itself for nested arrays and objects, so the call stack grows with their depth.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  // Only white space may follow the value: "1 2" fails at offset 2.
  Value ReadDocument() {
    Value value = ReadValue();
    SkipSpace();
    if (at_ != text_.size()) Fail("text after the value");
    return value;
  }

 private:
  [[noreturn]] void Fail(const char* what) const {
    throw std::runtime_error("JSON: " + std::string(what) + " at offset " + std::to_string(at_));
  }
  void SkipSpace() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t')) {
      ++at_;
    }
  }
  bool Take(char c) {
    SkipSpace();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  void Expect(char c) {
    if (!Take(c)) Fail("unexpected character");
  }
  bool TakeWord(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  Value ReadValue() {
    SkipSpace();
    if (at_ >= text_.size()) Fail("end of text");
    Value value;
    const char c = text_[at_];
    if (c == '{') {
      ++at_;
      value.kind = Value::Kind::kObject;
      if (Take('}')) return value;
      do {
        // ReadString expects the quote at the current offset and skips no white space itself.
        SkipSpace();
        std::string key = ReadString();
        Expect(':');
        value.object.emplace_back(std::move(key), ReadValue());
      } while (Take(','));
      Expect('}');
    } else if (c == '[') {
      ++at_;
      value.kind = Value::Kind::kArray;
      if (Take(']')) return value;
      do {
        value.array.push_back(ReadValue());
      } while (Take(','));
      Expect(']');
    } else if (c == '"') {
      value.kind = Value::Kind::kString;
      value.string = ReadString();
    } else if (TakeWord("true")) {
      value.kind = Value::Kind::kBool;
      value.boolean = true;
    } else if (TakeWord("false")) {
      // The flag is false by default, and "null" in the next branch needs nothing set for the same
      // reason.
      value.kind = Value::Kind::kBool;
    } else if (TakeWord("null")) {
    } else {
      char* end = nullptr;
      // strtod needs a terminated string, which a view does not promise, so at most 40 characters
      // are copied out. The end pointer then tells how far to advance.
      const std::string rest(text_.substr(at_, 40));
      value.kind = Value::Kind::kNumber;
      value.number = std::strtod(rest.c_str(), &end);
      if (end == rest.c_str()) Fail("not a value");
      at_ += end - rest.c_str();
    }
    return value;
  }

  unsigned ReadHex4() {
    if (at_ + 4 > text_.size()) Fail("short \\u escape");
    const unsigned value = std::stoul(std::string(text_.substr(at_, 4)), nullptr, 16);
    at_ += 4;
    return value;
  }

  std::string ReadString() {
    if (at_ >= text_.size() || text_[at_] != '"') Fail("string expected");
    ++at_;
    std::string out;
    for (;;) {
      if (at_ >= text_.size()) Fail("unterminated string");
      const char c = text_[at_++];
      if (c == '"') return out;
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (at_ >= text_.size()) Fail("unterminated escape");
      const char e = text_[at_++];
      switch (e) {
        case 'n':
          out.push_back('\n');
          break;
        case 't':
          out.push_back('\t');
          break;
        case 'r':
          out.push_back('\r');
          break;
        case 'b':
          out.push_back('\b');
          break;
        case 'f':
          out.push_back('\f');
          break;
        case 'u': {
          char32_t code = ReadHex4();
          if (code >= 0xD800 && code <= 0xDBFF && text_.substr(at_, 2) == "\\u") {
            // The offset is kept so that a second escape that is no low surrogate can be read
            // again as a character of its own.
            const std::size_t back = at_;
            at_ += 2;
            const unsigned low = ReadHex4();
            if (low >= 0xDC00 && low <= 0xDFFF) {
              code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            } else {
              at_ = back;
            }
          }
          AppendUtf8(out, code);
          break;
        }
        default:
          // A quote, backslash or slash stands for itself.
          out.push_back(e);
          break;
      }
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

// The first of repeated names wins. A value that is no object has no members, so the result is
// null. The pointer is into this value and lasts no longer than it.
const Value* Value::Find(std::string_view key) const {
  for (const auto& [name, value] : object) {
    if (name == key) return &value;
  }
  return nullptr;
}

Value Parse(std::string_view text) { return Reader(text).ReadDocument(); }

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    // U+20AC becomes E2 82 AC: the top 4 bits, then two groups of 6.
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string Unescape(std::string_view text) {
  // The text is UTF-8 already; only "\uXXXX" sequences change. A high
  // surrogate followed by a low one joins into one character.
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 5 < text.size() && text[i + 1] == 'u') {
      char32_t code = std::stoul(std::string(text.substr(i + 2, 4)), nullptr, 16);
      // Leaves i on the last hex digit, as the loop's own step moves past it. A second escape
      // therefore starts at i + 1, and joining it adds its 6 characters.
      i += 5;
      if (code >= 0xD800 && code <= 0xDBFF && i + 6 < text.size() && text[i + 1] == '\\' &&
          text[i + 2] == 'u') {
        const unsigned low = std::stoul(std::string(text.substr(i + 3, 4)), nullptr, 16);
        if (low >= 0xDC00 && low <= 0xDFFF) {
          code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          i += 6;
        }
      }
      AppendUtf8(out, code);
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

}  // namespace JsonSupport
