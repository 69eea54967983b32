#pragma once
// The program's version, as the build gives it: one number for the whole
// project (the top CMakeLists.txt), shown by both programs.

#include <string>
#include <string_view>

namespace Quorvane {

// The version text, "1.0".
std::string_view ProgramVersion();

// The git revision the program was built from ("1a2b3c4d5e6f", with
// "-dirty" when the checkout held changes), or empty when it was built from
// sources outside a checkout.
std::string_view SourceRevision();

// What `--version` shows after the program's name: "1.0", or
// "1.0 (git 1a2b3c4d5e6f)" when the revision is known.
std::string VersionText();

}  // namespace Quorvane
