#include "DocumentMemory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "SystemMemory.h"

namespace HtmlTree {

// A chunk: this header, then its room.
struct TDocumentMemory::TChunk {
  TChunk* Next;
  size_t Size;  // header included; as AllocateBlock stored it
};

namespace {
constexpr size_t kHeader = (sizeof(void*) * 2 + 15) / 16 * 16;
constexpr size_t kFirstChunkSize = 4096;
constexpr size_t kLargestChunkSize = size_t{64} << 20;
}  // namespace

TDocumentMemory::~TDocumentMemory() {
  for (TChunk* chunk = FChunks; chunk;) {
    TChunk* next = chunk->Next;
#if defined(QUORVANE_PIECE_PER_BLOCK)
    std::free(chunk);
#else
    FreeBlock(chunk, chunk->Size);
#endif
    chunk = next;
  }
}

// 1. The chunk takes the planned size, or the piece with its header when that
//    is larger (SystemMemory.h says where blocks of each size come from).
// 2. The next chunk is planned as large as everything so far (so the number
//    of chunks grows with the logarithm of the document's size).
// 3. The piece is carved from the new chunk, whose rest becomes the free room
//    unless the old free room is larger (a piece too big for any chunk size
//    gets a chunk of its own and leaves the free room where it was).
void* TDocumentMemory::AllocateChunk(size_t size) {
#if defined(QUORVANE_PIECE_PER_BLOCK)
  size_t chunkSize = size + kHeader;
  void* block = std::malloc(chunkSize);
  if (!block) throw std::bad_alloc();
#else
  size_t chunkSize = std::max(FNextChunkSize ? FNextChunkSize : kFirstChunkSize, size + kHeader);
  void* block = AllocateBlock(chunkSize);
#endif
  auto* chunk = new (block) TChunk{FChunks, chunkSize};
  FChunks = chunk;
  FChunkBytes += chunkSize;
  FNextChunkSize = std::min(std::max(FChunkBytes, FNextChunkSize), kLargestChunkSize);

  char* const room = static_cast<char*>(block) + kHeader;
  char* const roomEnd = static_cast<char*>(block) + chunkSize;
  char* const pieceEnd = room + ((size + 7) & ~size_t{7});
  if (roomEnd - pieceEnd > FEnd - FNext) {
    FNext = pieceEnd;
    FEnd = roomEnd;
  }
  return room;
}

std::u16string_view TDocumentMemory::Copy(std::u16string_view text) {
  if (text.empty()) return {};
  auto* copy = AllocateArray<char16_t>(text.size());
  std::memcpy(copy, text.data(), text.size() * sizeof(char16_t));
  return {copy, text.size()};
}

}  // namespace HtmlTree
