/*
 * Checks the image against the format's 32-bit size fields, sends both headers as one block, then
 * streams the rows in chunks. An image that is too large fails before anything is written, while a
 * failed write leaves the bytes already sent in the file. Headers and row loop must agree on one
 * padded stride, so it is worked out once and passed on.
 */
#include "live/SaveBitmap.h"

#include "live/DisplayImage.h"
#include "live/PixelKernels.h"

#include <QFileDevice>
#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace {

constexpr uint32_t InfoHeaderBytes = 40;
constexpr int32_t PixelsPerMetre = 72;
constexpr uint16_t BitsPerPixel = 24;
// Rows are narrowed to the file's layout into a buffer of about this size and written a
// buffer at a time.
constexpr size_t ChunkBytes = size_t(256) << 10;

using Headers = std::array<uint8_t, BitmapHeadersBytes>;

template <typename T> void Put(Headers& headers, size_t offset, T value)
{
    // Lowest byte first, as BMP stores numbers; the type of the value sets the field's width.
    // Negative values keep their two's complement, so int32_t -2 becomes FE FF FF FF.
    for (size_t i = 0; i < sizeof(T); ++i)
        headers[offset + i] = uint8_t(uint64_t(value) >> (8 * i));
}

Headers MakeHeaders(uint32_t width, uint32_t height, uint32_t pixelBytes)
{
    Headers headers{};
    headers[0] = 'B';
    headers[1] = 'M';
    Put(headers, 2, uint32_t(BitmapHeadersBytes + pixelBytes));
    Put(headers, 10, uint32_t(BitmapHeadersBytes));
    Put(headers, 14, InfoHeaderBytes);
    Put(headers, 18, int32_t(width));
    // A negative height tells readers that the top row comes first.
    Put(headers, 22, -int32_t(height));
    Put(headers, 26, uint16_t(1));
    Put(headers, 28, BitsPerPixel);
    Put(headers, 34, pixelBytes);
    Put(headers, 38, PixelsPerMetre);
    Put(headers, 42, PixelsPerMetre);
    return headers;
}

bool WriteBlock(QFileDevice& file, const uint8_t* data, size_t size)
{
    return file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size);
}

// The chunk starts zero-filled and only the pixels are written, so row padding stays 0.
bool WriteRows(QFileDevice& file, const DisplayImage& image, size_t fileStride)
{
    // A 1920-pixel row takes 5760 bytes, so 45 fit a chunk; a row longer than the chunk still gets
    // one.
    const size_t rowsPerChunk = std::max<size_t>(1, ChunkBytes / fileStride);
    std::vector<uint8_t> chunk(std::min<size_t>(rowsPerChunk, image.Height()) * fileStride);
    for (uint32_t y = 0; y < image.Height();) {
        const uint32_t rows = uint32_t(std::min<size_t>(rowsPerChunk, image.Height() - y));
        for (uint32_t r = 0; r < rows; ++r)
            pixel::BgrxToBgr(image.Row(y + r), chunk.data() + r * fileStride, image.Width());
        if (!WriteBlock(file, chunk.data(), rows * fileStride))
            return false;
        y += rows;
    }
    return true;
}

} // namespace

bool SaveBitmap(QFileDevice& file, const DisplayImage& image)
{
    const uint32_t width = image.IsEmpty() ? 0 : image.Width();
    const uint32_t height = image.IsEmpty() ? 0 : image.Height();
    const size_t fileStride = BitmapRowBytes(width);
    const uint64_t pixelBytes = uint64_t(fileStride) * height;
    // Leaves room for the headers, as the file size field holds both in 32 bits.
    if (pixelBytes > std::numeric_limits<uint32_t>::max() - BitmapHeadersBytes)
        return false;

    const Headers headers = MakeHeaders(width, height, uint32_t(pixelBytes));
    if (!WriteBlock(file, headers.data(), headers.size()))
        return false;
    // An empty image has a stride of 0, which WriteRows would divide by.
    return height == 0 || WriteRows(file, image, fileStride);
}
