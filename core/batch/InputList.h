#pragma once
// A list of inputs (`--inputs-from FILE`), read one name at a time as the
// run needs them, so that a long list (or one still being written by
// another program) costs no memory and its first pages start at once.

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

// Reads the entries of a list from an open file (not owned; standard input
// too). Entries end at LF (a CR before it is dropped) or, NUL-separated, at
// NUL bytes; empty entries are passed over.
class TInputList {
 public:
  TInputList(std::FILE* file, bool nulSeparated) : FFile(file), FNulSeparated(nulSeparated) {}

  // The next entry, or nothing at the end. Raises std::runtime_error when
  // the file cannot be read.
  std::optional<TListedName> Next();

 private:
  std::FILE* FFile;
  bool FNulSeparated;
};

}  // namespace Quorvane
