#include "Platform.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <windows.h>
// windows.h first: shellapi.h needs its types.
#include <shellapi.h>
#else
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#endif

namespace Quorvane {

#ifdef _WIN32

namespace {

// UTF-8 to UTF-16 and back; an ill-formed sequence becomes U+FFFD.
std::wstring Utf8ToWide(std::string_view text) {
  if (text.empty()) return {};
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

std::string WideToUtf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                       nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size, nullptr,
                      nullptr);
  return utf8;
}

// The system's text for the error `code`, in UTF-8, without the line break
// Windows ends it with. The text's "%1" (the file the error is about, as in
// "%1 is not a valid Win32 application.") becomes `fileName`; the system's
// other inserts are left as they are, never read from memory that is not there.
std::string SystemErrorText(DWORD code, std::string_view fileName) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (length == 0 || text == nullptr) return "error " + std::to_string(code);
  std::wstring wide(text, length);
  LocalFree(text);
  while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L' '))
    wide.pop_back();
  const std::wstring wideFileName = Utf8ToWide(fileName);
  for (size_t at = wide.find(L"%1"); at != std::wstring::npos;
       at = wide.find(L"%1", at + wideFileName.size()))
    wide.replace(at, 2, wideFileName);
  return WideToUtf8(wide);
}

}  // namespace

#endif

// ---- The single-instance guard ----

#ifdef _WIN32

// 1. Create the named mutex, owned by this thread from the start.
// 2. No handle: the guard cannot be made.
// 3. The mutex existed already: another instance holds it; close our handle.
// 4. Otherwise keep the handle open for the life of the process.
// The channel is a pipe named after the guard and the logon session: pipe
// names, unlike the mutex's, are seen by every session of the machine.
TSingleInstance ClaimSingleInstance(std::u16string_view name) {
  TSingleInstance instance;
  const std::wstring wideName(name.begin(), name.end());
  DWORD session = 0;
  ProcessIdToSessionId(GetCurrentProcessId(), &session);
  const std::string channel(name.begin(), name.end());
  HANDLE mutex = CreateMutexW(nullptr, TRUE, wideName.c_str());
  if (mutex == nullptr) {
    instance.Problem = "cannot make the mutex " + channel + ": " + SystemErrorText(GetLastError(), {});
    return instance;
  }
  instance.Channel = channel + "-session-" + std::to_string(session);
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    instance.Claim = TInstanceClaim::HeldElsewhere;
    return instance;
  }
  instance.Claim = TInstanceClaim::Claimed;
  return instance;  // the handle stays open; the system closes it when the process ends
}

void AllowInstanceToComeToFront() { AllowSetForegroundWindow(ASFW_ANY); }

void RaiseAboveOtherPrograms(std::uintptr_t windowHandle) {
  const HWND window = reinterpret_cast<HWND>(windowHandle);
  constexpr UINT kKeepPlaceAndSize = SWP_NOMOVE | SWP_NOSIZE | SWP_NOOWNERZORDER;
  SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, kKeepPlaceAndSize);
  SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, kKeepPlaceAndSize);
  SetForegroundWindow(window);
}

#else

namespace {

// The guard's names are plain ASCII ("Quorvane"); any other character becomes
// "_" so the file name stays one path component.
std::string GuardFileName(std::u16string_view name) {
  std::string fileName;
  for (char16_t c : name) {
    const bool plain = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
                       c == u'-' || c == u'_' || c == u'.';
    fileName += plain ? static_cast<char>(c) : '_';
  }
  if (fileName.empty() || fileName[0] == '.') fileName.insert(0, "_");
  return fileName;
}

// Why `folder` is no folder that only this user controls, or nothing when
// it is one: it must be a folder (not a link to one) owned by this user,
// and, when `closed`, no one else may do anything in it; otherwise no one
// else may write to it (its owner may then also be the system).
std::optional<std::string> UnsafeFolder(const std::string& folder, bool closed) {
  struct stat info {};
  if (lstat(folder.c_str(), &info) != 0) return folder + ": " + std::strerror(errno);
  if (S_ISLNK(info.st_mode)) return folder + " is a link";
  if (!S_ISDIR(info.st_mode)) return folder + " is not a folder";
  const uid_t uid = getuid();
  if (info.st_uid != uid && (closed || info.st_uid != 0))
    return folder + " belongs to another user (uid " + std::to_string(info.st_uid) + ")";
  if (closed && (info.st_mode & 077) != 0) return folder + " is open to other users";
  if (!closed && (info.st_mode & 022) != 0) return folder + " may be written by other users";
  return std::nullopt;
}

// Makes `folder` (mode 0700) unless it exists; answers why not when that fails.
std::optional<std::string> MakeFolder(const std::string& folder) {
  if (mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) return std::nullopt;
  return "cannot make " + folder + ": " + std::strerror(errno);
}

// The user's home folder: $HOME when absolute, else the user database's.
std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return home;
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr)
    return entry->pw_dir;
  return {};
}

