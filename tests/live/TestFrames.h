/*
 * Builds camera frames in memory: MakeFrame gets the buffer size from FrameBytes, and TestFrame
 * owns the bytes while its record points into them. The record holds raw pointers and separate
 * sizes, so Attach must run after either vector is resized. Tests may also change the record alone
 * to describe a frame that its buffer does not match.
 */
#pragma once
// Frame records with buffers of their own, exactly as large as asked, for the live tests.

#include "camlib/Records.h"

#include <cstdint>
#include <random>
#include <vector>

// Bytes a frame of the format needs for width x height pixels (0 for unknown formats).
inline uint64_t FrameBytes(uint32_t format, uint32_t width, uint32_t height)
{
    // Widening before the multiplication matters: 65536 x 65536 would wrap to 0 in 32 bits.
    const uint64_t pixels = uint64_t(width) * height;
    switch (format) {
    case camlib::Mono8:
    case camlib::Bayer8:
        return pixels;
    case camlib::Mono16:
    case camlib::Bayer16:
        return 2 * pixels;
    case camlib::Rgb24:
    case camlib::Bgr24:
    case camlib::Yuv444:
        return 3 * pixels;
    case camlib::Rgb48:
        return 6 * pixels;
    case camlib::Yuv411:
        // Four pixels share six bytes and a partial group counts as whole: 15 pixels make 4
        // groups, or 24 bytes.
        return (pixels + 3) / 4 * 6;
    case camlib::Yuv422:
        return (pixels + 1) / 2 * 4;
    case camlib::Rgba32:
    case camlib::Bgra32:
        return 4 * pixels;
    case camlib::Mono12Packed:
    case camlib::Bayer12Packed:
    case camlib::Mono12p:
    case camlib::Bayer12p:
    case camlib::Mono10Packed:
    case camlib::Bayer10Packed:
        // Two pixels share three bytes, so 15 pixels take 8 groups, or 24 bytes.
        return (pixels + 1) / 2 * 3;
    case camlib::Mono10p:
    case camlib::Bayer10p:
        // Four pixels share five bytes, so 15 pixels take 4 groups, or 20 bytes.
        return (pixels + 3) / 4 * 5;
    case camlib::Yuv422Yuyv:
        return (pixels + 1) / 2 * 4;
    default:
        return 0;
    }
}

struct TestFrame {
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> ancillary;
    camlib::FrameRecord record{};

    // The byte count is independent of the dimensions, and a count of 0 leaves imageBuffer null.
    TestFrame(uint32_t format, uint32_t width, uint32_t height, uint32_t bitDepth, uint64_t bytes)
        : pixels(bytes)
    {
        record.format = format;
        record.width = width;
        record.height = height;
        record.bitDepth = bitDepth;
        Attach();
    }

    // The copied record would still point into the other frame's vectors, so both pointers are set
    // again. The sizes are kept as they are, so a record with deliberately wrong sizes stays wrong
    // in the copy.
    TestFrame(const TestFrame& other) : pixels(other.pixels), ancillary(other.ancillary), record(other.record)
    {
        record.imageBuffer = pixels.empty() ? nullptr : pixels.data();
        record.ancillaryBuffer = ancillary.empty() ? nullptr : ancillary.data();
    }
    TestFrame& operator=(const TestFrame&) = delete;

    // Points the record at the buffers again, with sizes that match them.
    void Attach()
    {
        record.imageBuffer = pixels.empty() ? nullptr : pixels.data();
        record.imageBufferSize = record.imageSize = uint32_t(pixels.size());
        record.ancillaryBuffer = ancillary.empty() ? nullptr : ancillary.data();
        record.ancillaryBufferSize = record.ancillarySize = uint32_t(ancillary.size());
    }

    // The same seed gives the same bytes on each run, so a failure can be repeated.
    void Randomise(uint32_t seed)
    {
        std::mt19937 random(seed);
        for (auto& byte : pixels)
            byte = uint8_t(random());
    }
};

inline TestFrame MakeFrame(uint32_t format, uint32_t width, uint32_t height, uint32_t bitDepth)
{
    return TestFrame(format, width, height, bitDepth, FrameBytes(format, width, height));
}
