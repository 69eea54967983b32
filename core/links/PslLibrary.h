#pragma once
// libpsl, the Public Suffix List behind the registered domains of links
// (RegisteredDomain.h), loaded when the first domain is asked for instead of
// when the program starts. Nothing links it; its header gives the
// functions' types, which the compiler checks every call against.

#include <libpsl.h>

namespace Quorvane {

// The file libpsl is loaded from, as the build names it for this system
// (core/CMakeLists.txt): for instance "libpsl.so.5".
extern const char* const kPslLibraryFile;

// The libpsl functions the program calls, and the list it reads. Pointers
// into the loaded library, valid for the life of the process.
struct TPslLibrary {
  decltype(&psl_registrable_domain) RegistrableDomain;
  // The newer of libpsl's built-in list and the system's (Debian's package
  // publicsuffix); never freed. Read-only, so any thread may ask it.
  const psl_ctx_t* List;
};

// libpsl and its list, ready for use. The first call loads them; later calls
// answer the same table. Raises ELibraryError (SharedLibrary.h) when libpsl cannot
// be loaded ("Cannot load libpsl.so.5: ...") or lacks a function, or has no
// list; the next call then tries again. Any thread may call it.
const TPslLibrary& PslLibrary();

}  // namespace Quorvane
