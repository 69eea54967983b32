#pragma once
// How the process keeps the memory it frees.

namespace Quorvane {

// Lets the process keep the memory of the large blocks it frees (up to a few
// hundred megabytes) for its next allocations, instead of giving it back to
// the system at once. The window reads, parses and lists pages of many
// megabytes again and again; memory given back and asked for again costs a
// page fault per page (tens of milliseconds per 10 MB on some machines).
// Where the C library offers no such setting, nothing happens.
void KeepFreedMemoryForReuse();

}  // namespace Quorvane
