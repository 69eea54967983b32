/*
 * Builds the tables of scanning functions and puts one of them in use while the program starts.
 * The loops are layered: apart from the byte finders, an AVX2 loop hands what is left of its range
 * to the SSE2 loop, which hands its own rest to the scalar one, along with any state such as an
 * open quote. The byte finders instead read one last block that overlaps bytes already searched. A
 * macro wraps these finders into functions taking separate bytes, and constant tables collect the
 * functions of each kind. gScan starts as a copy of one such table, and UseScanKernels or the
 * start-up choice overwrites it.
 */
#include "base/ScanKernels.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Utf8Decoder.h"
#include "Utf8Encoder.h"

// The x86 kinds: SSE2 as the compiler targets it (every x86-64 compiler
// does), AVX2 in functions compiled for it, run only when the processor has it.
#if defined(__GNUC__) && defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#define QUORVANE_X86_SCAN 1
#include <immintrin.h>
#endif

namespace Base {

namespace {

// ---- One byte or unit at a time ----

template <int K, class TChar>
inline const TChar* FindScalar(const TChar* first, const TChar* last, const TChar* set) noexcept {
  // The position is the outer loop and the set the inner one, so the earliest match in the range
  // wins whatever the order of the set. An empty range answers `last` without reading anything.
  for (; first < last; ++first)
    for (int k = 0; k < K; ++k)
      if (*first == set[k]) return first;
  return last;
}

// Carries whether a double quote is open from one piece of the range to the next.
const char* FindUnquotedScalar(const char* first, const char* last, char a, bool& quoted) noexcept {
  // Traced on the text a="x>y"> with '>' wanted: the quote at offset 2 opens, the '>' at 4 is
  // passed over, the quote at 6 closes, and the '>' at 7 is the answer.
  for (; first < last; ++first) {
    const char c = *first;
    // NUL is tested without regard to `quoted`, so a quote that is never closed cannot carry the
    // search past a NUL.
    if (c == '\0' || (c == a && !quoted)) return first;
    if (c == '"') quoted = !quoted;
  }
  // `quoted` now holds the state after the last byte, from which a caller can go on with the next
  // piece.
  return last;
}

const char* FindUnquotedScalar(const char* first, const char* last, char a) noexcept {
  // A search of its own starts outside quotes, so `first` must not point into the middle of a
  // quoted text.
  bool quoted = false;
  return FindUnquotedScalar(first, last, a, quoted);
}

// The hits of one block (quotes, `a` and NULs) in order: the offset of the
// one that ends the search, or -1.
inline int UnquotedHit(const char* block, unsigned mask, bool& quoted) noexcept {
  // Clearing the lowest set bit on each round visits the hits from the lowest offset up, the order
  // in which quotes open and close.
  for (; mask != 0; mask &= mask - 1) {
    const int i = __builtin_ctz(mask);
    // The mask marks only quotes, NULs and `a`, so a byte that is neither a quote nor a NUL must
    // be `a`, and it counts only while no quote is open.
    if (block[i] == '"')
      quoted = !quoted;
    else if (block[i] == '\0' || !quoted)
      return i;
  }
  // The hits did not end the search, but `quoted` may have changed and must go with the caller
  // into the next block.
  return -1;
}

size_t CountScalar(const char* first, const char* last, char a) noexcept {
  size_t count = 0;
  // The comparison gives 0 or 1, so it is added without a branch.
  for (; first < last; ++first) count += *first == a;
  return count;
}

bool IsAsciiScalar(const char* first, const char* last) noexcept {
  // Plain char may be signed, in which case the bytes from 0x80 up are negative and would pass as
  // small values without the cast.
  for (; first < last; ++first)
    if (static_cast<unsigned char>(*first) >= 0x80) return false;
  return true;
}

// Gives the scalar finder the same shape as TSse2 and TAvx2, a template on K with a static Find,
// which QUORVANE_FINDERS relies on.
template <int K>
struct TScalar {
  static const char* Find(const char* first, const char* last, const char (&set)[K]) noexcept {
    return FindScalar<K>(first, last, set);
  }
};

// The wanted units copied to a local array, which the loops keep in registers.
template <int K>
const char16_t* FindUnitsScalar(const char16_t* first, const char16_t* last, const char16_t* units) noexcept {
  char16_t set[K];
  // Copies K units, so `units` must point to at least that many.
  std::memcpy(set, units, sizeof set);
  return FindScalar<K>(first, last, set);
}

size_t CountUnitScalar(const char16_t* first, const char16_t* last, char16_t unit) noexcept {
  size_t count = 0;
  for (; first < last; ++first) count += *first == unit;
  return count;
}

// The UTF-8 loops (Utf8Decoder.h, Utf8Encoder.h) with the blocks of a kind.
template <class TBlocks>
size_t DecodeUtf8With(const char* bytes, size_t size, char16_t* out, bool surrogates) noexcept {
  TWriteUnits sink{out};
  if (surrogates)
    DecodeUtf8Into<true, TBlocks>(bytes, size, sink);
  else
    DecodeUtf8Into<false, TBlocks>(bytes, size, sink);
  // The sink moves Out forward past each unit it writes, so its distance from the start is the
  // number of units written.
  return static_cast<size_t>(sink.Out - out);
}

template <class TBlocks>
size_t CountUtf8UnitsWith(const char* bytes, size_t size, bool surrogates) noexcept {
  // Runs the same decoding loop with a sink that only counts, so the count agrees with what
  // DecodeUtf8With writes for the same bytes and the same `surrogates`.
  TCountUnits sink;
  if (surrogates)
    DecodeUtf8Into<true, TBlocks>(bytes, size, sink);
  else
    DecodeUtf8Into<false, TBlocks>(bytes, size, sink);
  return sink.Count;
}

#if defined(QUORVANE_X86_SCAN)

// ---- Sixteen bytes (eight units) at a time (SSE2, which every x86-64 processor has) ----

template <int K>
inline unsigned HitsSse2(__m128i block, const __m128i (&wanted)[K]) noexcept {
  // A comparison turns each equal byte into 0xFF and the others into 0. The OR joins the wanted
  // bytes, and the movemask takes one bit per byte, bit 0 for the byte at the lowest address. A
  // block with hits at offsets 3 and 9 gives 0x0208.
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
    // The closing read below starts 16 bytes before `last`, which in a shorter range would lie
    // before `first`.
    if (last - first < 16) return FindScalar<K>(first, last, set);
    __m128i wanted[K];
    for (int k = 0; k < K; ++k) wanted[k] = _mm_set1_epi8(set[k]);
    for (; last - first >= 16; first += 16) {  // 1
      const unsigned mask = HitsSse2<K>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first)), wanted);
      // The lowest set bit is the earliest hit of the block. The mask is tested for zero first
      // because __builtin_ctz is undefined for 0.
      if (mask != 0) return first + __builtin_ctz(mask);
    }
    // The length was a multiple of 16, so no byte is left to look at.
    if (first == last) return last;
    // For 20 bytes, the loop covers offsets 0 to 15 and this block covers 4 to 19. Offsets 4 to 15
    // are known to hold no hit, so one found here is at 16 or later and is the first in the range.
    const char* const tail = last - 16;  // 2
    const unsigned mask = HitsSse2<K>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(tail)), wanted);
    return mask != 0 ? tail + __builtin_ctz(mask) : last;
  }
};

