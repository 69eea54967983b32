/*
 * Serves the build's version and revision macros as views and joins them into one text.
 */
#include "Version.h"

#include "QuorvaneRevision.h"  // QUORVANE_SOURCE_REVISION, written by the build

namespace Quorvane {

std::string_view ProgramVersion() { return QUORVANE_VERSION; }

std::string_view SourceRevision() { return QUORVANE_SOURCE_REVISION; }

std::string VersionText() {
  std::string text(ProgramVersion());
  // Without this check an empty revision would show as "1.0 (git )".
  if (!SourceRevision().empty()) {
    text += " (git ";
    text += SourceRevision();
    text += ')';
  }
  return text;
}

}  // namespace Quorvane
