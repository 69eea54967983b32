#pragma once
// TBlockPool: memory blocks of one size carved from large chunks, for objects
// that are made and released by the hundred thousand (the nodes of a parsed
// page). Blocks made one after another lie next to each other, and making or
// freeing a block rarely reaches malloc. A chunk whose blocks are all free
// goes back to malloc, except for a few kept for reuse (at most
// kKeptEmptyChunks), so a released tree gives its memory back.
//
// One lock guards the pool, so blocks may be made on one thread and freed on
// another. The pool owns its chunks; blocks are handed out uncounted and must
// come back through Free of the same pool.

#include <cstddef>
#include <cstdint>
#include <mutex>

namespace HtmlTree {

class TBlockPool {
 public:
  static constexpr uint32_t kBlocksPerChunk = 256;
  static constexpr size_t kKeptEmptyChunks = 64;  // about 3 MB of nodes

  // A pool of blocks of `blockSize` bytes, aligned for any object of at most
  // 8-byte alignment.
  explicit TBlockPool(size_t blockSize) noexcept;
  // Gives the kept empty chunks back; blocks must all have been freed.
  ~TBlockPool();
  TBlockPool(const TBlockPool&) = delete;
  TBlockPool& operator=(const TBlockPool&) = delete;

  // A free block; raises std::bad_alloc when no memory is left.
  void* Allocate();
  // Gives back a block that Allocate of this pool answered.
  void Free(void* block) noexcept;

 private:
  struct TChunk;
  void Unlink(TChunk* chunk) noexcept;
  void PushFront(TChunk* chunk) noexcept;

  const size_t FSlotSize;        // the block plus its header, a multiple of 8
  TChunk* FAvailable = nullptr;  // chunks with a free block, most recent first
  size_t FEmptyChunks = 0;       // chunks kept although all their blocks are free
  std::mutex FLock;
};

}  // namespace HtmlTree
