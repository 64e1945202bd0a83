#pragma once
// A plain, slow rendering of the display conversion written straight from its arithmetic,
// which the optimised converter must match byte for byte.

#include "camlib/Records.h"

#include <cstdint>
#include <vector>

struct ReferenceImage {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t stride = 0;
    bool colour = false;
    std::vector<uint8_t> bits;
};

// `record` must deliver all the bytes its geometry needs; it is not modified.
ReferenceImage ReferenceConvert(const camlib::FrameRecord& record, bool interpolate, int gain);

// Sample `index` of a stream of `bits`-bit samples packed least significant bit first.
uint32_t StreamSample(const uint8_t* data, uint64_t index, uint32_t bits);
// Sample `index` of GigE Vision's 10-bit packing, two samples in three bytes.
uint32_t GevSample10(const uint8_t* data, uint64_t index);

// One pixel of the YUV formula in double precision: blue, green, red.
void ReferenceYuv(int y, int u, int v, uint8_t bgr[3]);
