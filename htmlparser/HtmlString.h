#pragma once
// HtmlString: an immutable UTF-16 text held by a node. It is empty, a static
// literal, or a slice of a counted buffer. Token texts are slices of the one
// buffer holding the parsed source, so a parse copies the source once and a
// node keeps the buffer alive for as long as it lives.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace HtmlTree {

// A counted block of UTF-16 characters, allocated in one piece with its header.
class TTextBuffer {
 public:
  // Makes a buffer holding a copy of `text`, with a count of zero.
  static TTextBuffer* Create(std::u16string_view text);
  // Makes a buffer that takes over `text` (no copy), with a count of zero.
  static TTextBuffer* Adopt(std::u16string&& text);

  const char16_t* Data() const noexcept { return FData; }
  size_t Size() const noexcept { return FSize; }
  std::u16string_view View() const noexcept { return {FData, FSize}; }

  void AddRef() noexcept { ++FRefCount; }
  void Release() noexcept {
    if (--FRefCount == 0) Destroy();
  }

 private:
  TTextBuffer() = default;
  void Destroy() noexcept;

  int32_t FRefCount = 0;
  size_t FSize = 0;
  char16_t* FData = nullptr;  // just past the header, or into FAdopted
  std::u16string FAdopted;    // the taken-over text of an adopting buffer; empty otherwise
};

class HtmlString {
 public:
  HtmlString() noexcept = default;
  // Copies `text` into a buffer of its own.
  explicit HtmlString(std::u16string_view text);
  // A slice of `buffer` (which gains a reference); `text` must lie inside it.
  HtmlString(TTextBuffer* buffer, std::u16string_view text) noexcept;
  // A text that lives for the whole program, such as a literal; not counted.
  static HtmlString Static(std::u16string_view text) noexcept {
    HtmlString s;
    s.FData = text.data();
    s.FSize = text.size();
    return s;
  }

  HtmlString(const HtmlString& other) noexcept;
  HtmlString(HtmlString&& other) noexcept;
  HtmlString& operator=(const HtmlString& other) noexcept;
  HtmlString& operator=(HtmlString&& other) noexcept;
  HtmlString& operator=(std::u16string_view text) { return *this = HtmlString(text); }
  ~HtmlString() {
    if (FBuffer) FBuffer->Release();
  }

  std::u16string_view View() const noexcept { return {FData, FSize}; }
  operator std::u16string_view() const noexcept { return View(); }
  std::u16string Str() const { return std::u16string(View()); }
  const char16_t* Data() const noexcept { return FData; }
  size_t Size() const noexcept { return FSize; }
  bool Empty() const noexcept { return FSize == 0; }
  char16_t operator[](size_t i) const noexcept { return FData[i]; }

  friend bool operator==(const HtmlString& a, const HtmlString& b) noexcept {
    return a.View() == b.View();
  }
  friend bool operator==(const HtmlString& a, std::u16string_view b) noexcept {
    return a.View() == b;
  }

 private:
  TTextBuffer* FBuffer = nullptr;  // counted; null for empty and static texts
  const char16_t* FData = nullptr;
  size_t FSize = 0;
};

}  // namespace HtmlTree
