#include "UriLibrary.h"

#include "core/platform/Platform.h"

namespace Quorvane {

const char* const kUriLibraryFile = QUORVANE_URIPARSER_LIBRARY_FILE;

namespace {

TUriLibrary LoadUriLibrary() {
  const TSharedLibrary library(kUriLibraryFile);
  TUriLibrary uri{};
  library.Find(uri.ParseSingleUriEx, "uriParseSingleUriExA");
  library.Find(uri.AddBaseUriEx, "uriAddBaseUriExA");
  library.Find(uri.ToStringCharsRequired, "uriToStringCharsRequiredA");
  library.Find(uri.ToString, "uriToStringA");
  library.Find(uri.FreeUriMembers, "uriFreeUriMembersA");
  return uri;
}

}  // namespace

// A static initialised by a call that raises stays uninitialised, so a failed
// load is tried again by the next call.
const TUriLibrary& UriLibrary() {
  static const TUriLibrary uri = LoadUriLibrary();
  return uri;
}

}  // namespace Quorvane
