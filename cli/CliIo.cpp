#include "CliIo.h"

#include "core/platform/Platform.h"
#include "htmlparser/HtmlTree.h"

namespace QuorvaneCli {

std::string ReadInput(const std::string& path) { return Quorvane::ReadAllBytes(path.empty() ? "-" : path); }

void WriteUtf8(std::FILE* out, std::u16string_view text) {
  const std::string bytes = HtmlTree::Utf16ToUtf8(text);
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

std::string ErrorText(const std::exception& error) {
  if (const auto* parserError = dynamic_cast<const HtmlTree::Exception*>(&error))
    return HtmlTree::Utf16ToUtf8(parserError->Message());
  return error.what();
}

void WriteError(const std::exception& error) {
  std::string line = ErrorText(error);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

void AppendJsonString(std::string& out, std::u16string_view text) {
  static const char kHex[] = "0123456789abcdef";
  auto appendEscape = [&out](char16_t c) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
  };
  out += '"';
  size_t runStart = 0;  // start of a stretch passed to the UTF-8 encoder whole
  auto flush = [&](size_t end) {
    if (end > runStart) out += HtmlTree::Utf16ToUtf8(text.substr(runStart, end - runStart));
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    const char* shortEscape = nullptr;
    switch (c) {
      case u'"':
        shortEscape = "\\\"";
        break;
      case u'\\':
        shortEscape = "\\\\";
        break;
      case u'\n':
        shortEscape = "\\n";
        break;
      case u'\r':
        shortEscape = "\\r";
        break;
      case u'\t':
        shortEscape = "\\t";
        break;
      case u'\b':
        shortEscape = "\\b";
        break;
      case u'\f':
        shortEscape = "\\f";
        break;
      default:
        break;
    }
    const bool high = c >= 0xD800 && c <= 0xDBFF;
    const bool low = c >= 0xDC00 && c <= 0xDFFF;
    if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      ++i;  // a well-formed pair goes to the encoder with its stretch
      continue;
    }
    // U+2028 and U+2029 are valid in JSON but end a line for many line
    // readers (Python's splitlines, JavaScript before ES2019): escaped, so
    // that each record stays one line whatever reads it.
    const bool lineSeparator = c == 0x2028 || c == 0x2029;
    if (shortEscape || c < 0x20 || high || low || lineSeparator) {
      flush(i);
      if (shortEscape)
        out += shortEscape;
      else
        appendEscape(c);
      runStart = i + 1;
    }
  }
  flush(text.size());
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
    if (HtmlTree::IsHtmlWhitespace(c)) {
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
