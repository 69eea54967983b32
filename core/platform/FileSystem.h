#pragma once
// Files and folders by name, as the system sees them: opening a file,
// whether a name is a folder, a folder's entries, and what a name stands
// for (its kind and file number). Names are UTF-8.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace Quorvane {

// Whether a backslash separates names in a path, as '/' does everywhere.
#ifdef _WIN32
inline constexpr bool kBackslashSeparates = true;
#else
inline constexpr bool kBackslashSeparates = false;
#endif

// Whether `c` separates names in a path.
constexpr bool IsSeparator(char c) { return c == '/' || (kBackslashSeparates && c == '\\'); }

// The separator that joins a name to the folder `path` in the names a walk
// shows: the one `path` uses last, so that names keep the style they were
// given in ("pages\\a.html" on Windows for "pages\\"), else '/'.
char SeparatorFor(const std::string& path);

// Opens the file named `fileName` (UTF-8) with the std::fopen mode `mode`.
// Answers nullptr with errno set when it cannot; the caller closes the file.
std::FILE* OpenFile(const std::string& fileName, const char* mode);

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
  std::uint64_t Size = 0;    // for Regular: its length in bytes
  std::string Reason;        // for Missing: the system's reason ("No such file or directory")

  // Whether both name the same file, known by its number.
  bool SameFile(const TFileIdentity& other) const {
    return Inode != 0 && Type != Missing && Device == other.Device && Inode == other.Inode;
  }
};

// One entry of a folder.
struct TFolderEntry {
  std::string Name;  // UTF-8, without the folder
  bool Folder;       // a folder itself, not a link to one
  bool File;         // a regular file, or a link to one
  // What it stands for, links followed: Regular for a File, Folder for a
  // folder or a link to one; for anything else Fifo, CharDevice, Other, or
  // Missing for a link that leads to nothing (dangling, or a loop of links),
  // with the system's reason.
  TFileIdentity::TType Type = TFileIdentity::Regular;
  std::string Reason;
};

// The entries of the folder `path` (UTF-8) other than "." and "..", in the
// system's order. Raises std::runtime_error ("cannot read the folder PATH:
// REASON").
std::vector<TFolderEntry> ListFolder(const std::string& path);

// What `path` (UTF-8) stands for. A name that ends in a separator
// ("pages/") must be a folder.
TFileIdentity IdentifyFile(const std::string& path);

// What standard input is.
TFileIdentity IdentifyStandardInput();

}  // namespace Quorvane
