/*
 * Makes and frees counted text buffers and keeps their counts right while strings are built,
 * copied, moved and assigned. A buffer starts with a count of zero, so its first user must add a
 * reference; the release that returns the count to zero destroys it. Copies share the characters,
 * while moves hand over the reference and leave the source empty.
 */
#include "HtmlString.h"

#include <cstdlib>
#include <new>
#include <utility>

namespace HtmlTree {

TTextBuffer* TTextBuffer::Create(std::u16string_view text) {
  void* block = std::malloc(sizeof(TTextBuffer) + text.size() * sizeof(char16_t));
  if (!block) throw std::bad_alloc();
  auto* buffer = new (block) TTextBuffer();
  buffer->FSize = text.size();
  buffer->FData = reinterpret_cast<char16_t*>(buffer + 1);
  if (!text.empty()) std::char_traits<char16_t>::copy(buffer->FData, text.data(), text.size());
  return buffer;
}

TTextBuffer* TTextBuffer::Adopt(std::u16string&& text) {
  void* block = std::malloc(sizeof(TTextBuffer));
  if (!block) throw std::bad_alloc();
  auto* buffer = new (block) TTextBuffer();
  buffer->FAdopted = std::move(text);
  buffer->FSize = buffer->FAdopted.size();
  // Taken after the move, because a short string keeps its characters inside itself and so changes
  // address when moved.
  buffer->FData = buffer->FAdopted.data();
  return buffer;
}

void TTextBuffer::Destroy() noexcept {
  // Placement new on malloc memory rules out delete; the destructor call frees FAdopted's storage.
  this->~TTextBuffer();
  std::free(this);
}

HtmlString::HtmlString(std::u16string_view text) {
  if (text.empty()) return;
  FBuffer = TTextBuffer::Create(text);
  FBuffer->AddRef();
  FData = FBuffer->Data();
  FSize = FBuffer->Size();
}

HtmlString::HtmlString(TTextBuffer* buffer, std::u16string_view text) noexcept
    : FData(text.data()), FSize(text.size()) {
  // An empty slice takes no reference, so it does not keep a whole source text alive.
  if (FSize == 0) {
    FData = nullptr;
    return;
  }
  FBuffer = buffer;
  if (FBuffer) FBuffer->AddRef();
}

HtmlString::HtmlString(const HtmlString& other) noexcept
    : FBuffer(other.FBuffer), FData(other.FData), FSize(other.FSize) {
  if (FBuffer) FBuffer->AddRef();
}

HtmlString::HtmlString(HtmlString&& other) noexcept
    : FBuffer(std::exchange(other.FBuffer, nullptr)),
      FData(std::exchange(other.FData, nullptr)),
      FSize(std::exchange(other.FSize, 0)) {}

HtmlString& HtmlString::operator=(const HtmlString& other) noexcept {
  if (this != &other) {
    if (other.FBuffer) other.FBuffer->AddRef();
    if (FBuffer) FBuffer->Release();
    FBuffer = other.FBuffer;
    FData = other.FData;
    FSize = other.FSize;
  }
  return *this;
}

HtmlString& HtmlString::operator=(HtmlString&& other) noexcept {
  // Without this test a self-move would release the buffer and then go on pointing to it.
  if (this != &other) {
    if (FBuffer) FBuffer->Release();
    FBuffer = std::exchange(other.FBuffer, nullptr);
    FData = std::exchange(other.FData, nullptr);
    FSize = std::exchange(other.FSize, 0);
  }
  return *this;
}

}  // namespace HtmlTree
