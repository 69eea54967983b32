/*
 * Searches, counts, copies and classifies byte ranges with kernels in up to three widths: single
 * bytes, 16-byte SSE2 blocks and 32-byte AVX2 blocks. Each wide kernel hands what its blocks leave
 * over, or a range too short for it, to the next narrower one, so the scalar code settles the last
 * bytes or the wide finders reread an overlapping block. The kernels of one width are gathered in
 * a constant TByteScan. Callers go through gByteScan, which starts with a table fixed at compile
 * time and on x86 may be replaced once during start-up, when the processor supports AVX2.
 */
#include "ByteScan.h"

#include <cstdint>
#include <cstring>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define QUORVANE_X86_SCAN 1
#include <immintrin.h>
#endif

namespace HtmlTree {

namespace {

// ---- One byte at a time ----

template <int K>
inline const char* FindScalar(const char* first, const char* last, const char (&set)[K]) noexcept {
  for (; first < last; ++first)
    for (int k = 0; k < K; ++k)
      if (*first == set[k]) return first;
  return last;
}

// Carries whether a double quote is open from one piece of the range to the next.
const char* FindUnquotedScalar(const char* first, const char* last, char a, bool& quoted) noexcept {
  // The NUL test comes first and ignores the quote state. With `a` as '>', the text a="x>y">
  // passes over the '>' at offset 4, which stands inside quotes, and answers offset 7.
  for (; first < last; ++first) {
    const char c = *first;
    if (c == '\0' || (c == a && !quoted)) return first;
    if (c == '"') quoted = !quoted;
  }
  return last;
}

// Starts with no quote open. This four-parameter overload lacks the flag, so its type is the one
// that fits TByteScan::FindUnquoted; the overload with the flag serves as the tail of the wider
// kernels.
const char* FindUnquotedScalar(const char* first, const char* last, char a) noexcept {
  bool quoted = false;
  return FindUnquotedScalar(first, last, a, quoted);
}

// The hits of one block (quotes, `a` and NULs) in order: the offset of the
// one that ends the search, or -1.
inline int UnquotedHit(const char* block, unsigned mask, bool& quoted) noexcept {
  // Each round takes the lowest set bit and then clears it. For a block starting "a>b"> (quotes at
  // 0 and 4) the mask is 0x35: bit 0 opens the quote, bit 2 is skipped, bit 4 closes it and bit 5
  // is the answer. On -1, `quoted` holds the state for the next block.
  for (; mask != 0; mask &= mask - 1) {
    const int i = __builtin_ctz(mask);
    if (block[i] == '"')
      quoted = !quoted;
    else if (block[i] == '\0' || !quoted)
      return i;
  }
  return -1;
}

size_t CountScalar(const char* first, const char* last, char a) noexcept {
  size_t count = 0;
  for (; first < last; ++first) count += *first == a;
  return count;
}

bool IsAsciiScalar(const char* first, const char* last) noexcept {
  // Plain char may be signed, which would make bytes from 0x80 up negative; the cast compares them
  // as 128 to 255.
  for (; first < last; ++first)
    if (static_cast<unsigned char>(*first) >= 0x80) return false;
  return true;
}

// Gives the scalar search the same shape as TSse2 and TAvx2, a template with a static Find, so
// that QUORVANE_FINDERS can be expanded for each of them.
template <int K>
struct TScalar {
  static const char* Find(const char* first, const char* last, const char (&set)[K]) noexcept {
    return FindScalar<K>(first, last, set);
  }
};

#if defined(QUORVANE_X86_SCAN)

// ---- Sixteen bytes at a time (SSE2, which every x86-64 processor has) ----

template <int K>
inline unsigned HitsSse2(__m128i block, const __m128i (&wanted)[K]) noexcept {
  // A matching byte becomes 0xFF and any other 0, and movemask gathers the top bits, so bit i of
  // the result says whether byte i equals one of the wanted bytes. The lowest set bit is therefore
  // the earliest hit.
  __m128i hits = _mm_cmpeq_epi8(block, wanted[0]);
  for (int k = 1; k < K; ++k) hits = _mm_or_si128(hits, _mm_cmpeq_epi8(block, wanted[k]));
  return static_cast<unsigned>(_mm_movemask_epi8(hits));
}

// 1. Whole blocks of 16 from the first byte.
// 2. A range of 16 or more ends with the last 16 bytes (overlapping bytes
//    already known to hold no hit), a shorter one byte by byte.
template <int K>
struct TSse2 {
  static const char* Find(const char* first, const char* last, const char (&set)[K]) noexcept {
    // Short ranges must leave here, since `last - 16` below would otherwise point before `first`.
    if (last - first < 16) return FindScalar<K>(first, last, set);
    __m128i wanted[K];
    for (int k = 0; k < K; ++k) wanted[k] = _mm_set1_epi8(set[k]);
    for (; last - first >= 16; first += 16) {  // 1
      const unsigned mask = HitsSse2<K>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first)), wanted);
      if (mask != 0) return first + __builtin_ctz(mask);
    }
    if (first == last) return last;
    // For 20 bytes, the loop clears 0 to 15 and this block rereads 4 to 19. Offsets 4 to 15 cannot
    // hit again, so the lowest set bit is still the first hit in the range.
    const char* const tail = last - 16;  // 2
    const unsigned mask = HitsSse2<K>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(tail)), wanted);
    return mask != 0 ? tail + __builtin_ctz(mask) : last;
  }
};

