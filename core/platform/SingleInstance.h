#pragma once
// The one-instance-per-logon guard of the window program, and the two
// window calls that let a later start bring the running instance's window
// to the front. Texts are UTF-8.

#include <cstdint>
#include <string>
#include <string_view>

namespace Quorvane {

// What claiming the guard came to.
enum class TInstanceClaim {
  Claimed,        // this process holds the guard now
  HeldElsewhere,  // another process of the same user logon holds it
  Unavailable,    // the guard cannot be made safely (Problem says why)
};

struct TSingleInstance {
  TInstanceClaim Claim = TInstanceClaim::Unavailable;
  // The name of the local channel beside the guard through which a later
  // start reaches the process holding it (a QLocalServer name): on Windows
  // a pipe name of the logon session, elsewhere the path of a socket file in
  // the guard's folder. Empty when Unavailable.
  std::string Channel;
  // Why the guard cannot be made (UTF-8), when Unavailable.
  std::string Problem;

  // Whether this process holds the guard.
  explicit operator bool() const { return Claim == TInstanceClaim::Claimed; }
};

// Claims the guard named `name` (plain ASCII: letters, digits, "-", "_",
// ".") for this process, for the rest of its life: the system releases it
// when the process ends, also when it is killed (the program never gives it
// back).
//
// Windows: a named mutex `name` in the logon's local namespace, owned by the
// creator. Elsewhere: an advisory lock on the file "<name>.lock" in a folder
// that only this user controls, the first of:
//   1. $XDG_RUNTIME_DIR, when it is set to an absolute path of a folder of
//      this user's that no one else may enter (mode 0700 or stricter);
//   2. "quorvane" in the user's cache folder ($XDG_CACHE_HOME when absolute,
//      else ".cache" in the home folder, $HOME or the user database's), each
//      made when missing (mode 0700); the cache folder must be this user's
//      (or the system's) and writable by no one else, and "quorvane" this
//      user's and closed to everyone else.
// A folder or file another user made, a link in the place of either, or a
// folder others may write to is refused. When neither folder serves, the
// answer is Unavailable with the reasons.
TSingleInstance ClaimSingleInstance(std::u16string_view name);

// Lets the process holding the guard bring its window to the front at the
// request of this one. Windows gives the foreground only to the process the
// user just started (this one), which may pass the right on; elsewhere
// nothing is needed and nothing happens.
void AllowInstanceToComeToFront();

// Puts the top-level window `windowHandle` (the window system's handle of
// it) above the windows of other programs. Windows keeps a program that is
// not in the foreground from stacking its windows over the foreground one,
// but lets any program make its window topmost: so the window is made
// topmost and at once not, which leaves it on top, then asks for the
// foreground (given when the process the user started allowed it, see
// above). Elsewhere the toolkit's own raise suffices and nothing happens.
void RaiseAboveOtherPrograms(std::uintptr_t windowHandle);

}  // namespace Quorvane
