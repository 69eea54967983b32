#pragma once
// Why an input of a batch link run gave no links: a kind for programs (the
// `error` field of jsonl's status objects) beside the message for people.

#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Quorvane {

enum class TInputErrorKind {
  Read,        // "read": a file, folder or list that cannot be opened or read, a device, standard input again
  TooLarge,    // "too-large": above the size bound (--max-size), read or fetched
  Address,     // "address": an address the fetch refuses (the window's address check)
  Fetch,       // "fetch": the fetch failed (connection, time-out, redirects, ...)
  HttpStatus,  // "http-status": the server answered a status outside 2xx
  Charset,     // "charset": the charset is unknown
  Parse,       // "parse": the parser's error (its message as the parser words it)
  Library,     // "library": a library the run needs cannot be loaded (ICU, libpsl, libcurl)
  Name,        // "name": a listed name that cannot name a file (it holds a NUL byte)
  Warc,        // "warc": a web archive's record that cannot be read
  NotHtml,     // "not-html": evidently no page (binary data, an archive named without its ending): skipped
  NoPages,     // "no-pages": a folder without a page file in it: skipped
  NotFile,     // "not-file": in a folder, an entry named as a page that is no file (a link to nothing,
               //   a named pipe, a device): skipped
};

// The kind's name: "read", "too-large", ... as listed above.
std::string_view InputErrorKindName(TInputErrorKind kind);

// Whether an input of this kind was passed over rather than failed: a
// warning, which leaves the exit code as it is (NotHtml, NoPages, NotFile).
bool IsSkip(TInputErrorKind kind);

// An input that failed or was passed over, with its kind. what() is the
// message (UTF-8), written after the input's name.
class EInputError : public std::runtime_error {
 public:
  EInputError(TInputErrorKind kind, const std::string& message) : std::runtime_error(message), FKind(kind) {}
  TInputErrorKind Kind() const { return FKind; }

 private:
  TInputErrorKind FKind;
};

// The kind of an error raised while an input was loaded, parsed or listed:
// EInputError's own; Parse for the parser's error; Fetch for EFetchError
// (TooLarge when the body was too large); Charset for ECharsetError; Library
// for ELibraryError; Read for anything else.
TInputErrorKind InputErrorKindOf(const std::exception& error);

}  // namespace Quorvane