const char* FindUnquotedSse2(const char* first, const char* last, char a, bool& quoted) noexcept {
  const __m128i wanted[3] = {_mm_set1_epi8('"'), _mm_set1_epi8(a), _mm_setzero_si128()};
  for (; last - first >= 16; first += 16) {
    const unsigned mask = HitsSse2<3>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first)), wanted);
    // A block without quotes, NULs or `a` cannot change the quote state, so it is skipped whole.
    if (mask == 0) continue;
    if (const int hit = UnquotedHit(first, mask, quoted); hit >= 0) return first + hit;
  }
  // No overlapping last block here, unlike TSse2::Find: a quote read twice would flip `quoted`
  // twice and spoil the state. The remaining 0 to 15 bytes are read once, with the state carried
  // over.
  return FindUnquotedScalar(first, last, a, quoted);
}

const char* FindUnquotedSse2(const char* first, const char* last, char a) noexcept {
  bool quoted = false;
  return FindUnquotedSse2(first, last, a, quoted);
}

size_t CountSse2(const char* first, const char* last, char a) noexcept {
  size_t count = 0;
  const __m128i wanted = _mm_set1_epi8(a);
  for (; last - first >= 16; first += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first));
    count += static_cast<size_t>(__builtin_popcount(_mm_movemask_epi8(_mm_cmpeq_epi8(block, wanted))));
  }
  // The rest is counted byte by byte, because an overlapping block would count some bytes twice.
  return count + CountScalar(first, last, a);
}

bool IsAsciiSse2(const char* first, const char* last) noexcept {
  // The bytes are ORed together, so a top bit set in any block survives to the single test at the
  // end. The loop has no early exit; a non-ASCII byte at the front still costs a pass over all
  // whole blocks.
  __m128i any = _mm_setzero_si128();
  for (; last - first >= 16; first += 16)
    any = _mm_or_si128(any, _mm_loadu_si128(reinterpret_cast<const __m128i*>(first)));
  return _mm_movemask_epi8(any) == 0 && IsAsciiScalar(first, last);
}

// ---- Thirty-two bytes at a time (AVX2) ----

#define QUORVANE_AVX2 __attribute__((target("avx2")))

// The target attribute lets the compiler use AVX2 in the marked functions alone, while the rest of
// the file still runs on processors without it. Such functions may be called only once HasAvx2 has
// answered true.
template <int K>
QUORVANE_AVX2 inline unsigned HitsAvx2(__m256i block, const __m256i (&wanted)[K]) noexcept {
  __m256i hits = _mm256_cmpeq_epi8(block, wanted[0]);
  for (int k = 1; k < K; ++k) hits = _mm256_or_si256(hits, _mm256_cmpeq_epi8(block, wanted[k]));
  // All 32 bits carry hits. Byte 31 lands in the sign bit of the int that movemask returns, hence
  // the cast to unsigned.
  return static_cast<unsigned>(_mm256_movemask_epi8(hits));
}

