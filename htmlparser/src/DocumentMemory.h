#pragma once
// TDocumentMemory: the memory of one document. Nodes, child arrays, attribute
// arrays and every text that is not a slice of the source (decoded values,
// folded names, rendered markup, texts set by callers) are carved from chunks
// that the document owns. Nothing is freed piece by piece: the chunks go back
// all at once when the document dies, so releasing a tree of any size and
// shape costs one pass over its chunks, never a walk over its nodes.
//
// Chunks grow as the document does (each at least as large as all before it),
// and large ones come from the system (SystemMemory.h). Under the address
// sanitizer every piece gets a heap block of its own instead, so that a read
// past a piece is caught.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace HtmlTree {

#if defined(__SANITIZE_ADDRESS__)
#define QUORVANE_PIECE_PER_BLOCK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVANE_PIECE_PER_BLOCK 1
#endif
#endif

class TDocumentMemory {
 public:
  TDocumentMemory() = default;
  ~TDocumentMemory();
  TDocumentMemory(const TDocumentMemory&) = delete;
  TDocumentMemory& operator=(const TDocumentMemory&) = delete;

  // Room for `size` bytes, aligned to 8. Raises std::bad_alloc.
  void* Allocate(size_t size) {
#if defined(QUORVANE_PIECE_PER_BLOCK)
    return AllocateChunk(size);
#else
    size = (size + 7) & ~size_t{7};
    if (size > static_cast<size_t>(FEnd - FNext)) return AllocateChunk(size);
    void* piece = FNext;
    FNext += size;
    return piece;
#endif
  }

  // Room for `count` objects of type T (not constructed).
  template <class T>
  T* AllocateArray(size_t count) {
    static_assert(alignof(T) <= 8);
    return static_cast<T*>(Allocate(count * sizeof(T)));
  }

  // A copy of `text`, owned by this memory.
  std::u16string_view Copy(std::u16string_view text);

 private:
  struct TChunk;
  // Takes a new chunk with room for at least `size` bytes and carves `size` from it.
  void* AllocateChunk(size_t size);

  char* FNext = nullptr;  // the free room of the newest chunk
  char* FEnd = nullptr;
  TChunk* FChunks = nullptr;  // newest first
  size_t FNextChunkSize = 0;  // 0: the default first size
  size_t FChunkBytes = 0;
};

}  // namespace HtmlTree
