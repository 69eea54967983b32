#include "SingleInstance.h"

#ifdef _WIN32
#include <windows.h>

#include "WindowsText.h"
#else
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#endif

namespace Quorvane {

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

// The folder of the guard (the list in SingleInstance.h), or the reasons why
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

}  // namespace Quorvane
