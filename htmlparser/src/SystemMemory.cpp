#include "SystemMemory.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace HtmlTree {

namespace {

// ---- Large blocks ----

#if defined(__linux__)

constexpr size_t kHugePage = size_t{2} << 20;

// 1. Round the size up to whole large pages.
// 2. Map that much plus one large page, then give back the parts before the
//    first large-page boundary and after the block, so the block is aligned.
// 3. Ask for large pages (a hint: nothing fails when the system says no).
void* AllocateLarge(size_t& size) {
  size = (size + kHugePage - 1) / kHugePage * kHugePage;
  const size_t mapped = size + kHugePage;
  void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  char* const start = static_cast<char*>(raw);
  char* const block =
      reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(start) + kHugePage - 1) & ~(kHugePage - 1));
  if (block > start) munmap(start, static_cast<size_t>(block - start));
  char* const end = block + size;
  if (start + mapped > end) munmap(end, static_cast<size_t>(start + mapped - end));
  madvise(block, size, MADV_HUGEPAGE);
  return block;
}

void FreeLarge(void* block, size_t size) noexcept { munmap(block, size); }

#else

void* AllocateLarge(size_t& size) {
  void* block = std::malloc(size);
  if (!block) throw std::bad_alloc();
  return block;
}

void FreeLarge(void* block, size_t) noexcept { std::free(block); }

#endif

// ---- Middling blocks ----

// The middling blocks given back, kept for the next documents of any thread.
// One store for the process, under a lock: a block is taken or kept once
// for every 64 KB or more of a document, so the lock is rarely waited for.
// (A store for each thread, freed by a thread-local object's destructor,
// crashed at thread exit in MinGW-w64's runtime.) The store is never
// destroyed, so a document that a static object frees late still finds it;
// what it keeps at the end goes with the process.
class TKeptBlocks {
 public:
  // A kept block of at least `size` bytes (its size stored back), or nullptr.
  void* Take(size_t& size) noexcept {
    const std::lock_guard<std::mutex> hold(FLock);
    auto best = FBlocks.end();
    for (auto it = FBlocks.begin(); it != FBlocks.end(); ++it)
      if (it->Size >= size && (best == FBlocks.end() || it->Size < best->Size)) best = it;
    if (best == FBlocks.end()) return nullptr;
    void* block = best->Block;
    size = best->Size;
    FBytes -= best->Size;
    FBlocks.erase(best);
    return block;
  }

  // Keeps `block` unless that would keep too much; answers whether it did.
  bool Keep(void* block, size_t size) noexcept {
    const std::lock_guard<std::mutex> hold(FLock);
    if (FBytes + size > kKeptBytes) return false;
    try {
      FBlocks.push_back({block, size});
    } catch (...) {
      return false;
    }
    FBytes += size;
    return true;
  }

 private:
  struct TBlock {
    void* Block;
    size_t Size;
  };
  std::mutex FLock;
  std::vector<TBlock> FBlocks;
  size_t FBytes = 0;
};

TKeptBlocks& KeptBlocks() {
  static TKeptBlocks* const store = new TKeptBlocks;
  return *store;
}

}  // namespace

void* AllocateBlock(size_t& size) {
  if (size >= kLargeBlockSize) return AllocateLarge(size);
  if (size >= kKeptBlockSize)
    if (void* block = KeptBlocks().Take(size)) return block;
  void* block = std::malloc(size);
  if (!block) throw std::bad_alloc();
  return block;
}

void FreeBlock(void* block, size_t size) noexcept {
  if (size >= kLargeBlockSize) return FreeLarge(block, size);
  if (size >= kKeptBlockSize && KeptBlocks().Keep(block, size)) return;
  std::free(block);
}

}  // namespace HtmlTree