const char* FindUnquotedSse2(const char* first, const char* last, char a, bool& quoted) noexcept {
  // The zero vector finds the NULs. UnquotedHit tells the three kinds of hit apart by reading the
  // byte itself, so their order here does not matter.
  const __m128i wanted[3] = {_mm_set1_epi8('"'), _mm_set1_epi8(a), _mm_setzero_si128()};
  for (; last - first >= 16; first += 16) {
    const unsigned mask = HitsSse2<3>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first)), wanted);
    // A block without a quote, `a` or NUL cannot end the search or change `quoted`.
    if (mask == 0) continue;
    if (const int hit = UnquotedHit(first, mask, quoted); hit >= 0) return first + hit;
  }
  // The rest goes byte by byte, not through an overlapping block as in TSse2::Find: a quote read
  // twice would flip `quoted` twice and lose the state.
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
    // One bit is set per equal byte, so the number of set bits is the number of matches in the
    // block.
    count += static_cast<size_t>(__builtin_popcount(_mm_movemask_epi8(_mm_cmpeq_epi8(block, wanted))));
  }
  // The tail is counted separately, since an overlapping last block would count some bytes twice.
  return count + CountScalar(first, last, a);
}

bool IsAsciiSse2(const char* first, const char* last) noexcept {
  // Gathers the bytes of the blocks by OR, so a top bit set in any of them stays set. There is no
  // early way out: the test comes once, after the loop, and the scalar check of the last 0 to 15
  // bytes runs only when the blocks passed.
  __m128i any = _mm_setzero_si128();
  for (; last - first >= 16; first += 16)
    any = _mm_or_si128(any, _mm_loadu_si128(reinterpret_cast<const __m128i*>(first)));
  return _mm_movemask_epi8(any) == 0 && IsAsciiScalar(first, last);
}

