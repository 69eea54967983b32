#include "FileSystem.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#ifdef _WIN32
#include <sys/stat.h>
#include <sys/types.h>
#include <windows.h>

#include "WindowsText.h"
#else
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace Quorvane {

char SeparatorFor(const std::string& path) {
  for (auto c = path.rbegin(); c != path.rend(); ++c)
    if (IsSeparator(*c)) return *c;
  return '/';
}

#ifdef _WIN32

std::FILE* OpenFile(const std::string& fileName, const char* mode) {
  return _wfopen(Utf8ToWide(fileName).c_str(), Utf8ToWide(mode).c_str());
}

std::vector<TFolderEntry> ListFolder(const std::string& path) {
  WIN32_FIND_DATAW found;
  const bool separated = !path.empty() && IsSeparator(path.back());
  HANDLE search = FindFirstFileExW(Utf8ToWide(path + (separated ? "*" : "\\*")).c_str(), FindExInfoBasic,
                                   &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE)
    throw std::runtime_error("cannot read the folder " + path + ": " + SystemErrorText(GetLastError(), path));
  std::vector<TFolderEntry> entries;
  do {
    const std::string name = WideToUtf8(found.cFileName);
    if (name == "." || name == "..") continue;
    // A link to a folder is not followed, so that a loop of links cannot trap the walk.
    const bool link = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    const bool folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entries.push_back(
        {name, folder && !link, !folder, folder ? TFileIdentity::Folder : TFileIdentity::Regular, {}});
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return entries;
}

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
  identity.Size = identity.Type == TFileIdentity::Regular ? static_cast<std::uint64_t>(status.st_size) : 0;
  return identity;  // Windows tells no file number here: SameFile is never true
}

}  // namespace

// _wstat64 refuses a folder named with a trailing separator ("pages\\"),
// which the system's other calls accept: the trailing separators go, except
// a root's ("\\", "C:\\"), and what is left must be a folder.
TFileIdentity IdentifyFile(const std::string& path) {
  std::string name = path;
  const bool separated = !name.empty() && IsSeparator(name.back());
  while (name.size() > 1 && IsSeparator(name.back()) && !(name.size() == 3 && name[1] == ':'))
    name.pop_back();
  struct _stat64 status;
  TFileIdentity missing;
  if (_wstat64(Utf8ToWide(name).c_str(), &status) != 0) {
    missing.Reason = std::strerror(errno);
    return missing;
  }
  TFileIdentity identity = IdentityOf(status);
  if (!separated || identity.Type == TFileIdentity::Folder) return identity;
  missing.Reason = std::strerror(ENOTDIR);
  return missing;
}

TFileIdentity IdentifyStandardInput() {
  struct _stat64 status;
  if (_fstat64(0, &status) != 0) return {};
  return IdentityOf(status);
}

#else

std::FILE* OpenFile(const std::string& fileName, const char* mode) {
  return std::fopen(fileName.c_str(), mode);
}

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
  identity.Size = identity.Type == TFileIdentity::Regular ? static_cast<std::uint64_t>(status.st_size) : 0;
  return identity;
}

}  // namespace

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
      const bool isFolder = entry->d_type == DT_DIR;
      entries.push_back(
          {name, isFolder, !isFolder, isFolder ? TFileIdentity::Folder : TFileIdentity::Regular, {}});
      continue;
    }
    // lstat: a link to a folder is not followed, so that a loop of links
    // cannot trap the walk; a link to a file counts as the file.
    struct stat status;
    const std::string full = path + "/" + name;
    if (lstat(full.c_str(), &status) != 0) continue;  // gone meanwhile
    TFolderEntry found{name, S_ISDIR(status.st_mode), false, TFileIdentity::Regular, {}};
    if (S_ISLNK(status.st_mode)) {
      struct stat target;
      if (stat(full.c_str(), &target) != 0) {
        found.Type = TFileIdentity::Missing;
        found.Reason = std::strerror(errno);
      } else {
        found.Type = IdentityOf(target).Type;
      }
    } else {
      found.Type = IdentityOf(status).Type;
    }
    found.File = found.Type == TFileIdentity::Regular;
    entries.push_back(std::move(found));
  }
  closedir(folder);
  return entries;
}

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

#endif

}  // namespace Quorvane
