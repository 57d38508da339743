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

// Goes up words[from, count) by whole runs of kMarkerRunWords words, counted from words[0], and
// stops at the first run holding a word equal to `word`: gives the start of that run, or,
// when no whole run holds one, the start of what is left above the last run, fewer than
// kMarkerRunWords words, or `count` when nothing is left. `from` is the start of a run or at
// least `count`. The whole runs from `from` up to the result hold no word equal to `word`.
// Going up, the way the system copied them in, the words come from the cache faster than
// going down.
std::size_t NextRunWith(const std::uint32_t* words, std::size_t from, std::size_t count,
                        std::uint32_t word, CompareWidth width);

}  // namespace kerbwise
