#include "trackfiles/marker_search.h"

#include <algorithm>

// GCC and Clang compile a function for a wider instruction set than the target's on request,
// and tell at run time which sets the processor has; MinGW included.
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#define KERBWISE_X86_VECTORS 1
#if defined(__GNUC__) && !defined(__clang__)
// GCC 12 reports its own AVX-512 header's placeholder for unused lanes as uninitialised.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#else
#include <immintrin.h>
#endif
#endif

namespace kerbwise {
namespace {

using Next = std::size_t (*)(const std::uint32_t*, std::size_t, std::size_t, std::uint32_t);

// The loop has no early exit, so that the compiler compares several words at once.
std::size_t NextBaseline(const std::uint32_t* words, std::size_t from, std::size_t count,
                         std::uint32_t word) {
  for (; from + kMarkerRunWords <= count; from += kMarkerRunWords) {
    const std::uint32_t* run = words + from;
    std::uint32_t matches = 0;
    for (std::size_t i = 0; i < kMarkerRunWords; ++i) matches |= run[i] == word ? 1U : 0U;
    if (matches != 0) return from;
  }
  return std::min(from, count);
}

#ifdef KERBWISE_X86_VECTORS

__attribute__((target("avx2"))) std::size_t NextAvx2(const std::uint32_t* words, std::size_t from,
                                                     std::size_t count, std::uint32_t word) {
  const __m256i wanted = _mm256_set1_epi32(static_cast<int>(word));
  for (; from + kMarkerRunWords <= count; from += kMarkerRunWords) {
    const std::uint32_t* run = words + from;
    __m256i matches = _mm256_setzero_si256();
    for (std::size_t i = 0; i < kMarkerRunWords; i += 8) {
      const __m256i eight = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(run + i));
      matches = _mm256_or_si256(matches, _mm256_cmpeq_epi32(eight, wanted));
    }
    if (_mm256_testz_si256(matches, matches) == 0) return from;
  }
  return std::min(from, count);
}

// Each lane keeps the least of its words XOR `word`, which is zero where a word equals it: two
// instructions a vector, where a compare into a mask register takes three to gather.
__attribute__((target("avx512f"))) std::size_t NextAvx512(const std::uint32_t* words,
                                                          std::size_t from, std::size_t count,
                                                          std::uint32_t word) {
  const __m512i wanted = _mm512_set1_epi32(static_cast<int>(word));
  for (; from + kMarkerRunWords <= count; from += kMarkerRunWords) {
    const std::uint32_t* run = words + from;
    __m512i even = _mm512_set1_epi32(-1);
    __m512i odd = even;
    for (std::size_t i = 0; i < kMarkerRunWords; i += 32) {
      even = _mm512_min_epu32(even, _mm512_xor_si512(_mm512_loadu_si512(run + i), wanted));
      odd = _mm512_min_epu32(odd, _mm512_xor_si512(_mm512_loadu_si512(run + i + 16), wanted));
    }
    const __m512i least = _mm512_min_epu32(even, odd);
    if (_mm512_testn_epi32_mask(least, least) != 0) return from;
  }
  return std::min(from, count);
}

#endif

Next Choose(CompareWidth width) {
#ifdef KERBWISE_X86_VECTORS
  if ((width == CompareWidth::Widest || width == CompareWidth::Bits512) &&
      __builtin_cpu_supports("avx512f")) {
    return NextAvx512;
  }
  if (width != CompareWidth::Baseline && __builtin_cpu_supports("avx2")) return NextAvx2;
#endif
  static_cast<void>(width);
  return NextBaseline;
}

}  // namespace

std::size_t NextRunWith(const std::uint32_t* words, std::size_t from, std::size_t count,
                        std::uint32_t word, CompareWidth width) {
  return Choose(width)(words, from, count, word);
}

}  // namespace kerbwise