// The folder of the guard (the list in Platform.h), or the reasons why
// none serves, joined by "; ".
std::string GuardFolder(std::string& problem) {
  // 1. The runtime folder.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') {
    const std::optional<std::string> unsafe = UnsafeFolder(runtime, true);
    if (!unsafe) return runtime;
    problem = "XDG_RUNTIME_DIR: " + *unsafe + "; ";
  }
  // 2. "quorvane" in the cache folder.
  std::string cache;
  if (const char* xdgCache = std::getenv("XDG_CACHE_HOME"); xdgCache != nullptr && xdgCache[0] == '/') {
    cache = xdgCache;
  } else {
    const std::string home = HomeFolder();
    if (home.empty()) {
      problem += "no home folder";
      return {};
    }
    cache = home + "/.cache";
  }
  while (cache.size() > 1 && cache.back() == '/') cache.pop_back();
  const std::string folder = cache + "/quorvane";
  std::optional<std::string> unsafe = MakeFolder(cache);
  if (!unsafe) unsafe = UnsafeFolder(cache, false);
  if (!unsafe) unsafe = MakeFolder(folder);
  if (!unsafe) unsafe = UnsafeFolder(folder, true);
  if (!unsafe) return folder;
  problem += *unsafe;
  return {};
}

}  // namespace

// 1. Find the guard's folder; none: the guard cannot be made.
// 2. Open (or make) the lock file in it, never following a link; it is
//    never handed to child processes (the browser the program starts must
//    not keep it). It must be a file of this user's.
// 3. Take an exclusive lock without waiting. Held elsewhere: another
//    instance runs.
// 4. Otherwise keep the file open for the life of the process.
TSingleInstance ClaimSingleInstance(std::u16string_view name) {
  TSingleInstance instance;
  const std::string folder = GuardFolder(instance.Problem);
  if (folder.empty()) return instance;
  const std::string path = folder + "/" + GuardFileName(name) + ".lock";
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    instance.Problem = "cannot open " + path + ": " + std::strerror(errno);
    return instance;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != getuid()) {
    close(fd);
    instance.Problem = path + " is not a file of this user's";
    return instance;
  }
  int rc;
  do {
    rc = flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  instance.Channel = folder + "/" + GuardFileName(name) + ".socket";
  if (rc != 0) {
    const int error = errno;
    close(fd);
    if (error != EWOULDBLOCK) {
      instance.Channel.clear();
      instance.Problem = "cannot lock " + path + ": " + std::strerror(error);
      return instance;
    }
    instance.Claim = TInstanceClaim::HeldElsewhere;
    return instance;
  }
  instance.Claim = TInstanceClaim::Claimed;
  return instance;  // the file stays open; the system drops the lock when the process ends
}

void AllowInstanceToComeToFront() {}

void RaiseAboveOtherPrograms(std::uintptr_t) {}

#endif

// ---- Libraries loaded at run time ----

#ifdef _WIN32

// Searched in the program's own folder and the system folders, never in the
// current folder (where anyone could leave a file of that name). A file that
// is there but is no library fails with its message like any other: the
// system's error box ("Bad Image") is turned off while it loads.
TSharedLibrary::TSharedLibrary(std::string_view fileName) : FFileName(fileName) {
  DWORD errorMode = 0;
  SetThreadErrorMode(SEM_FAILCRITICALERRORS, &errorMode);
  FHandle = LoadLibraryExW(Utf8ToWide(fileName).c_str(), nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  const DWORD error = GetLastError();
  SetThreadErrorMode(errorMode, nullptr);
  if (FHandle == nullptr)
    throw ELibraryError("Cannot load " + FFileName + ": " + SystemErrorText(error, FFileName));
}

void* TSharedLibrary::Function(const char* name) const {
  void* address = reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(FHandle), name));
  if (address == nullptr)
    throw ELibraryError("Cannot find the function " + std::string(name) + " in " + FFileName);
  return address;
}

#else

