/*
 * Combines what the processor can do with a process-wide limit, read anew at each query.
 */
#include "camlib/VectorLevel.h"

#include <algorithm>
#include <atomic>

namespace camlib {
namespace {

VectorLevel ProcessorLevel()
{
    static const VectorLevel level =
        __builtin_cpu_supports("avx2") ? VectorLevel::Avx2 : VectorLevel::Baseline;
    return level;
}

std::atomic<VectorLevel>& Limit()
{
    static std::atomic<VectorLevel> limit{VectorLevel::Avx2};
    return limit;
}

} // namespace

VectorLevel ActiveVectorLevel()
{
    // The smaller value wins, which relies on Baseline being declared before Avx2 in the enum.
    return std::min(ProcessorLevel(), Limit().load(std::memory_order_relaxed));
}

void LimitVectorLevel(VectorLevel highest)
{
    Limit().store(highest, std::memory_order_relaxed);
}

} // namespace camlib
