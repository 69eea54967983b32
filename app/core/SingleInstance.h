#pragma once
// The one-instance-per-logon guard of the window program.

#include <string_view>

namespace Quorvane {

// Claims the guard named `name` for this process. Answers true when no other
// process of the same user logon holds it; the claim then lasts until this
// process ends, when the system releases it (the program never gives it back).
// Answers false when another process holds the guard, or when the guard
// cannot be made at all.
//
// Windows: a named mutex `name` in the logon's local namespace, owned by the
// creator. Elsewhere: an advisory lock on the file "<name>.lock" in the user's
// runtime folder ($XDG_RUNTIME_DIR, else /tmp/quorvane-<uid>); the lock goes
// with the process's open file, so the system drops it when the process dies.
bool ClaimSingleInstance(std::u16string_view name);

}  // namespace Quorvane
