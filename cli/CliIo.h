#pragma once
// Input and output helpers shared by the commands.

#include <cstdio>
#include <string>
#include <string_view>

namespace QuorvaneCli {

// The bytes of FILE, or of standard input when `path` is empty or "-".
// Throws std::runtime_error naming the file when it cannot be read.
std::string ReadInput(const std::string& path);

// Writes `text` to `out` as UTF-8; a lone surrogate becomes U+FFFD.
void WriteUtf8(std::FILE* out, std::u16string_view text);

// Appends `text` as a JSON string literal (quotes included) to `out`:
// UTF-8, with a lone surrogate written as a \uXXXX escape.
void AppendJsonString(std::string& out, std::u16string_view text);

}  // namespace QuorvaneCli
