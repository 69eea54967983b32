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

// What claiming the guard came to.
enum class TInstanceClaim {
  Claimed,        // this process holds the guard now
  HeldElsewhere,  // another process of the same user logon holds it
  Unavailable,    // the guard cannot be made safely (Problem says why)
};

struct TSingleInstance {
  TInstanceClaim Claim = TInstanceClaim::Unavailable;
  // The name of the local channel beside the guard through which a later
  // start reaches the process holding it (a QLocalServer name): on Windows
  // a pipe name of the logon session, elsewhere the path of a socket file in
  // the guard's folder. Empty when Unavailable.
  std::string Channel;
  // Why the guard cannot be made (UTF-8), when Unavailable.
  std::string Problem;

  // Whether this process holds the guard.
  explicit operator bool() const { return Claim == TInstanceClaim::Claimed; }
};

// Claims the guard named `name` (plain ASCII: letters, digits, "-", "_",
// ".") for this process, for the rest of its life: the system releases it
// when the process ends, also when it is killed (the program never gives it
// back).
//
// Windows: a named mutex `name` in the logon's local namespace, owned by the
// creator. Elsewhere: an advisory lock on the file "<name>.lock" in a folder
// that only this user controls, the first of:
//   1. $XDG_RUNTIME_DIR, when it is set to an absolute path of a folder of
//      this user's that no one else may enter (mode 0700 or stricter);
//   2. "quorvane" in the user's cache folder ($XDG_CACHE_HOME when absolute,
//      else ".cache" in the home folder, $HOME or the user database's), each
//      made when missing (mode 0700); the cache folder must be this user's
//      (or the system's) and writable by no one else, and "quorvane" this
//      user's and closed to everyone else.
// A folder or file another user made, a link in the place of either, or a
// folder others may write to is refused. When neither folder serves, the
// answer is Unavailable with the reasons.
TSingleInstance ClaimSingleInstance(std::u16string_view name);

// Lets the process holding the guard bring its window to the front at the
// request of this one. Windows gives the foreground only to the process the
// user just started (this one), which may pass the right on; elsewhere
// nothing is needed and nothing happens.
void AllowInstanceToComeToFront();

// Puts the top-level window `windowHandle` (the window system's handle of
// it) above the windows of other programs. Windows keeps a program that is
// not in the foreground from stacking its windows over the foreground one,
// but lets any program make its window topmost: so the window is made
// topmost and at once not, which leaves it on top, then asks for the
// foreground (given when the process the user started allowed it, see
// above). Elsewhere the toolkit's own raise suffices and nothing happens.
void RaiseAboveOtherPrograms(std::uintptr_t windowHandle);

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
