#pragma once
// Input and output helpers shared by the commands.

#include <cstddef>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

namespace QuorvaneCli {

// Writes `text` to `out` as UTF-8; a lone surrogate becomes U+FFFD.
void WriteUtf8(std::FILE* out, std::u16string_view text);

// Output is gathered as UTF-8 in a text and written to standard output
// whenever the text reaches kFlushAt bytes (see Flush).
inline constexpr std::size_t kFlushAt = 1 << 20;

// Writes `out` to standard output and empties it.
void Flush(std::string& out);

// Ends a command's output: flushes standard output. Throws
// std::runtime_error("cannot write standard output") when any write to it
// failed (a full disk, a closed pipe ...).
void FinishOutput();

// Prints the message of `error` as standard error shows it
// (ShownErrorMessage, core/batch/ErrorLine.h) and a line feed on standard error.
void WriteError(const std::exception& error);

// Appends `text` as a JSON string literal (quotes included) to `out`:
// UTF-8, with control characters, a lone surrogate, U+2028 and U+2029
// written as escapes (\n, \u2028 ...), so that a record never spans lines.
void AppendJsonString(std::string& out, std::u16string_view text);

// Appends `text` (UTF-8) to `out` as one field of a TSV record: a backslash,
// TAB, LF and CR inside it are written \\, \t, \n and \r.
void AppendTsvField(std::string& out, std::string_view text);

// Appends `text` (UTF-8) to `out` as one field of a CSV record (RFC 4180):
// as it is, or in double quotes (each quote inside doubled) when it holds a
// comma, a double quote, CR or LF, or begins or ends with a blank.
void AppendCsvField(std::string& out, std::string_view text);

// `text` with HTML whitespace at either end removed and each run of it
// inside made one space: a text as one line of a record.
std::u16string CollapseBlanks(std::u16string_view text);

}  // namespace QuorvaneCli
