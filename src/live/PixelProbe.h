#pragma once
// The raw samples of one pixel of a frame, as the camera sent them: the 12-bit value of a
// packed pixel, a Bayer site's colour and value, the three channels of a colour pixel, or the
// luma and chroma a YUV pixel shares with its group. Keeps its own copy of the frame's bytes,
// since the frame goes back to the library once shown, so it can be asked while no frame is
// held; it never reads past what the frame delivered.

#include "camlib/Records.h"

#include <QString>
#include <cstdint>
#include <vector>

class PixelProbe {
public:
    // Copies the delivered part of a good frame, reusing the last copy's memory.
    void Take(const camlib::FrameRecord& record);
    void Clear() { m_bytes.clear(); }
    bool IsEmpty() const { return m_bytes.empty(); }
    // The copy as a frame record of its own (without ancillary data), to be shown again.
    camlib::FrameRecord Frame() const;

    // "Mono12Packed 2748", "Bayer8 R 200", "Rgb24 R 255 G 0 B 0", "Yuv422 Y 76 U 84 V 255";
    // empty when the pixel lies outside the copy or its bytes were not delivered.
    QString Describe(uint32_t x, uint32_t y) const;
    // The same for any frame's bytes, `size` of them.
    static QString Describe(const camlib::FrameRecord& geometry, const uint8_t* bytes, uint64_t size,
                            uint32_t x, uint32_t y);

private:
    camlib::FrameRecord m_geometry{};
    std::vector<uint8_t> m_bytes;
};
