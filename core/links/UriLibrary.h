#pragma once
// uriparser, the RFC 3986 library behind link resolution (UrlResolve.h),
// loaded when the first address is resolved instead of when the program
// starts: runs that resolve nothing start without it. Nothing links it; its
// header gives the types and the functions' types, which the compiler checks
// every call against.

#include <uriparser/Uri.h>

namespace Quorvane {

// The file uriparser is loaded from, as the build names it for this system
// (core/CMakeLists.txt): for instance "liburiparser.so.1".
extern const char* const kUriLibraryFile;

// The uriparser functions the program calls (their 8-bit forms). Pointers
// into the loaded library, valid for the life of the process.
struct TUriLibrary {
  decltype(&uriParseSingleUriExA) ParseSingleUriEx;
  decltype(&uriAddBaseUriExA) AddBaseUriEx;
  decltype(&uriToStringCharsRequiredA) ToStringCharsRequired;
  decltype(&uriToStringA) ToString;
  decltype(&uriFreeUriMembersA) FreeUriMembers;
};

// uriparser, ready for use. The first call loads it; later calls answer the
// same table. Raises ELibraryError (Platform.h) when it cannot be loaded
// ("Cannot load liburiparser.so.1: ...") or lacks a function; the next call
// then tries again. Any thread may call it.
const TUriLibrary& UriLibrary();

}  // namespace Quorvane