namespace {

// The system's reason, without the file name when the system starts its text
// with it (the message names the file once).
std::string WithoutFileName(std::string reason, const std::string& fileName) {
  const std::string prefix = fileName + ": ";
  if (reason.starts_with(prefix)) reason.erase(0, prefix.size());
  return reason;
}

}  // namespace

// Every reference in the library is bound while it loads (a missing one fails
// here, not in the middle of a command), and its names stay its own.
TSharedLibrary::TSharedLibrary(std::string_view fileName) : FFileName(fileName) {
  FHandle = dlopen(FFileName.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (FHandle == nullptr) {
    const char* reason = dlerror();
    throw ELibraryError("Cannot load " + FFileName + ": " +
                        WithoutFileName(reason ? reason : "unknown reason", FFileName));
  }
}

void* TSharedLibrary::Function(const char* name) const {
  void* address = dlsym(FHandle, name);
  if (address == nullptr)
    throw ELibraryError("Cannot find the function " + std::string(name) + " in " + FFileName);
  return address;
}

#endif

// ---- Arguments, files and standard streams ----

#ifdef _WIN32

// The command line as the system holds it, split by the system's own rules.
std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);  // out of memory: what main got
  std::vector<std::string> arguments;
  arguments.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) arguments.push_back(WideToUtf8(wide[i]));
  LocalFree(wide);
  return arguments;
}

std::FILE* OpenFile(const std::string& fileName, const char* mode) {
  return _wfopen(Utf8ToWide(fileName).c_str(), Utf8ToWide(mode).c_str());
}

void UseBinaryStandardStreams() {
  for (std::FILE* stream : {stdin, stdout, stderr}) {
    const int descriptor = _fileno(stream);
    if (descriptor >= 0) _setmode(descriptor, _O_BINARY);  // negative: started without this stream
  }
}

