#pragma once
// Which instruction set the hand-vectorised loops of the program use: AVX2 where the
// processor has it, else the portable baseline. Chosen at run time, so one build runs on
// any x86-64 processor.

#include <cstdint>

namespace camlib {

enum class VectorLevel : uint8_t { Baseline, Avx2 };

// The level the loops use now: the processor's, unless a test limited it.
VectorLevel ActiveVectorLevel();

// Lets tests check the baseline loops on a processor that has AVX2; the processor's own
// limit still holds. Set it only while no conversion runs.
void LimitVectorLevel(VectorLevel highest);

} // namespace camlib
