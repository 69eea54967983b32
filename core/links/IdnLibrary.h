#pragma once
// libidn2, the IDNA library behind the hosts of addresses (DomainToAscii.h),
// loaded when the first host outside ASCII (or one with a "xn--" label) is
// met instead of when the program starts: pages whose hosts are all ASCII
// never need it. Nothing links it; its header gives the functions' types,
// which the compiler checks every call against.

#include <idn2.h>

namespace Quorvane {

// The file libidn2 is loaded from, as the build names it for this system
// (core/CMakeLists.txt): for instance "libidn2.so.0".
extern const char* const kIdnLibraryFile;

// The libidn2 functions the program calls. Pointers into the loaded library,
// valid for the life of the process.
struct TIdnLibrary {
  decltype(&idn2_lookup_u8) LookupUtf8;
  decltype(&idn2_free) Free;
};

// libidn2, ready for use. The first call loads it; later calls answer the
// same table. Raises ELibraryError (SharedLibrary.h) when it cannot be loaded
// ("Cannot load libidn2.so.0: ...") or lacks a function; the next call then
// tries again. Any thread may call it.
const TIdnLibrary& IdnLibrary();

}  // namespace Quorvane
