#include "IdnLibrary.h"

#include "core/platform/SharedLibrary.h"

namespace Quorvane {

const char* const kIdnLibraryFile = QUORVANE_IDN2_LIBRARY_FILE;

namespace {

TIdnLibrary LoadIdnLibrary() {
  const TSharedLibrary library(kIdnLibraryFile);
  TIdnLibrary idn{};
  library.Find(idn.LookupUtf8, "idn2_lookup_u8");
  library.Find(idn.Free, "idn2_free");
  return idn;
}

}  // namespace

// A static initialised by a call that raises stays uninitialised, so a failed
// load is tried again by the next call.
const TIdnLibrary& IdnLibrary() {
  static const TIdnLibrary idn = LoadIdnLibrary();
  return idn;
}

}  // namespace Quorvane
