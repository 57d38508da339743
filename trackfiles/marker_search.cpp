#include "trackfiles/marker_search.h"

#include "common/processor_features.h"

// GCC and Clang compile a function for a wider instruction set than the target's on request;
// MinGW included.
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

using Next = std::size_t (*)(const std::uint32_t*, std::size_t, std::size_t, std::uint32_t,
                             RunLanes&);

// Keeps the lanes of a run that lie below `count`, `run` words from words[0]; tells whether
// any is left.
bool KeepBelow(RunLanes& lanes, std::size_t run, std::size_t count) {
  std::uint64_t any = 0;
  for (std::size_t part = 0; part < lanes.size(); ++part) {
    const std::size_t bottom = run + part * 64;
    if (bottom >= count) {
      lanes[part] = 0;
    } else if (count - bottom < 64) {
      lanes[part] &= (std::uint64_t{1} << (count - bottom)) - 1;
    }
    any |= lanes[part];
  }
  return any != 0;
}

// The loops have no early exit, so that the compiler compares several words at once.
std::size_t NextBaseline(const std::uint32_t* words, std::size_t from, std::size_t count,
                         std::uint32_t word, RunLanes& lanes) {
  for (std::size_t first = from; from < count; from += kMarkerRunWords) {
    const std::uint32_t* run = words + from;
    if (from != first && from + kMarkerRunWords <= count) {
      std::uint32_t matches = 0;
      for (std::size_t i = 0; i < kMarkerRunWords; ++i) matches |= run[i] == word ? 1U : 0U;
      if (matches == 0) continue;
    }
    for (std::size_t part = 0; part < lanes.size(); ++part) {
      std::uint64_t bits = 0;
      for (std::size_t i = 0; i < 64; ++i) {
        bits |= std::uint64_t{run[part * 64 + i] == word ? 1U : 0U} << i;
      }
      lanes[part] = bits;
    }
    if (KeepBelow(lanes, from, count)) return from;
  }
  return count;
}

#ifdef KERBWISE_X86_VECTORS

__attribute__((target("avx2"))) inline __m256i EqualAvx2(const std::uint32_t* at, __m256i wanted) {
  return _mm256_cmpeq_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), wanted);
}

// The lanes of 32 words: their compares packed down to a byte each, which the packing takes
// from the two halves of each vector in turn, put back in order, and gathered into one mask.
__attribute__((target("avx2"))) inline std::uint32_t LanesAvx2(const std::uint32_t* at,
                                                               __m256i wanted) {
  const __m256i low = _mm256_packs_epi32(EqualAvx2(at, wanted), EqualAvx2(at + 8, wanted));
  const __m256i high = _mm256_packs_epi32(EqualAvx2(at + 16, wanted), EqualAvx2(at + 24, wanted));
  const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_packs_epi16(low, high),
                                                    _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(bytes));
}

__attribute__((target("avx2"))) std::size_t NextAvx2(const std::uint32_t* words, std::size_t from,
                                                     std::size_t count, std::uint32_t word,
                                                     RunLanes& lanes) {
  constexpr std::size_t kLanes = 8;
  const __m256i wanted = _mm256_set1_epi32(static_cast<int>(word));
  for (std::size_t first = from; from < count; from += kMarkerRunWords) {
    const std::uint32_t* run = words + from;
    if (from != first && from + kMarkerRunWords <= count) {
      __m256i matches = _mm256_setzero_si256();
      for (std::size_t i = 0; i < kMarkerRunWords; i += kLanes) {
        matches = _mm256_or_si256(matches, EqualAvx2(run + i, wanted));
      }
      if (_mm256_testz_si256(matches, matches) != 0) continue;
    }
    for (std::size_t part = 0; part < lanes.size(); ++part) {
      lanes[part] = LanesAvx2(run + part * 64, wanted) |
                    std::uint64_t{LanesAvx2(run + part * 64 + 32, wanted)} << 32;
    }
    if (KeepBelow(lanes, from, count)) return from;
  }
  return count;
}

// Each lane keeps the least of its words XOR `word`, which is zero where a word equals it: two
// instructions a vector, where a compare into a mask register takes three to gather. A run
// that holds the word is compared again into mask registers, which give its lanes.
__attribute__((target("avx512f"))) std::size_t NextAvx512(const std::uint32_t* words,
                                                          std::size_t from, std::size_t count,
                                                          std::uint32_t word, RunLanes& lanes) {
  constexpr std::size_t kLanes = 16;
  const __m512i wanted = _mm512_set1_epi32(static_cast<int>(word));
  for (std::size_t first = from; from < count; from += kMarkerRunWords) {
    const std::uint32_t* run = words + from;
    if (from != first && from + kMarkerRunWords <= count) {
      __m512i even = _mm512_set1_epi32(-1);
      __m512i odd = even;
      for (std::size_t i = 0; i < kMarkerRunWords; i += 2 * kLanes) {
        even = _mm512_min_epu32(even, _mm512_xor_si512(_mm512_loadu_si512(run + i), wanted));
        odd = _mm512_min_epu32(odd, _mm512_xor_si512(_mm512_loadu_si512(run + i + kLanes), wanted));
      }
      const __m512i least = _mm512_min_epu32(even, odd);
      if (_mm512_testn_epi32_mask(least, least) == 0) continue;
    }
    for (std::size_t part = 0; part < lanes.size(); ++part) {
      std::uint64_t bits = 0;
      for (std::size_t i = 0; i < 64; i += kLanes) {
        const __mmask16 mask =
            _mm512_cmpeq_epi32_mask(_mm512_loadu_si512(run + part * 64 + i), wanted);
        bits |= std::uint64_t{mask} << i;
      }
      lanes[part] = bits;
    }
    if (KeepBelow(lanes, from, count)) return from;
  }
  return count;
}

#endif

Next Choose(CompareWidth width) {
#ifdef KERBWISE_X86_VECTORS
  if ((width == CompareWidth::Widest || width == CompareWidth::Bits512) && ProcessorRunsAvx512()) {
    return NextAvx512;
  }
  if (width != CompareWidth::Baseline && ProcessorRunsAvx2()) return NextAvx2;
#endif
  static_cast<void>(width);
  return NextBaseline;
}

}  // namespace

std::size_t NextRunWith(const std::uint32_t* words, std::size_t from, std::size_t count,
                        std::uint32_t word, CompareWidth width, RunLanes& lanes) {
  return Choose(width)(words, from, count, word, lanes);
}

}  // namespace kerbwise