template <int K>
const char16_t* FindUnitsSse2(const char16_t* first, const char16_t* last, const char16_t* units) noexcept {
  __m128i wanted[K];
  // The cast only changes the type the intrinsic takes; the sixteen bits compared stay the same.
  for (int k = 0; k < K; ++k) wanted[k] = _mm_set1_epi16(static_cast<short>(units[k]));
  for (; last - first >= 8; first += 8) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first));
    __m128i hits = _mm_cmpeq_epi16(block, wanted[0]);
    for (int k = 1; k < K; ++k) hits = _mm_or_si128(hits, _mm_cmpeq_epi16(block, wanted[k]));
    // The movemask works on bytes, so a matching unit sets two neighbouring bits. A hit in unit 3
    // sets bits 6 and 7; the lowest is 6, and half of that is the unit's index.
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
    if (mask != 0) return first + __builtin_ctz(mask) / 2;  // two bits per unit
  }
  // At most seven units are left here. A range shorter than eight comes straight to this line.
  return FindUnitsScalar<K>(first, last, units);
}

size_t CountUnitSse2(const char16_t* first, const char16_t* last, char16_t unit) noexcept {
  size_t count = 0;
  const __m128i wanted = _mm_set1_epi16(static_cast<short>(unit));
  for (; last - first >= 8; first += 8) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(block, wanted)));
    count += static_cast<size_t>(__builtin_popcount(mask)) / 2;  // two bits per unit
  }
  // Adds the matches among the last 0 to 7 units, which the block loop did not reach.
  return count + CountUnitScalar(first, last, unit);
}

// Sixteen ASCII bytes widened to units at once (the decoder's blocks).
struct TSse2Bytes {
  static constexpr size_t kSize = 16;
  // Reads kSize bytes from `s` whatever they hold, so the caller must have that many left. No
  // alignment is needed.
  static bool IsAscii(const uint8_t* s) noexcept {
    return _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s))) == 0;
  }
  // Interleaving with zero puts a zero byte after each source byte, which on little-endian x86 is
  // the unit of the same value: 0x41 becomes 0x0041. This writes sixteen units, 32 bytes, so `out`
  // needs room for them.
  static void Widen(const uint8_t* s, char16_t* out) noexcept {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const __m128i zero = _mm_setzero_si128();
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(block, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(block, zero));
  }
};

