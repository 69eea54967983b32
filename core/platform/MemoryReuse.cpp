#include "MemoryReuse.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Quorvane {

// glibc serves blocks from 128 KB up with a mapping of their own, given back
// when freed, and gives the heap's free top back above 128 KB: both bounds
// are raised, so that blocks of up to 256 MB come from the heap and up to
// 256 MB of freed heap stays for reuse.
void KeepFreedMemoryForReuse() {
#if defined(__GLIBC__)
  constexpr int kKeptBytes = 256 << 20;
  mallopt(M_MMAP_THRESHOLD, kKeptBytes);
  mallopt(M_TRIM_THRESHOLD, kKeptBytes);
#endif
}

}  // namespace Quorvane
