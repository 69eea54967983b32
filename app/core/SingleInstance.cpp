#include "SingleInstance.h"

#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#endif

namespace Quorvane {

#ifdef _WIN32

// 1. Create the named mutex, owned by this thread from the start.
// 2. No handle: the guard cannot be made.
// 3. The mutex existed already: another instance holds it; close our handle.
// 4. Otherwise keep the handle open for the life of the process.
bool ClaimSingleInstance(std::u16string_view name) {
  const std::wstring wideName(name.begin(), name.end());
  HANDLE mutex = CreateMutexW(nullptr, TRUE, wideName.c_str());
  if (mutex == nullptr) return false;
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    return false;
  }
  return true;  // the handle stays open; the system closes it when the process ends
}

#else

namespace {

// The guard's names are plain ASCII ("Quorvane"); any other character becomes
// "_" so the file name stays one path component.
std::string LockFileName(std::u16string_view name) {
  std::string fileName;
  for (char16_t c : name) {
    const bool plain = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
                       c == u'-' || c == u'_' || c == u'.';
    fileName += plain ? static_cast<char>(c) : '_';
  }
  if (fileName.empty() || fileName[0] == '.') fileName.insert(0, "_");
  return fileName + ".lock";
}

// The user's runtime folder: $XDG_RUNTIME_DIR when set, else /tmp/quorvane-<uid>,
// made private to the user. Answers an empty text when no usable folder exists.
std::string RuntimeFolder() {
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  if (xdg != nullptr && xdg[0] == '/') return xdg;

  const uid_t uid = getuid();
  std::string folder = "/tmp/quorvane-" + std::to_string(uid);
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  // A folder someone else made (or a link planted in its place) is not ours to use.
  struct stat info {};
  if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != uid) return {};
  return folder;
}

}  // namespace

// 1. Open (or make) the lock file in the user's runtime folder; it is never
//    handed to child processes (the browser the program starts must not keep it).
// 2. No file: the guard cannot be made.
// 3. Take an exclusive lock without waiting. Held elsewhere: another instance runs.
// 4. Otherwise keep the file open for the life of the process.
bool ClaimSingleInstance(std::u16string_view name) {
  const std::string folder = RuntimeFolder();
  if (folder.empty()) return false;
  const std::string path = folder + "/" + LockFileName(name);
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  int rc;
  do {
    rc = flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    close(fd);
    return false;
  }
  return true;  // the file stays open; the system drops the lock when the process ends
}

#endif

}  // namespace Quorvane
