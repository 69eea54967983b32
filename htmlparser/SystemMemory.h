#pragma once
// Large blocks of memory straight from the operating system, for the big
// pieces of a large document (its source text and its memory chunks).
//
// A fresh block is paid for page by page when it is first written. Where the
// system offers large pages on request (Linux's transparent huge pages), a
// large block asks for them, so that a 100 MB document takes tens of page
// faults instead of tens of thousands. Elsewhere the blocks come from malloc.

#include <cstddef>

namespace HtmlTree {

// Blocks at least this large come from the system; smaller ones from malloc.
inline constexpr size_t kLargeBlockSize = size_t{2} << 20;

// A block of at least `size` bytes (the size is rounded up and stored back),
// aligned to 16 bytes. Raises std::bad_alloc when there is no memory.
void* AllocateLargeBlock(size_t& size);

// Gives back a block that AllocateLargeBlock answered, with the size it stored.
void FreeLargeBlock(void* block, size_t size) noexcept;

// Shrinks a block to `newSize` bytes (no more than its size), giving the rest
// back where the system can; answers the block's new size.
size_t ShrinkLargeBlock(void* block, size_t size, size_t newSize) noexcept;

}  // namespace HtmlTree