bool IsTerminal(std::FILE* stream) {
  const int descriptor = _fileno(stream);
  return descriptor >= 0 && _isatty(descriptor) != 0;
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Utf8ToWide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::vector<TFolderEntry> ListFolder(const std::string& path) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileExW(Utf8ToWide(path + "\\*").c_str(), FindExInfoBasic, &found,
                                   FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE)
    throw std::runtime_error("cannot read the folder " + path + ": " + SystemErrorText(GetLastError(), path));
  std::vector<TFolderEntry> entries;
  do {
    const std::string name = WideToUtf8(found.cFileName);
    if (name == "." || name == "..") continue;
    // A link to a folder is not followed, so that a loop of links cannot trap the walk.
    const bool link = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    const bool folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entries.push_back({name, folder && !link, !folder});
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return entries;
}

namespace {

// The size of the regular file open as `file`, or nothing for other files.
std::optional<uint64_t> RegularFileSize(std::FILE* file) {
  struct _stat64 status;
  if (_fstat64(_fileno(file), &status) != 0 || (status.st_mode & _S_IFREG) == 0) return std::nullopt;
  return static_cast<uint64_t>(status.st_size);
}

}  // namespace

#else

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

std::FILE* OpenFile(const std::string& fileName, const char* mode) {
  return std::fopen(fileName.c_str(), mode);
}

void UseBinaryStandardStreams() {}  // no text mode: bytes pass unchanged already

bool IsTerminal(std::FILE* stream) {
  const int descriptor = fileno(stream);
  return descriptor >= 0 && isatty(descriptor) != 0;
}

bool IsFolder(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::vector<TFolderEntry> ListFolder(const std::string& path) {
  DIR* folder = opendir(path.c_str());
  if (!folder) throw std::runtime_error("cannot read the folder " + path + ": " + std::strerror(errno));
  std::vector<TFolderEntry> entries;
  while (const dirent* entry = readdir(folder)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    // Most file systems tell an entry's type in the entry itself, sparing a
    // call per file.
    if (entry->d_type == DT_REG || entry->d_type == DT_DIR) {
      entries.push_back({name, entry->d_type == DT_DIR, entry->d_type == DT_REG});
      continue;
    }
    // lstat: a link to a folder is not followed, so that a loop of links
    // cannot trap the walk; a link to a file counts as the file.
    struct stat status;
    const std::string full = path + "/" + name;
    if (lstat(full.c_str(), &status) != 0) continue;  // gone meanwhile
    bool file = S_ISREG(status.st_mode);
    if (S_ISLNK(status.st_mode)) {
      struct stat target;
      file = stat(full.c_str(), &target) == 0 && S_ISREG(target.st_mode);
    }
    entries.push_back({name, S_ISDIR(status.st_mode), file});
  }
  closedir(folder);
  return entries;
}

namespace {

// The size of the regular file open as `file`, or nothing for other files.
std::optional<uint64_t> RegularFileSize(std::FILE* file) {
  struct stat status;
  if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return static_cast<uint64_t>(status.st_size);
}

}  // namespace

#endif

std::string ReadAllBytes(const std::string& path) {
  const bool useStdin = path == "-";
  std::FILE* in = useStdin ? stdin : OpenFile(path, "rb");
  if (!in) throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
  // Reads straight into the text, in room that doubles (a regular file's
  // size is known at once, so it takes one read, and the stream needs no
  // buffer of its own).
  std::string bytes;
  size_t used = 0;
  if (!useStdin)
    if (const std::optional<uint64_t> size = RegularFileSize(in)) {
      std::setvbuf(in, nullptr, _IONBF, 0);
      bytes.resize(static_cast<size_t>(*size) + 1);  // one byte more sees the end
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

// ---- Inputs of a batch run ----

namespace {

// "256 MB" for a whole number of megabytes, else "1000 bytes".
std::string SizeText(std::size_t bytes) {
  if (bytes % (std::size_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MB";
  return std::to_string(bytes) + " bytes";
}

EFileTooLarge TooLarge(const std::string& shownName, std::size_t maxBytes) {
  return EFileTooLarge(shownName + " is larger than " + SizeText(maxBytes));
}

}  // namespace

#ifdef _WIN32

namespace {

TFileIdentity IdentityOf(const struct _stat64& status) {
  TFileIdentity identity;
  if ((status.st_mode & _S_IFDIR) != 0)
    identity.Type = TFileIdentity::Folder;
  else if ((status.st_mode & _S_IFREG) != 0)
    identity.Type = TFileIdentity::Regular;
  else if ((status.st_mode & _S_IFCHR) != 0)
    identity.Type = TFileIdentity::CharDevice;
  else
    identity.Type = TFileIdentity::Other;
  return identity;  // Windows tells no file number here: SameFile is never true
}

}  // namespace

TFileIdentity IdentifyFile(const std::string& path) {
  struct _stat64 status;
  if (_wstat64(Utf8ToWide(path).c_str(), &status) != 0) {
    TFileIdentity missing;
    missing.Reason = std::strerror(errno);
    return missing;
  }
  return IdentityOf(status);
}

TFileIdentity IdentifyStandardInput() {
  struct _stat64 status;
  if (_fstat64(0, &status) != 0) return {};
  return IdentityOf(status);
}

std::string ReadBoundedBytes(const std::string& path, const TReadBounds& bounds,
                             const std::string& shownName) {
  const bool useStdin = path == "-";
  std::FILE* in = useStdin ? stdin : OpenFile(path, "rb");
  if (!in) throw std::runtime_error("cannot open " + shownName + ": " + std::strerror(errno));
  std::string bytes;
  size_t used = 0;
  if (const std::optional<uint64_t> size = RegularFileSize(in)) {
    if (*size > bounds.MaxBytes) {
      if (!useStdin) std::fclose(in);
      throw TooLarge(shownName, bounds.MaxBytes);
    }
    if (!useStdin) std::setvbuf(in, nullptr, _IONBF, 0);
    bytes.resize(static_cast<size_t>(*size) + 1);
  }
  for (;;) {
    if (bytes.size() == used)
      bytes.resize(std::min(std::max<size_t>(used * 2, 1 << 16), bounds.MaxBytes + 1));
    const size_t n = std::fread(bytes.data() + used, 1, bytes.size() - used, in);
    used += n;
    if (used > bounds.MaxBytes) {
      if (!useStdin) std::fclose(in);
      throw TooLarge(shownName, bounds.MaxBytes);
    }
    if (n == 0) break;
  }
  bytes.resize(used);
  const bool failed = std::ferror(in);
  if (!useStdin) std::fclose(in);
  if (failed) throw std::runtime_error("cannot read " + shownName);
  return bytes;
}

#else

namespace {

TFileIdentity IdentityOf(const struct stat& status) {
  TFileIdentity identity;
  if (S_ISDIR(status.st_mode))
    identity.Type = TFileIdentity::Folder;
  else if (S_ISREG(status.st_mode))
    identity.Type = TFileIdentity::Regular;
  else if (S_ISCHR(status.st_mode))
    identity.Type = TFileIdentity::CharDevice;
  else if (S_ISFIFO(status.st_mode))
    identity.Type = TFileIdentity::Fifo;
  else
    identity.Type = TFileIdentity::Other;
  identity.Device = static_cast<std::uint64_t>(status.st_dev);
  identity.Inode = static_cast<std::uint64_t>(status.st_ino);
  return identity;
}

// Closes a descriptor the read opened (never standard input).
struct TDescriptor {
  int Fd;
  bool Owned;
  ~TDescriptor() {
    if (Owned && Fd >= 0) close(Fd);
  }
};

// Waits until `fd` can be read (or has reached its end) for at most
// `waitMs` milliseconds (negative: without a bound); answers whether it can.
bool WaitReadable(int fd, int waitMs) {
  pollfd wanted{fd, POLLIN, 0};
  int rc;
  do {
    rc = poll(&wanted, 1, waitMs);
  } while (rc < 0 && errno == EINTR);
  return rc != 0;  // an error of poll itself shows again in the read
}

}  // namespace

TFileIdentity IdentifyFile(const std::string& path) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) {
    TFileIdentity missing;
    missing.Reason = std::strerror(errno);
    return missing;
  }
  return IdentityOf(status);
}

TFileIdentity IdentifyStandardInput() {
  struct stat status;
  if (fstat(0, &status) != 0) return {};
  return IdentityOf(status);
}

// 1. Open the file without waiting (opening a named pipe would otherwise wait
//    for a writer), or take standard input.
// 2. A regular file larger than the bound fails before any byte is read.
// 3. A named pipe must give its first byte (or its end) within the wait;
//    then it is read as any stream, waiting as long as it takes.
// 4. Read into room that doubles (a regular file's size is known at once, so
//    it takes one read), failing once the bound is passed.
std::string ReadBoundedBytes(const std::string& path, const TReadBounds& bounds,
                             const std::string& shownName) {
  const bool useStdin = path == "-";
  const TDescriptor in{useStdin ? 0 : open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC), !useStdin};
  if (in.Fd < 0) throw std::runtime_error("cannot open " + shownName + ": " + std::strerror(errno));
  struct stat status;
  if (fstat(in.Fd, &status) != 0)
    throw std::runtime_error("cannot read " + shownName + ": " + std::strerror(errno));
  std::string bytes;
  if (S_ISREG(status.st_mode)) {
    if (static_cast<uint64_t>(status.st_size) > bounds.MaxBytes) throw TooLarge(shownName, bounds.MaxBytes);
    bytes.resize(static_cast<size_t>(status.st_size) + 1);  // one byte more sees the end
  }
  if (!useStdin) {
    if (S_ISFIFO(status.st_mode) && !WaitReadable(in.Fd, bounds.PipeWaitMs))
      throw std::runtime_error("nothing came through the pipe " + shownName + " in " +
                               std::to_string(bounds.PipeWaitMs / 1000) + " s (no program writes to it)");
    const int flags = fcntl(in.Fd, F_GETFL);
    if (flags >= 0) fcntl(in.Fd, F_SETFL, flags & ~O_NONBLOCK);
  }
  size_t used = 0;
  for (;;) {
    if (bytes.size() == used)
      bytes.resize(std::min(std::max<size_t>(used * 2, 1 << 16), bounds.MaxBytes + 1));
    const ssize_t n = read(in.Fd, bytes.data() + used, bytes.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {  // a standard input set not to wait
        WaitReadable(in.Fd, -1);
        continue;
      }
      throw std::runtime_error("cannot read " + shownName + ": " + std::strerror(errno));
    }
    if (n == 0) break;
    used += static_cast<size_t>(n);
    if (used > bounds.MaxBytes) throw TooLarge(shownName, bounds.MaxBytes);
  }
  bytes.resize(used);
  return bytes;
}

#endif

// ---- Memory ----

// glibc serves blocks from 128 KB up with a mapping of their own, given back
// when freed, and gives the heap's free top back above 128 KB: both bounds
// are raised, so that blocks of up to 256 MB come from the heap and up to
// 256 MB of freed heap stays for reuse.
void KeepFreedMemoryForReuse() {
#if defined(__GLIBC__)
  constexpr int kKeptBytes = 256 << 20;
  mallopt(M_MMAP_THRESHOLD, kKeptBytes);
  mallopt(M_TRIM_THRESHOLD, kKeptBytes);
#endif
}

}  // namespace Quorvane
