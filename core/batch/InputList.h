#pragma once
// A list of inputs (`--inputs-from FILE`), read one name at a time as the
// run needs them, so that a long list (or one still being written by
// another program) costs no memory and its first pages start at once.

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>

namespace Quorvane {

// One entry of a list: a name, and the base its line gave.
struct TListedName {
  std::string Name;  // the bytes as written (may hold a NUL byte when the list is not NUL-separated)
  std::optional<std::string> Base;
};

// Cuts an entry into its name and its base: an entry whose last TAB is
// followed by an address (a scheme, "http:" or "https:" in any letter case,
// then "//") is NAME TAB ADDRESS; any other entry is a name as a whole (a
// file name may hold a TAB).
TListedName SplitListedName(std::string entry);

// The longest entry of a list: a file name and its base address fit many
// times over; what is longer is no list of names (/dev/zero on standard input).
inline constexpr std::size_t kMaxListEntryBytes = 64 << 10;

// Reads the entries of a list from an open file (not owned; standard input
// too). Entries end at LF (a CR before it is dropped) or, NUL-separated, at
// NUL bytes; empty entries are passed over. The list is read within
// `maxBytes` and each entry within kMaxListEntryBytes, so that a stream that
// never ends (a run of NUL bytes read with -0) ends the run.
class TInputList {
 public:
  // `shownName` names the list in messages ("the list --inputs-from x.txt").
  TInputList(std::FILE* file, bool nulSeparated, std::string shownName, std::size_t maxBytes)
      : FFile(file), FNulSeparated(nulSeparated), FShownName(std::move(shownName)), FMaxBytes(maxBytes) {}

  // The next entry, or nothing at the end. Raises std::runtime_error when
  // the file cannot be read, is larger than its bound ("the list
  // --inputs-from x.txt is larger than 256 MB (--max-size)") or holds a
  // longer entry ("... has an entry longer than 65536 bytes").
  std::optional<TListedName> Next();

 private:
  std::FILE* FFile;
  bool FNulSeparated;
  std::string FShownName;
  std::size_t FMaxBytes;
  std::size_t FRead = 0;  // bytes read so far
};

}  // namespace Quorvane
