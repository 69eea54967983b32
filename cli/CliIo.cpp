#include "CliIo.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "HtmlTree.h"
#include "Platform.h"

namespace QuorvaneCli {

std::string ReadInput(const std::string& path) {
  const bool useStdin = path.empty() || path == "-";
  std::FILE* in = useStdin ? stdin : Quorvane::OpenFile(path, "rb");
  if (!in) throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
  // Reads straight into the text, in room that doubles (a regular file's
  // size is known at once, so it takes one read).
  std::string bytes;
  size_t used = 0;
  if (!useStdin && std::fseek(in, 0, SEEK_END) == 0) {
    const long size = std::ftell(in);
    if (size > 0) bytes.resize(static_cast<size_t>(size) + 1);
    std::rewind(in);
  }
  for (;;) {
    if (bytes.size() == used) bytes.resize(std::max<size_t>(used * 2, 1 << 16));
    const size_t n = std::fread(bytes.data() + used, 1, bytes.size() - used, in);
    used += n;
    if (n == 0) break;
  }
  bytes.resize(used);
  const bool failed = std::ferror(in);
  if (!useStdin) std::fclose(in);
  if (failed) throw std::runtime_error("cannot read " + (useStdin ? std::string("standard input") : path));
  return bytes;
}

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

void WriteError(const std::exception& error) {
  if (const auto* parserError = dynamic_cast<const HtmlTree::Exception*>(&error)) {
    WriteUtf8(stderr, parserError->Message());
  } else {
    std::fputs(error.what(), stderr);
  }
  std::fputc('\n', stderr);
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
      case u'"': shortEscape = "\\\""; break;
      case u'\\': shortEscape = "\\\\"; break;
      case u'\n': shortEscape = "\\n"; break;
      case u'\r': shortEscape = "\\r"; break;
      case u'\t': shortEscape = "\\t"; break;
      case u'\b': shortEscape = "\\b"; break;
      case u'\f': shortEscape = "\\f"; break;
      default: break;
    }
    const bool high = c >= 0xD800 && c <= 0xDBFF;
    const bool low = c >= 0xDC00 && c <= 0xDFFF;
    if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      ++i;  // a well-formed pair goes to the encoder with its stretch
      continue;
    }
    if (shortEscape || c < 0x20 || high || low) {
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

}  // namespace QuorvaneCli
