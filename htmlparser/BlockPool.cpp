#include "BlockPool.h"

#include <cstdlib>
#include <new>

namespace HtmlTree {

// A chunk: this header, then kBlocksPerChunk slots. A slot is the address of
// its chunk (8 bytes) followed by the block; a free slot's block holds the
// next free slot of the chunk.
struct TBlockPool::TChunk {
  TChunk* Prev = nullptr;  // neighbours in FAvailable
  TChunk* Next = nullptr;
  void* FreeList = nullptr;  // freed blocks of this chunk
  uint32_t Live = 0;         // blocks in use
  uint32_t Carved = 0;       // slots handed out at least once (the rest lie untouched)
  bool Available = false;    // whether it is in FAvailable

  char* Slots() noexcept { return reinterpret_cast<char*>(this + 1); }
};

namespace {
constexpr size_t kHeader = sizeof(void*);
}

TBlockPool::TBlockPool(size_t blockSize) noexcept : FSlotSize(kHeader + (blockSize + 7) / 8 * 8) {}

TBlockPool::~TBlockPool() {
  for (TChunk* chunk = FAvailable; chunk;) {
    TChunk* next = chunk->Next;
    if (chunk->Live == 0) {
      chunk->~TChunk();
      std::free(chunk);
    }
    chunk = next;
  }
}

void TBlockPool::Unlink(TChunk* chunk) noexcept {
  if (chunk->Prev)
    chunk->Prev->Next = chunk->Next;
  else
    FAvailable = chunk->Next;
  if (chunk->Next) chunk->Next->Prev = chunk->Prev;
  chunk->Prev = chunk->Next = nullptr;
  chunk->Available = false;
}

void TBlockPool::PushFront(TChunk* chunk) noexcept {
  chunk->Prev = nullptr;
  chunk->Next = FAvailable;
  if (FAvailable) FAvailable->Prev = chunk;
  FAvailable = chunk;
  chunk->Available = true;
}

// 1. Take the first chunk with a free block; make a new one when there is none.
// 2. Take a freed block of it, or else its next untouched slot.
// 3. A chunk left without free blocks leaves the available list.
void* TBlockPool::Allocate() {
  std::lock_guard<std::mutex> guard(FLock);
  TChunk* chunk = FAvailable;
  if (!chunk) {
    void* memory = std::malloc(sizeof(TChunk) + FSlotSize * kBlocksPerChunk);
    if (!memory) throw std::bad_alloc();
    chunk = new (memory) TChunk();
    PushFront(chunk);
  } else if (chunk->Live == 0) {
    --FEmptyChunks;
  }
  void* block;
  if (chunk->FreeList) {
    block = chunk->FreeList;
    chunk->FreeList = *static_cast<void**>(block);
  } else {
    char* slot = chunk->Slots() + FSlotSize * chunk->Carved++;
    *reinterpret_cast<TChunk**>(slot) = chunk;
    block = slot + kHeader;
  }
  if (++chunk->Live == kBlocksPerChunk) Unlink(chunk);
  return block;
}

// 1. Put the block on its chunk's free list; a full chunk becomes available again.
// 2. A chunk left with no block in use is kept while fewer than
//    kKeptEmptyChunks are kept, and otherwise given back to malloc.
void TBlockPool::Free(void* block) noexcept {
  if (!block) return;
  TChunk* chunk = *reinterpret_cast<TChunk**>(static_cast<char*>(block) - kHeader);
  std::lock_guard<std::mutex> guard(FLock);
  *static_cast<void**>(block) = chunk->FreeList;
  chunk->FreeList = block;
  if (!chunk->Available) PushFront(chunk);
  if (--chunk->Live > 0) return;
  if (FEmptyChunks < kKeptEmptyChunks) {
    ++FEmptyChunks;
    return;
  }
  Unlink(chunk);
  chunk->~TChunk();
  std::free(chunk);
}

}  // namespace HtmlTree
