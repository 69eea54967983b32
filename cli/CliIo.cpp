#include "CliIo.h"

#include "base/Blanks.h"
#include "base/Utf8.h"
#include "core/batch/ErrorLine.h"
#include "htmlparser/HtmlTree.h"

namespace QuorvaneCli {

void WriteUtf8(std::FILE* out, std::u16string_view text) {
  const std::string bytes = Base::Utf16ToUtf8(text);
  std::fwrite(bytes.data(), 1, bytes.size(), out);
}

void Flush(std::string& out) {
  std::fwrite(out.data(), 1, out.size(), stdout);
  out.clear();
}

void FinishOutput() {
  if (std::fflush(stdout) != 0 || std::ferror(stdout))
    throw std::runtime_error("cannot write standard output");
}

void WriteError(const std::exception& error) {
  std::string line = Quorvane::ShownErrorMessage(error);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

namespace {

// How an ASCII unit is written in a JSON string: nullptr as it is, else its
// escape ("" for the \u00XX form).
struct TJsonEscapes {
  const char* Of[0x80] = {};
};
constexpr TJsonEscapes kJsonEscapes = [] {
  TJsonEscapes escapes;
  for (int c = 0; c < 0x20; ++c) escapes.Of[c] = "";
  escapes.Of[static_cast<int>('"')] = "\\\"";
  escapes.Of[static_cast<int>('\\')] = "\\\\";
  escapes.Of[static_cast<int>('\n')] = "\\n";
  escapes.Of[static_cast<int>('\r')] = "\\r";
  escapes.Of[static_cast<int>('\t')] = "\\t";
  escapes.Of[static_cast<int>('\b')] = "\\b";
  escapes.Of[static_cast<int>('\f')] = "\\f";
  return escapes;
}();

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

// Stretches that need no escape go to the UTF-8 encoder whole; between them,
// the escapes.
void AppendJsonString(std::string& out, std::u16string_view text) {
  static const char kHex[] = "0123456789abcdef";
  out += '"';
  size_t runStart = 0;  // start of the stretch not yet written
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    const char* escape = nullptr;
    if (c < 0x80) {
      escape = kJsonEscapes.Of[c];
      if (escape == nullptr) continue;
    } else if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      ++i;  // a well-formed pair goes to the encoder with its stretch
      continue;
    } else if (!IsHighSurrogate(c) && !IsLowSurrogate(c) && c != 0x2028 && c != 0x2029) {
      continue;
    }
    // Here: an escape. A lone surrogate is written \uXXXX; so are U+2028 and
    // U+2029, valid in JSON but line ends for many line readers (Python's
    // splitlines, JavaScript before ES2019), so each record stays one line
    // whatever reads it.
    Base::AppendUtf8(out, text.substr(runStart, i - runStart));
    if (escape != nullptr && *escape != '\0') {
      out += escape;
    } else {
      out += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
    }
    runStart = i + 1;
  }
  Base::AppendUtf8(out, text.substr(runStart));
  out += '"';
}

void AppendCsvField(std::string& out, std::string_view text) {
  const bool quoted = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                      (!text.empty() && (text.front() == ' ' || text.back() == ' ' || text.front() == '\t' ||
                                         text.back() == '\t'));
  if (!quoted) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void AppendTsvField(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
}

std::u16string CollapseBlanks(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  bool pendingBlank = false;
  for (char16_t c : text) {
    if (Base::IsHtmlWhitespace(c)) {
      pendingBlank = !out.empty();
      continue;
    }
    if (pendingBlank) out += u' ';
    pendingBlank = false;
    out += c;
  }
  return out;
}

}  // namespace QuorvaneCli
