#include "SystemMemory.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace HtmlTree {

#if defined(__linux__)

namespace {
constexpr size_t kHugePage = size_t{2} << 20;
}

// 1. Round the size up to whole large pages.
// 2. Map that much plus one large page, then give back the parts before the
//    first large-page boundary and after the block, so the block is aligned.
// 3. Ask for large pages (a hint: nothing fails when the system says no).
void* AllocateLargeBlock(size_t& size) {
  size = (size + kHugePage - 1) / kHugePage * kHugePage;
  const size_t mapped = size + kHugePage;
  void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  char* const start = static_cast<char*>(raw);
  char* const block = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(start) + kHugePage - 1) & ~(kHugePage - 1));
  if (block > start) munmap(start, static_cast<size_t>(block - start));
  char* const end = block + size;
  if (start + mapped > end) munmap(end, static_cast<size_t>(start + mapped - end));
  madvise(block, size, MADV_HUGEPAGE);
  return block;
}

void FreeLargeBlock(void* block, size_t size) noexcept { munmap(block, size); }

size_t ShrinkLargeBlock(void* block, size_t size, size_t newSize) noexcept {
  const size_t kept = (newSize + kHugePage - 1) / kHugePage * kHugePage;
  if (kept >= size) return size;
  munmap(static_cast<char*>(block) + kept, size - kept);
  return kept;
}

#else

void* AllocateLargeBlock(size_t& size) {
  void* block = std::malloc(size);
  if (!block) throw std::bad_alloc();
  return block;
}

void FreeLargeBlock(void* block, size_t) noexcept { std::free(block); }

size_t ShrinkLargeBlock(void*, size_t size, size_t) noexcept { return size; }

#endif

}  // namespace HtmlTree
