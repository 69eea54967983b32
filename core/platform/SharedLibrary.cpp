#include "SharedLibrary.h"

#ifdef _WIN32
#include <windows.h>

#include "WindowsText.h"
#else
#include <dlfcn.h>
#endif

namespace Quorvane {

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

}  // namespace Quorvane