// As TSse2, in blocks of 32; a range of 16 to 31 bytes goes to TSse2.
template <int K>
struct TAvx2 {
  QUORVANE_AVX2 static const char* Find(const char* first, const char* last, const char (&set)[K]) noexcept {
    if (last - first < 32) return TSse2<K>::Find(first, last, set);
    __m256i wanted[K];
    for (int k = 0; k < K; ++k) wanted[k] = _mm256_set1_epi8(set[k]);
    for (; last - first >= 32; first += 32) {
      const unsigned mask = HitsAvx2<K>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(first)), wanted);
      if (mask != 0) return first + __builtin_ctz(mask);
    }
    if (first == last) return last;
    // A 40-byte range is read as 0 to 31 and then 8 to 39. The check for fewer than 32 bytes above
    // keeps this pointer inside the range.
    const char* const tail = last - 32;
    const unsigned mask = HitsAvx2<K>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(tail)), wanted);
    return mask != 0 ? tail + __builtin_ctz(mask) : last;
  }
};

QUORVANE_AVX2 const char* FindUnquotedAvx2(const char* first, const char* last, char a) noexcept {
  bool quoted = false;
  const __m256i wanted[3] = {_mm256_set1_epi8('"'), _mm256_set1_epi8(a), _mm256_setzero_si256()};
  for (; last - first >= 32; first += 32) {
    const unsigned mask = HitsAvx2<3>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(first)), wanted);
    if (mask == 0) continue;
    if (const int hit = UnquotedHit(first, mask, quoted); hit >= 0) return first + hit;
  }
  // Passes on at most 31 bytes together with the quote state. A 55-byte range is thus read as 32,
  // then 16, then 7 single bytes.
  return FindUnquotedSse2(first, last, a, quoted);
}

QUORVANE_AVX2 size_t CountAvx2(const char* first, const char* last, char a) noexcept {
  size_t count = 0;
  const __m256i wanted = _mm256_set1_epi8(a);
  for (; last - first >= 32; first += 32) {
    const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first));
    count += static_cast<size_t>(
        __builtin_popcount(static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(block, wanted)))));
  }
  return count + CountSse2(first, last, a);
}

QUORVANE_AVX2 bool IsAsciiAvx2(const char* first, const char* last) noexcept {
  __m256i any = _mm256_setzero_si256();
  for (; last - first >= 32; first += 32)
    any = _mm256_or_si256(any, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first)));
  // The narrower kernel looks at the leftover bytes only when the whole blocks were all ASCII.
  return _mm256_movemask_epi8(any) == 0 && IsAsciiSse2(first, last);
}

#endif

// The five finders of one kind, spelled with separate bytes, compiled for
// the kind's processor (so that the kind's kernel is inlined into them).
#define QUORVANE_FINDERS(Kind, Target)                                                                    \
  Target const char* Kind##Find1(const char* f, const char* l, char a) noexcept {                         \
    const char set[] = {a};                                                                               \
    return Kind<1>::Find(f, l, set);                                                                      \
  }                                                                                                       \
  Target const char* Kind##Find2(const char* f, const char* l, char a, char b) noexcept {                 \
    const char set[] = {a, b};                                                                            \
    return Kind<2>::Find(f, l, set);                                                                      \
  }                                                                                                       \
  Target const char* Kind##Find3(const char* f, const char* l, char a, char b, char c) noexcept {         \
    const char set[] = {a, b, c};                                                                         \
    return Kind<3>::Find(f, l, set);                                                                      \
  }                                                                                                       \
  Target const char* Kind##Find4(const char* f, const char* l, char a, char b, char c, char d) noexcept { \
    const char set[] = {a, b, c, d};                                                                      \
    return Kind<4>::Find(f, l, set);                                                                      \
  }                                                                                                       \
  Target const char* Kind##Find5(const char* f, const char* l, char a, char b, char c, char d,            \
                                 char e) noexcept {                                                       \
    const char set[] = {a, b, c, d, e};                                                                   \
    return Kind<5>::Find(f, l, set);                                                                      \
  }

