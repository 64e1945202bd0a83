#pragma once
// Writes the live view's display image as an uncompressed 24-bit BMP, top row first.

#include <cstdint>

class DisplayImage;
class QFileDevice;

inline constexpr int BitmapHeadersBytes = 54;

// Bytes of one 24-bit row of the file: three a pixel, padded to a multiple of four.
constexpr uint64_t BitmapRowBytes(uint32_t width)
{
    return (uint64_t(width) * 3 + 3) / 4 * 4;
}

// Writes the headers and the rows to the open file from its current position. A grey image
// is written as 24-bit with the three colour bytes of each pixel equal; an image without
// pixels gives the 54 header bytes alone. False when a write fails or the image is too
// large for the format.
bool SaveBitmap(QFileDevice& file, const DisplayImage& image);
