#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace kerbwise {

// The vectors that words are compared with, 32-bit words at a time: the widest the processor
// has, found when the program runs, or at most the width named. Baseline is what the compiler
// makes of a plain loop for any processor of the target (16 bytes on x86-64).
enum class CompareWidth { Widest, Bits512, Bits256, Baseline };

// Words compared at once, before any one of them is looked at.
constexpr std::size_t kMarkerRunWords = 256;

// The lanes of a run that hold the word sought: bit i % 64 of lanes[i / 64] stands for the
// run's word i.
using RunLanes = std::array<std::uint64_t, kMarkerRunWords / 64>;

// Goes up words[from, count) by runs of kMarkerRunWords words, counted from words[0], and
// stops at the first run holding a word equal to `word` below `count`: gives the start of that
// run, with its lanes holding such a word, taken from the compare's lane masks, in `lanes`; or
// `count` when no run holds one. `from` is the start of a run. The last run may end above
// `count`: the words from `count` up to its end must be readable, and count for nothing.
// Going up, the way the system copied them in, the words come from the cache faster than
// going down. Each run is first compared whole at once, and only one that holds the word is
// compared again for its lanes; but the first run looked at is compared for its lanes at
// once, for it follows the run found last when the search goes on from there, which tells
// that the word is frequent there.
std::size_t NextRunWith(const std::uint32_t* words, std::size_t from, std::size_t count,
                        std::uint32_t word, CompareWidth width, RunLanes& lanes);

// Calls visit(i) for each lane i set in `lanes`, from the lowest up: only the words that the
// compare found equal are looked at.
template <typename Visit>
void VisitLanesUp(const RunLanes& lanes, Visit&& visit) {
  for (std::size_t part = 0; part < lanes.size(); ++part) {
    for (std::uint64_t bits = lanes[part]; bits != 0; bits &= bits - 1) {
      visit(part * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
    }
  }
}

// Calls visit(i) for each lane i set in `lanes`, from the highest down, until visit returns
// false.
template <typename Visit>
void VisitLanesDown(const RunLanes& lanes, Visit&& visit) {
  for (std::size_t part = lanes.size(); part-- > 0;) {
    for (std::uint64_t bits = lanes[part]; bits != 0;) {
      const auto highest = static_cast<std::size_t>(63 - std::countl_zero(bits));
      if (!visit(part * 64 + highest)) return;
      bits &= ~(std::uint64_t{1} << highest);
    }
  }
}

}  // namespace kerbwise
