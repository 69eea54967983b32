#pragma once
// Scanning kernels over UTF-16 text: the first of a few characters, and
// counting line feeds. Eight characters at a time with SSE2 where the
// compiler offers it (every x86-64 compiler does), one at a time elsewhere;
// both give the same answers. Every range is [first, last).

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace HtmlTree {

// The first character in [first, last) equal to one of chars[0..K-1], or last.
template <int K>
inline const char16_t* FindFirstOf(const char16_t* first, const char16_t* last,
                                   const char16_t* chars) noexcept {
#if defined(__SSE2__)
  __m128i wanted[K];
  for (int k = 0; k < K; ++k) wanted[k] = _mm_set1_epi16(static_cast<short>(chars[k]));
  while (last - first >= 8) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first));
    __m128i hits = _mm_cmpeq_epi16(block, wanted[0]);
    for (int k = 1; k < K; ++k) hits = _mm_or_si128(hits, _mm_cmpeq_epi16(block, wanted[k]));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
    if (mask != 0) return first + __builtin_ctz(mask) / 2;
    first += 8;
  }
#endif
  for (; first < last; ++first)
    for (int k = 0; k < K; ++k)
      if (*first == chars[k]) return first;
  return last;
}

// The first of the listed characters, spelled out: FindFirst(first, last, u'<', u'\0').
template <class... TChars>
inline const char16_t* FindFirst(const char16_t* first, const char16_t* last, TChars... chars) noexcept {
  const char16_t wanted[] = {static_cast<char16_t>(chars)...};
  return FindFirstOf<sizeof...(TChars)>(first, last, wanted);
}

// The number of LFs in [first, last).
inline size_t CountLineFeeds(const char16_t* first, const char16_t* last) noexcept {
  size_t count = 0;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi16(u'\n');
  while (last - first >= 8) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(block, lf)));
    count += static_cast<size_t>(__builtin_popcount(mask)) / 2;  // two bits per character
    first += 8;
  }
#endif
  for (; first < last; ++first) count += *first == u'\n';
  return count;
}

}  // namespace HtmlTree
