#pragma once

#include <cstddef>
#include <cstdint>

namespace kerbwise {

// The vectors that words are compared with, 32-bit words at a time: the widest the processor
// has, found when the program runs, or at most the width named. Baseline is what the compiler
// makes of a plain loop for any processor of the target (16 bytes on x86-64).
enum class CompareWidth { Widest, Bits512, Bits256, Baseline };

// Words compared at once, before any one of them is looked at.
constexpr std::size_t kMarkerRunWords = 256;

// Goes down from the end of words[0, count) by whole runs of kMarkerRunWords words and stops
// at the first run holding a word equal to `word`: gives the end of that run, or, when no run
// holds one, what is left below the last run, fewer than kMarkerRunWords words. The words
// from the result up to `count` hold no word equal to `word`.
std::size_t SkipRunsWithout(const std::uint32_t* words, std::size_t count, std::uint32_t word,
                            CompareWidth width);

}  // namespace kerbwise