// Eight ASCII units narrowed to bytes at once (the encoder's blocks).
struct TSse2Units {
  static constexpr size_t kSize = 8;
  static bool IsAscii(const char16_t* units) noexcept {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
    // The mask keeps bits 7 to 15, which are all zero only in a unit below 0x80. U+0041 leaves 0,
    // while U+00E9 leaves 0x0080 and makes the block fail.
    const __m128i outside = _mm_and_si128(block, _mm_set1_epi16(static_cast<short>(0xFF80)));
    // Each of the eight units that left zero contributes two set bits, so 0xFFFF means that all
    // eight are ASCII.
    return _mm_movemask_epi8(_mm_cmpeq_epi16(outside, _mm_setzero_si128())) == 0xFFFF;
  }
  static void Narrow(const char16_t* units, char* out) noexcept {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
    // The pack saturates to 0..255, so units that passed IsAscii keep their value, but others
    // could be changed silently. It yields sixteen bytes, the eight wanted ones twice, and only
    // the low eight are stored.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(block, block));
  }
};

// ---- Thirty-two bytes at a time (AVX2) ----

#define QUORVANE_AVX2 __attribute__((target("avx2")))

// The callers carry the same target attribute, which the compiler needs to inline this into them.
// The result is cast to unsigned because a hit in byte 31 sets the sign bit of the int.
template <int K>
QUORVANE_AVX2 inline unsigned HitsAvx2(__m256i block, const __m256i (&wanted)[K]) noexcept {
  __m256i hits = _mm256_cmpeq_epi8(block, wanted[0]);
  for (int k = 1; k < K; ++k) hits = _mm256_or_si256(hits, _mm256_cmpeq_epi8(block, wanted[k]));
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
    // The overlap works as in TSse2::Find: for 40 bytes the loop covers offsets 0 to 31 and this
    // block 8 to 39, where a hit can only be at 32 or later.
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
  // Passes `quoted` on with the remaining 0 to 31 bytes, so a quote opened in a wide block is
  // still open in the narrow ones.
  return FindUnquotedSse2(first, last, a, quoted);
}

QUORVANE_AVX2 size_t CountAvx2(const char* first, const char* last, char a) noexcept {
  size_t count = 0;
  const __m256i wanted = _mm256_set1_epi8(a);
  for (; last - first >= 32; first += 32) {
    const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first));
    // The cast to unsigned keeps the 32 bits as they are when byte 31 matches and the int is
    // negative.
    count += static_cast<size_t>(
        __builtin_popcount(static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(block, wanted)))));
  }
  // CountSse2 takes one more block of 16 if at least that much is left, and then counts the last
  // bytes singly.
  return count + CountSse2(first, last, a);
}

QUORVANE_AVX2 bool IsAsciiAvx2(const char* first, const char* last) noexcept {
  __m256i any = _mm256_setzero_si256();
  for (; last - first >= 32; first += 32)
    any = _mm256_or_si256(any, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first)));
  // The narrower check covers the last 0 to 31 bytes and is skipped when a wide block already held
  // a byte of 0x80 or above.
  return _mm256_movemask_epi8(any) == 0 && IsAsciiSse2(first, last);
}

// As FindUnitsSse2, sixteen units at a time; fewer than sixteen go to it.
template <int K>
QUORVANE_AVX2 const char16_t* FindUnitsAvx2(const char16_t* first, const char16_t* last,
                                            const char16_t* units) noexcept {
  if (last - first < 16) return FindUnitsSse2<K>(first, last, units);
  __m256i wanted[K];
  for (int k = 0; k < K; ++k) wanted[k] = _mm256_set1_epi16(static_cast<short>(units[k]));
  for (; last - first >= 16; first += 16) {
    const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first));
    __m256i hits = _mm256_cmpeq_epi16(block, wanted[0]);
    for (int k = 1; k < K; ++k) hits = _mm256_or_si256(hits, _mm256_cmpeq_epi16(block, wanted[k]));
    const unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(hits));
    // With 32 mask bits for sixteen units, a hit in unit 10 sets bits 20 and 21, and 20 / 2 gives
    // 10 again.
    if (mask != 0) return first + __builtin_ctz(mask) / 2;  // two bits per unit
  }
  // Up to fifteen units are left. Those already searched are not read again.
  return FindUnitsSse2<K>(first, last, units);
}

