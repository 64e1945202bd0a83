#include "live/LargeBuffer.h"

#include <cstdlib>
#include <sys/mman.h>

namespace {
constexpr size_t HugePageBytes = size_t(2) << 20;
} // namespace

void* AllocateLargeBytes(size_t bytes)
{
    if (bytes < HugePageBytes)
        return std::malloc(bytes);
    void* start = nullptr;
    if (posix_memalign(&start, HugePageBytes, bytes) != 0)
        return nullptr;
    // Only the whole huge pages: a rounded-up tail would be resident for nothing. And only
    // advice, so a kernel that keeps to small pages serves the buffer all the same.
    ::madvise(start, bytes / HugePageBytes * HugePageBytes, MADV_HUGEPAGE);
    return start;
}

void FreeLargeBuffer::operator()(void* bytes) const
{
    std::free(bytes);
}
