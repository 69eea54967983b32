#pragma once
// What the program asks of the operating system beyond standard C++: the
// one-instance-per-logon guard of the window program, libraries loaded while
// the program runs, and the arguments, files and standard streams of a
// command-line program. Everything that differs between Windows and the
// other systems lives in Platform.cpp and nowhere else.
//
// Texts handed in or out as std::string are UTF-8.

#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Quorvane {

// ---- The single-instance guard ----

// Claims the guard named `name` for this process. Answers true when no other
// process of the same user logon holds it; the claim then lasts until this
// process ends, when the system releases it (the program never gives it back).
// Answers false when another process holds the guard, or when the guard
// cannot be made at all.
//
// Windows: a named mutex `name` in the logon's local namespace, owned by the
// creator. Elsewhere: an advisory lock on the file "<name>.lock" in the user's
// runtime folder ($XDG_RUNTIME_DIR, else /tmp/quorvane-<uid>); the lock goes
// with the process's open file, so the system drops it when the process dies.
bool ClaimSingleInstance(std::u16string_view name);

// ---- Libraries loaded at run time ----
// A library that only some commands or texts need (the HTTP client, ICU) is
// loaded when first needed, so that everything else starts without it and
// without the libraries it depends on.

// A library that cannot be loaded, or lacks a function. what() names the
// library, and for a failed load gives the system's reason (UTF-8).
class ELibraryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One library loaded into the process. Once loaded it stays until the process
// ends: nothing unloads it, so the addresses taken from it never go stale and
// a library that registers exit handlers of its own keeps its code for them.
// Copies name the same library.
class TSharedLibrary {
 public:
  // Loads the file `fileName` (UTF-8), searched for the system's usual way
  // when it names no folder; loading a library the process holds already
  // answers that one. Raises ELibraryError.
  explicit TSharedLibrary(std::string_view fileName);

  // The address of the function `name` that the library exports; the caller
  // casts it to the function's own type. Raises ELibraryError when the
  // library has no such function.
  void* Function(const char* name) const;

  // Stores in `function` the address of the function `name`, as the type
  // `TFunction` (the type the library's header declares for it). Raises as
  // Function does.
  template <class TFunction>
  void Find(TFunction& function, const char* name) const {
    function = reinterpret_cast<TFunction>(Function(name));
  }

  const std::string& FileName() const { return FFileName; }

 private:
  std::string FFileName;  // as given to the constructor, for messages
  void* FHandle;          // the system's handle; never released
};

// ---- Arguments, files and standard streams ----

// The program's arguments as UTF-8, its own name first. `argc` and `argv` are
// main's. Windows hands main its arguments in the ANSI code page, which loses
// every character outside it, so there they are read again as the system holds
// them (UTF-16); elsewhere the system's bytes are taken as they are.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Opens the file named `fileName` (UTF-8) with the std::fopen mode `mode`.
// Answers nullptr with errno set when it cannot; the caller closes the file.
std::FILE* OpenFile(const std::string& fileName, const char* mode);

// Makes standard input, output and error carry bytes unchanged. Windows would
// otherwise write "\r\n" for "\n", read a "\r\n" of the input as "\n" and
// end the input at the first Ctrl-Z byte. A stream the process was started
// without is left alone.
void UseBinaryStandardStreams();

// Whether `stream` is a terminal (for a progress line that only a person watches).
bool IsTerminal(std::FILE* stream);

// Whether `path` (UTF-8) names a folder (following links).
bool IsFolder(const std::string& path);

// One entry of a folder.
struct TFolderEntry {
  std::string Name;  // UTF-8, without the folder
  bool Folder;       // a folder itself, not a link to one
  bool File;         // a regular file, or a link to one
};

// The entries of the folder `path` (UTF-8) other than "." and "..", in the
// system's order. Raises std::runtime_error ("cannot read the folder PATH:
// REASON").
std::vector<TFolderEntry> ListFolder(const std::string& path);

// The bytes of the file named `path` (UTF-8), or of standard input when it is
// "-". Raises std::runtime_error naming the file and the system's reason
// ("cannot open a.html: No such file or directory", "cannot read ...").
std::string ReadAllBytes(const std::string& path);

// ---- Memory ----

// Lets the process keep the memory of the large blocks it frees (up to a few
// hundred megabytes) for its next allocations, instead of giving it back to
// the system at once. The window reads, parses and lists pages of many
// megabytes again and again; memory given back and asked for again costs a
// page fault per page (tens of milliseconds per 10 MB on some machines).
// Where the C library offers no such setting, nothing happens.
void KeepFreedMemoryForReuse();

}  // namespace Quorvane
