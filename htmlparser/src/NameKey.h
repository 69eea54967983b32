#pragma once
// The key of a short ASCII name: up to sixteen bytes, their ASCII letters
// upper-cased, in two 64-bit words and a size, so that a name is looked up
// by comparing words, whatever case the source writes it in.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace HtmlTree::NameKeys {

struct TNameKey {
  uint64_t Lo;
  uint64_t Hi;
  uint32_t Size;
  bool operator==(const TNameKey&) const = default;
};

constexpr uint64_t kHighBits = 0x8080808080808080ull;

// Upper-cases the ASCII letters among the eight bytes of `x` (bytes from
// 0x80 on stay as they are).
constexpr uint64_t FoldWord(uint64_t x) noexcept {
  const uint64_t low7 = x & ~kHighBits;
  const uint64_t atLeastA = low7 + 0x1F1F1F1F1F1F1F1Full;  // high bit set from 'a' (0x61) on
  const uint64_t pastZ = low7 + 0x0505050505050505ull;     // high bit set from '{' (0x7B) on
  const uint64_t lower = atLeastA & ~pastZ & ~x & kHighBits;
  return x - (lower >> 2);  // 0x80 >> 2 is the 0x20 between the cases
}

// The hash of a key (its upper half spreads best).
constexpr size_t Mix(const TNameKey& key) noexcept {
  const uint64_t h = (key.Lo ^ (key.Hi * 0x9E3779B97F4A7C15ull) ^ key.Size) * 0xC2B2AE3D27D4EB4Full;
  return static_cast<size_t>(h >> 32);
}

// The key of a short ASCII name given as characters (any case).
template <class TChar>
constexpr TNameKey KeyOfChars(const TChar* name, size_t size) noexcept {
  TNameKey key{0, 0, static_cast<uint32_t>(size)};
  for (size_t i = 0; i < size; ++i) {
    const uint64_t byte = static_cast<uint64_t>(static_cast<uint8_t>(name[i]));
    if (i < 8)
      key.Lo |= byte << (8 * i);
    else
      key.Hi |= byte << (8 * (i - 8));
  }
  key.Lo = FoldWord(key.Lo);
  key.Hi = FoldWord(key.Hi);
  return key;
}

// Whether a UTF-16 name is short ASCII (so keyed as TNameKey).
constexpr bool IsShortAscii(std::u16string_view name) noexcept {
  if (name.size() > 16) return false;
  for (char16_t c : name)
    if (c >= 0x80) return false;
  return true;
}

// The eight bytes from `p` as one word, the first byte lowest.
inline uint64_t LoadWord(const char* p) noexcept {
  uint64_t word;
  std::memcpy(&word, p, 8);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// The bytes [name, name + size) as written, size <= 16, in the key's form
// but not folded; false when a byte is not ASCII. Bytes up to `readable`
// may be read.
inline bool WrittenKeyOfBytes(const char* name, size_t size, const char* readable, TNameKey& key) noexcept {
  uint64_t lo, hi = 0;
  if (readable - name >= 16) [[likely]] {
    lo = LoadWord(name);
    if (size > 8) hi = LoadWord(name + 8);
  } else {
    char padded[16] = {};
    std::memcpy(padded, name, size);
    lo = LoadWord(padded);
    hi = LoadWord(padded + 8);
  }
  if (size < 8)
    lo &= (uint64_t{1} << (8 * size)) - 1;
  else if (size < 16)
    hi &= (uint64_t{1} << (8 * (size - 8))) - 1;
  if (((lo | hi) & kHighBits) != 0) return false;
  key = {lo, hi, static_cast<uint32_t>(size)};
  return true;
}

// The key of the bytes [name, name + size), size <= 16; false when a byte
// is not ASCII.
inline bool KeyOfBytes(const char* name, size_t size, const char* readable, TNameKey& key) noexcept {
  if (!WrittenKeyOfBytes(name, size, readable, key)) return false;
  key.Lo = FoldWord(key.Lo);
  key.Hi = FoldWord(key.Hi);
  return true;
}

}  // namespace HtmlTree::NameKeys