// The initialisers are positional, so their order must follow the fields of TByteScan. Count and
// CopyCount have different signatures, but Find names come from the token pasted with Kind, which
// must match an expansion of QUORVANE_FINDERS.
#define QUORVANE_SCAN(Kind, findUnquoted, count, copyCount, isAscii, name)                                \
  TByteScan {                                                                                             \
    &Kind##Find1, &Kind##Find2, &Kind##Find3, &Kind##Find4, &Kind##Find5, findUnquoted, count, copyCount, \
        isAscii, name                                                                                     \
  }

// The empty second argument means no target attribute: these are compiled for the baseline
// processor.
QUORVANE_FINDERS(TScalar, )

size_t CopyCountScalar(char* out, const char* first, const char* last, char a) noexcept {
  size_t count = 0;
  for (; first < last; ++first, ++out) {
    *out = *first;
    count += *first == a;
  }
  return count;
}

constexpr TByteScan kScalarScan =
    QUORVANE_SCAN(TScalar, &FindUnquotedScalar, &CountScalar, &CopyCountScalar, &IsAsciiScalar, "scalar");

#if defined(QUORVANE_X86_SCAN)
QUORVANE_FINDERS(TSse2, )
QUORVANE_FINDERS(TAvx2, QUORVANE_AVX2)

size_t CopyCountSse2(char* out, const char* first, const char* last, char a) noexcept {
  size_t count = 0;
  const __m128i wanted = _mm_set1_epi8(a);
  // Stores a block only while 16 source bytes remain, so nothing is written past out + (last -
  // first). `out` needs exactly that much room, and no terminator is added.
  for (; last - first >= 16; first += 16, out += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), block);
    count += static_cast<size_t>(__builtin_popcount(_mm_movemask_epi8(_mm_cmpeq_epi8(block, wanted))));
  }
  return count + CopyCountScalar(out, first, last, a);
}

QUORVANE_AVX2 size_t CopyCountAvx2(char* out, const char* first, const char* last, char a) noexcept {
  size_t count = 0;
  const __m256i wanted = _mm256_set1_epi8(a);
  for (; last - first >= 32; first += 32, out += 32) {
    const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), block);
    count += static_cast<size_t>(
        __builtin_popcount(static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(block, wanted)))));
  }
  return count + CopyCountSse2(out, first, last, a);
}

constexpr TByteScan kSse2Scan =
    QUORVANE_SCAN(TSse2, &FindUnquotedSse2, &CountSse2, &CopyCountSse2, &IsAsciiSse2, "sse2");
constexpr TByteScan kAvx2Scan =
    QUORVANE_SCAN(TAvx2, &FindUnquotedAvx2, &CountAvx2, &CopyCountAvx2, &IsAsciiAvx2, "avx2");

bool HasAvx2() noexcept {
  // This runs during static initialisation, possibly before the compiler's runtime has filled in
  // its processor data, which the query below reads.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

// Before this runs (another file's start-up code), the SSE2 kernels serve.
[[maybe_unused]] const bool kChosen = [] {
  // Copies the whole table, so all the kernels switch together. kAvx2Scan is a compile-time
  // constant and is ready whatever the start-up order.
  if (HasAvx2()) gByteScan = kAvx2Scan;
  return true;
}();
#endif

}  // namespace

#if defined(QUORVANE_X86_SCAN)
// Must stay constant-initialised. A start-up initialiser would run after kChosen, which stands
// earlier in this file, and would put SSE2 back over the AVX2 choice.
constinit TByteScan gByteScan = kSse2Scan;
#else
constinit TByteScan gByteScan = kScalarScan;
#endif

// Answers a pointer to a constant table, whatever gByteScan currently holds. An unknown name, or a
// kind not built for this platform, gives nullptr.
const TByteScan* ByteScanOfKind(const char* name) noexcept {
  if (std::strcmp(name, "scalar") == 0) return &kScalarScan;
#if defined(QUORVANE_X86_SCAN)
  if (std::strcmp(name, "sse2") == 0) return &kSse2Scan;
  if (std::strcmp(name, "avx2") == 0) return HasAvx2() ? &kAvx2Scan : nullptr;
#endif
  return nullptr;
}

}  // namespace HtmlTree
