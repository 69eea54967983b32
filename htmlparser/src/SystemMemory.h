#pragma once
// Blocks of memory for the big pieces of documents (their source texts and
// their memory chunks), chosen by size:
// - large blocks (kLargeBlockSize and more) come straight from the operating
//   system; where it offers large pages on request (Linux's transparent huge
//   pages), they ask for them, so that a 100 MB document takes tens of page
//   faults instead of tens of thousands;
// - middling blocks (kKeptBlockSize to kLargeBlockSize) that are given back
//   are kept, up to kKeptBytes in the process, for the next documents: a
//   program that parses page after page then takes its memory from blocks
//   already paged in, rather than faulting fresh pages in for every page
//   (and malloc would hand blocks of this size back to the system at once);
// - smaller blocks come from malloc.
// The functions may be called from any thread.

#include <cstddef>

namespace HtmlTree {

inline constexpr size_t kLargeBlockSize = size_t{2} << 20;
inline constexpr size_t kKeptBlockSize = size_t{64} << 10;
inline constexpr size_t kKeptBytes = size_t{16} << 20;

// A block of at least `size` bytes (the size is rounded up and stored back),
// aligned to 16 bytes. Raises std::bad_alloc when there is no memory.
void* AllocateBlock(size_t& size);

// Gives back a block that AllocateBlock answered, with the size it stored.
void FreeBlock(void* block, size_t size) noexcept;

}  // namespace HtmlTree
