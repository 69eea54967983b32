#include "PslLibrary.h"

#include "core/platform/SharedLibrary.h"

namespace Quorvane {

const char* const kPslLibraryFile = QUORVANE_PSL_LIBRARY_FILE;

namespace {

TPslLibrary LoadPslLibrary() {
  const TSharedLibrary library(kPslLibraryFile);
  TPslLibrary psl{};
  library.Find(psl.RegistrableDomain, "psl_registrable_domain");
  decltype(&psl_latest) latest = nullptr;
  library.Find(latest, "psl_latest");
  psl.List = latest(nullptr);  // the system's list when it is newer than the built-in one
  if (!psl.List) throw ELibraryError(library.FileName() + " has no public suffix list");
  return psl;
}

}  // namespace

// A static initialised by a call that raises stays uninitialised, so a failed
// load is tried again by the next call.
const TPslLibrary& PslLibrary() {
  static const TPslLibrary psl = LoadPslLibrary();
  return psl;
}

}  // namespace Quorvane