QUORVANE_AVX2 size_t CountUnitAvx2(const char16_t* first, const char16_t* last, char16_t unit) noexcept {
  size_t count = 0;
  const __m256i wanted = _mm256_set1_epi16(static_cast<short>(unit));
  for (; last - first >= 16; first += 16) {
    const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first));
    const unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi16(block, wanted)));
    count += static_cast<size_t>(__builtin_popcount(mask)) / 2;  // two bits per unit
  }
  // `first` now stands after the last whole block, so no unit is counted in both loops.
  return count + CountUnitSse2(first, last, unit);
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

// Defines TScalarFind1 to TScalarFind5. The target is left empty because these must run on any
// processor.
QUORVANE_FINDERS(TScalar, )

size_t CopyCountScalar(char* out, const char* first, const char* last, char a) noexcept {
  size_t count = 0;
  // Copies forward and counts in the same pass. `out` must have room for last - first bytes;
  // nothing is added after them, not even a NUL.
  for (; first < last; ++first, ++out) {
    *out = *first;
    count += *first == a;
  }
  return count;
}

// FindUnits is indexed by K - 1, so the instance for one unit stands first; a changed order would
// make a search compare the wrong number of units. Being constexpr, the table can also serve as
// the constant starting value of gScan.
constexpr TScanKernels kScalarScan{
    .Find1 = &TScalarFind1,
    .Find2 = &TScalarFind2,
    .Find3 = &TScalarFind3,
    .Find4 = &TScalarFind4,
    .Find5 = &TScalarFind5,
    .FindUnquoted = &FindUnquotedScalar,
    .Count = &CountScalar,
    .CopyCount = &CopyCountScalar,
    .IsAscii = &IsAsciiScalar,
    .FindUnits = {{&FindUnitsScalar<1>, &FindUnitsScalar<2>, &FindUnitsScalar<3>, &FindUnitsScalar<4>,
                   &FindUnitsScalar<5>}},
    .CountUnit = &CountUnitScalar,
    .DecodeUtf8 = &DecodeUtf8With<TWordBlocks>,
    .CountUtf8Units = &CountUtf8UnitsWith<TWordBlocks>,
    .AppendUtf8 = &AppendUtf8With<TWordUnits>,
    .Name = "scalar"};

#if defined(QUORVANE_X86_SCAN)
// The TSse2 set takes no target attribute, since the x86 branch is compiled only where SSE2 is
// already enabled. The TAvx2 set needs it, as the rest of the file may be compiled without AVX2.
QUORVANE_FINDERS(TSse2, )
QUORVANE_FINDERS(TAvx2, QUORVANE_AVX2)

size_t CopyCountSse2(char* out, const char* first, const char* last, char a) noexcept {
  size_t count = 0;
  const __m128i wanted = _mm_set1_epi8(a);
  // `out` moves in step with `first`, so the scalar copy of the tail continues exactly where the
  // last block ended.
  for (; last - first >= 16; first += 16, out += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), block);
    // Counts in the block already loaded, so the source is read once for both the copy and the
    // count.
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
  // The remaining 0 to 31 bytes are copied and counted by the narrower kernels, starting from the
  // advanced `out` and `first`.
  return count + CopyCountSse2(out, first, last, a);
}

// Must stand before kAvx2Scan, whose constant initialiser reads the UTF-8 entries from this table.
constexpr TScanKernels kSse2Scan{.Find1 = &TSse2Find1,
                                 .Find2 = &TSse2Find2,
                                 .Find3 = &TSse2Find3,
                                 .Find4 = &TSse2Find4,
                                 .Find5 = &TSse2Find5,
                                 .FindUnquoted = &FindUnquotedSse2,
                                 .Count = &CountSse2,
                                 .CopyCount = &CopyCountSse2,
                                 .IsAscii = &IsAsciiSse2,
                                 .FindUnits = {{&FindUnitsSse2<1>, &FindUnitsSse2<2>, &FindUnitsSse2<3>,
                                                &FindUnitsSse2<4>, &FindUnitsSse2<5>}},
                                 .CountUnit = &CountUnitSse2,
                                 .DecodeUtf8 = &DecodeUtf8With<TSse2Bytes>,
                                 .CountUtf8Units = &CountUtf8UnitsWith<TSse2Bytes>,
                                 .AppendUtf8 = &AppendUtf8With<TSse2Units>,
                                 .Name = "sse2"};

