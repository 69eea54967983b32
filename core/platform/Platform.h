#pragma once
// What the program asks of the operating system beyond standard C++: the
// one-instance-per-logon guard of the window program, libraries loaded while
// the program runs, and the arguments, files and standard streams of a
// command-line program. Everything that differs between Windows and the
// other systems lives in Platform.cpp and nowhere else.
//
// Texts handed in or out as std::string are UTF-8.

#include <cstddef>
#include <cstdint>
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

// ---- Inputs of a batch run ----

// What a name stands for, as the system sees it (links followed).
struct TFileIdentity {
  enum TType {
    Missing,     // no such file, or it cannot be looked at: Reason says why
    Regular,     // a regular file
    Folder,      // a folder
    CharDevice,  // a character device (/dev/zero, a terminal)
    Fifo,        // a named pipe, or a pipe (/dev/fd/N of one)
    Other,       // a block device, a socket, ...
  } Type = Missing;
  std::uint64_t Device = 0;  // the file system and file number: equal for one file however named;
  std::uint64_t Inode = 0;   //   0 where the system tells none (Windows)
  std::string Reason;        // for Missing: the system's reason ("No such file or directory")

  // Whether both name the same file, known by its number.
  bool SameFile(const TFileIdentity& other) const {
    return Inode != 0 && Type != Missing && Device == other.Device && Inode == other.Inode;
  }
};

// What `path` (UTF-8) stands for.
TFileIdentity IdentifyFile(const std::string& path);

// What standard input is.
TFileIdentity IdentifyStandardInput();

// A read that went past its bound. what() names the file and the bound.
class EFileTooLarge : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How ReadBoundedBytes reads.
struct TReadBounds {
  // The most bytes it takes: a larger file fails (a regular file before
  // any byte is read, a stream once one byte more has come).
  std::size_t MaxBytes = std::size_t{256} << 20;
  // For a named pipe: how long to wait (milliseconds) for its first byte or
  // its end, so that a pipe no program writes to fails instead of blocking
  // the run for ever. Standard input is waited for without a bound.
  int PipeWaitMs = 10000;
};

// The bytes of the file named `path` (UTF-8), or of standard input when it
// is "-", as ReadAllBytes reads them, within `bounds`. `shownName` names the
// file in messages (the caller's escaped form of the name). Raises
// EFileTooLarge, or std::runtime_error ("cannot open NAME: REASON",
// "cannot read NAME: REASON", "nothing came through the pipe NAME in 10 s ...").
std::string ReadBoundedBytes(const std::string& path, const TReadBounds& bounds,
                             const std::string& shownName);

// ---- Memory ----

// Lets the process keep the memory of the large blocks it frees (up to a few
// hundred megabytes) for its next allocations, instead of giving it back to
// the system at once. The window reads, parses and lists pages of many
// megabytes again and again; memory given back and asked for again costs a
// page fault per page (tens of milliseconds per 10 MB on some machines).
// Where the C library offers no such setting, nothing happens.
void KeepFreedMemoryForReuse();

}  // namespace Quorvane
