/*
 * Writes display images as BMP files and checks the result byte by byte: 54 bytes of headers, then
 * rows of three-byte pixels padded to a multiple of four. MakeImage supplies a known pattern, Save
 * takes it through a real file and back, and the parameterised test compares the headers, pixels
 * and padding. The remaining tests cover a known total size, an image without pixels and a device
 * that refuses the data.
 */
#include "live/SaveBitmap.h"
#include "live/DisplayImage.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>

namespace {

// Fields lie at offsets such as 2 and 10, which are not multiples of four, so the bytes are copied
// instead of read through a cast pointer. The value has the host's byte order, which matches the
// file only on a little-endian machine.
uint32_t Read32(const QByteArray& bytes, int offset)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.constData() + offset, 4);
    return value;
}

uint16_t Read16(const QByteArray& bytes, int offset)
{
    uint16_t value = 0;
    std::memcpy(&value, bytes.constData() + offset, 2);
    return value;
}

QByteArray Save(const DisplayImage& image)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("image.bmp"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_TRUE(SaveBitmap(file, image));
    // Closing flushes what is buffered and lets the same object be opened again for reading.
    file.close();
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// Fills every pixel with a pattern that tells the bytes apart (the three colours equal in
// a grey image, as the converter makes them).
DisplayImage MakeImage(uint32_t width, uint32_t height, ImageKind kind)
{
    DisplayImage image;
    bool reallocated = false;
    EXPECT_TRUE(image.Prepare(width, height, kind, &reallocated));
    // Sums wrap at 256. In a colour image the pixel at x 2, y 1 gets 14, 115 and 216. The fourth
    // byte is not set, as the file has no place for it.
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            for (uint32_t k = 0; k < 3; ++k)
                image.Row(y)[4 * x + k] =
                    uint8_t(1 + 7 * y + 3 * x + (kind == ImageKind::Colour ? 101 * k : 0));
    return image;
}

// The stride is written out by hand instead of computed, so that the test does not repeat the
// writer's arithmetic: 37 pixels need 111 bytes and take 112.
struct BitmapCase {
    const char* name;
    uint32_t width;
    uint32_t height;
    ImageKind kind;
    uint32_t fileStride;
};

class SaveBitmapLayout : public testing::TestWithParam<BitmapCase> {};

TEST_P(SaveBitmapLayout, WritesTheHeadersAndPaddedTwentyFourBitRows)
{
    const BitmapCase& c = GetParam();
    const DisplayImage image = MakeImage(c.width, c.height, c.kind);
    const QByteArray bytes = Save(image);

    const uint32_t pixelBytes = c.fileStride * c.height;
    ASSERT_EQ(uint32_t(bytes.size()), 54 + pixelBytes);
    EXPECT_EQ(bytes.left(2), "BM");
    EXPECT_EQ(Read32(bytes, 2), 54 + pixelBytes);
    EXPECT_EQ(Read32(bytes, 6), 0u);
    EXPECT_EQ(Read32(bytes, 10), 54u);
    EXPECT_EQ(Read32(bytes, 14), 40u);
    EXPECT_EQ(int32_t(Read32(bytes, 18)), int32_t(c.width));
    // A negative height marks a BMP whose top row comes first. The pixel loop below relies on that
    // when it compares row y with row y.
    EXPECT_EQ(int32_t(Read32(bytes, 22)), -int32_t(c.height));
    EXPECT_EQ(Read16(bytes, 26), 1);
    // Grey images are written with 24 bits as well, not with a palette.
    EXPECT_EQ(Read16(bytes, 28), 24);
    EXPECT_EQ(Read32(bytes, 30), 0u);
    EXPECT_EQ(Read32(bytes, 34), pixelBytes);
    EXPECT_EQ(Read32(bytes, 38), 72u);
    EXPECT_EQ(Read32(bytes, 42), 72u);
    EXPECT_EQ(Read32(bytes, 46), 0u);
    EXPECT_EQ(Read32(bytes, 50), 0u);

    for (uint32_t y = 0; y < c.height; ++y) {
        const auto* row = reinterpret_cast<const uint8_t*>(bytes.constData()) + 54 + y * c.fileStride;
        for (uint32_t x = 0; x < c.width; ++x)
            for (int k = 0; k < 3; ++k) {
                // The image steps four bytes a pixel and the file three.
                ASSERT_EQ(row[3 * x + k], image.Row(y)[4 * x + k]) << "row " << y << " pixel " << x;
            }
        // Padding has to be zero, so that no leftover memory reaches the file.
        for (uint32_t pad = 3 * c.width; pad < c.fileStride; ++pad)
            ASSERT_EQ(row[pad], 0) << "row " << y << " padding " << pad;
    }
}

INSTANTIATE_TEST_SUITE_P(Images, SaveBitmapLayout,
                         testing::Values(BitmapCase{"Grey5", 5, 3, ImageKind::Grey, 16},
                                         BitmapCase{"Colour5", 5, 2, ImageKind::Colour, 16},
                                         BitmapCase{"Grey4", 4, 2, ImageKind::Grey, 12},
                                         BitmapCase{"Colour640x480", 640, 480, ImageKind::Colour, 1920},
                                         // Taller than one chunk of rows.
                                         BitmapCase{"Grey1001x700", 1001, 700, ImageKind::Grey, 3004},
                                         BitmapCase{"Colour37", 37, 3, ImageKind::Colour, 112}),
                         [](const testing::TestParamInfo<BitmapCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(SaveBitmap, ColourImageOf640x480HasTheKnownFileSize)
{
    // 640 x 3 is 1920, already a multiple of four; 1920 x 480 + 54 is 921654.
    EXPECT_EQ(Save(MakeImage(640, 480, ImageKind::Colour)).size(), 921654);
}

TEST(SaveBitmap, ImageWithoutPixelsGivesTheHeadersAlone)
{
    const QByteArray bytes = Save(DisplayImage());
    ASSERT_EQ(bytes.size(), 54);
    EXPECT_EQ(Read32(bytes, 2), 54u);
    EXPECT_EQ(Read32(bytes, 18), 0u);
    EXPECT_EQ(Read32(bytes, 22), 0u);
    EXPECT_EQ(Read32(bytes, 34), 0u);
}

TEST(SaveBitmap, ReportsAFailedWrite)
{
    // Writes to this device fail as on a full disk. Without buffering the error shows in the write
    // itself, not in a later flush that SaveBitmap might not see.
    QFile full("/dev/full");
    if (!full.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        GTEST_SKIP() << "no /dev/full";
    EXPECT_FALSE(SaveBitmap(full, MakeImage(64, 64, ImageKind::Colour)));
    EXPECT_FALSE(SaveBitmap(full, MakeImage(64, 64, ImageKind::Grey)));
}

} // namespace