// The UTF-8 kernels are those of SSE2.
constexpr TScanKernels kAvx2Scan{.Find1 = &TAvx2Find1,
                                 .Find2 = &TAvx2Find2,
                                 .Find3 = &TAvx2Find3,
                                 .Find4 = &TAvx2Find4,
                                 .Find5 = &TAvx2Find5,
                                 .FindUnquoted = &FindUnquotedAvx2,
                                 .Count = &CountAvx2,
                                 .CopyCount = &CopyCountAvx2,
                                 .IsAscii = &IsAsciiAvx2,
                                 .FindUnits = {{&FindUnitsAvx2<1>, &FindUnitsAvx2<2>, &FindUnitsAvx2<3>,
                                                &FindUnitsAvx2<4>, &FindUnitsAvx2<5>}},
                                 .CountUnit = &CountUnitAvx2,
                                 .DecodeUtf8 = kSse2Scan.DecodeUtf8,
                                 .CountUtf8Units = kSse2Scan.CountUtf8Units,
                                 .AppendUtf8 = kSse2Scan.AppendUtf8,
                                 .Name = "avx2"};

bool HasAvx2() noexcept {
  // Fills in the processor data that __builtin_cpu_supports reads. The start-up choice below calls
  // this function before main, when that data might not be set yet.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
#endif

// The best kind this processor runs.
const TScanKernels& BestKind() noexcept {
#if defined(QUORVANE_X86_SCAN)
  return HasAvx2() ? kAvx2Scan : kSse2Scan;
#else
  return kScalarScan;
#endif
}

// Before this runs (another file's start-up code), the SSE2 kernels serve
// on x86, the scalar ones elsewhere.
[[maybe_unused]] const bool kChosen = [] {
  // The answer is null when the variable is not set, and is tested before the call because a
  // string_view must not be made from a null pointer.
  const char* asked = std::getenv("QUORVANE_SCAN");
  // UseScanKernels does the switch itself when it succeeds. An unknown name, or "avx2" on a
  // processor without it, returns false, and the best kind is taken instead.
  if (asked == nullptr || !UseScanKernels(asked)) gScan = BestKind();
  return true;
}();

}  // namespace

#if defined(QUORVANE_X86_SCAN)
// constinit makes the compiler fill the table in, so start-up code in other files never meets null
// function pointers. It also means that the choice made by kChosen, although written above, runs
// after this value is in place and is not overwritten by it.
constinit TScanKernels gScan = kSse2Scan;
#else
constinit TScanKernels gScan = kScalarScan;
#endif

// The pointer leads to a constant table that lives as long as the program, so the caller does not
// free it. Names are compared exactly, including case.
const TScanKernels* ScanKernelsOfKind(std::string_view name) noexcept {
  if (name == "scalar") return &kScalarScan;
#if defined(QUORVANE_X86_SCAN)
  if (name == "sse2") return &kSse2Scan;
  // Running AVX2 instructions on a processor that lacks them ends in an illegal-instruction fault,
  // so the table is given out only after the check.
  if (name == "avx2") return HasAvx2() ? &kAvx2Scan : nullptr;
#endif
  return nullptr;
}

bool UseScanKernels(std::string_view name) noexcept {
  const TScanKernels* kernels = ScanKernelsOfKind(name);
  if (kernels == nullptr) return false;
  // Copies the whole table entry by entry with no lock, so a scan in another thread at the same
  // moment would be a data race.
  gScan = *kernels;
  return true;
}

}  // namespace Base
