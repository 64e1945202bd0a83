#pragma once
// Memory for the buffers every frame walks from end to end: the stream's frames and the
// live view's image. Whole 2 MiB stretches of a large one are asked to sit in 2 MiB pages,
// since in 4 KiB pages a 2448 x 2048 image costs some 5,000 page-table walks a pass, a
// tenth of a conversion's time.

#include <cstddef>
#include <memory>

struct FreeLargeBuffer {
    void operator()(void* bytes) const;
};

template <typename T> using LargeBuffer = std::unique_ptr<T[], FreeLargeBuffer>;

// Room for `bytes`, aligned for any sample type; null when it cannot be had.
void* AllocateLargeBytes(size_t bytes);

template <typename T> LargeBuffer<T> AllocateLargeBuffer(size_t bytes)
{
    return LargeBuffer<T>(static_cast<T*>(AllocateLargeBytes(bytes)));
}
