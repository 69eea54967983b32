#pragma once
// The process's one pseudo-random generator, shared by everything that draws
// (today the user-agent picker). Seeded from the clock, so every run draws a
// different sequence.

#include <cstdint>

namespace Quorvane {

// Seeds the generator from the high-resolution clock. The program calls it
// once at start; a draw made before any call seeds the generator itself first,
// so tools that never call it still get a clock-seeded sequence.
void Randomize();

// A number in 0 .. n - 1, each with equal chance. Raises std::invalid_argument
// when n is 0.
std::uint64_t RandomBelow(std::uint64_t n);

}  // namespace Quorvane
