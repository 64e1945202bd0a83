// The frame writers against one plain fwrite of the same bytes to the same folder: a
// 2048 x 1536 16-bit RGB TIFF (and the formats written straight from the frame or
// interpolated), and BMPs of colour and grey display images of that size.
#include "live/DisplayImage.h"
#include "live/SaveBitmap.h"
#include "live/TiffWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr uint32_t Width = 2048;
constexpr uint32_t Height = 1536;

uint64_t FrameBytes(uint32_t format)
{
    const uint64_t pixels = uint64_t(Width) * Height;
    switch (format) {
    case camlib::Rgb48:
        return 6 * pixels;
    case camlib::Mono16:
        return 2 * pixels;
    default:
        return pixels;
    }
}

// What the TIFF of the format holds: a Bayer frame is saved demosaiced, three bytes a pixel.
uint64_t FileBytes(uint32_t format)
{
    return format == camlib::Bayer8 ? 3 * uint64_t(Width) * Height : FrameBytes(format);
}

std::vector<uint8_t> Noise(uint64_t bytes)
{
    std::vector<uint8_t> data(bytes);
    std::mt19937 random(3);
    for (auto& byte : data)
        byte = uint8_t(random());
    return data;
}

// The yardstick: the same number of bytes in one fwrite, opening and closing included.
void PlainWrite(benchmark::State& state, uint64_t bytes)
{
    const std::vector<uint8_t> data = Noise(bytes);
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("plain.bin"));
    for (auto _ : state) {
        FILE* file = std::fopen(path.constData(), "wb");
        std::fwrite(data.data(), 1, data.size(), file);
        std::fclose(file);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(bytes));
}

void WriteTiff(benchmark::State& state, uint32_t format, uint32_t bitDepth)
{
    std::vector<uint8_t> data = Noise(FrameBytes(format));
    camlib::FrameRecord frame{};
    frame.imageBuffer = data.data();
    frame.imageBufferSize = frame.imageSize = uint32_t(data.size());
    frame.width = Width;
    frame.height = Height;
    frame.format = format;
    frame.bitDepth = bitDepth;
    QTemporaryDir dir;
    const QString path = dir.filePath("frame.tif");
    for (auto _ : state)
        if (!WriteTiffFrame(path, frame))
            state.SkipWithError("not written");
    state.SetBytesProcessed(state.iterations() * int64_t(FileBytes(format)));
}

void WriteBitmap(benchmark::State& state, ImageKind kind)
{
    DisplayImage image;
    bool reallocated = false;
    image.Prepare(Width, Height, kind, &reallocated);
    const std::vector<uint8_t> noise = Noise(uint64_t(image.Stride()) * Height);
    std::copy(noise.begin(), noise.end(), image.Bits());
    QTemporaryDir dir;
    QFile file(dir.filePath("image.bmp"));
    for (auto _ : state) {
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        if (!SaveBitmap(file, image))
            state.SkipWithError("not written");
        file.close();
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(file).size());
}

const uint64_t BitmapBytes =
    BitmapHeadersBytes + BitmapRowBytes(Width) * Height;

BENCHMARK_CAPTURE(PlainWrite, Rgb48Bytes, FileBytes(camlib::Rgb48))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WriteTiff, Rgb48Depth12, camlib::Rgb48, 12)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainWrite, Mono8Bytes, FileBytes(camlib::Mono8))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WriteTiff, Mono8, camlib::Mono8, 8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainWrite, Mono16Bytes, FileBytes(camlib::Mono16))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WriteTiff, Mono16Depth12, camlib::Mono16, 12)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainWrite, Bayer8Bytes, FileBytes(camlib::Bayer8))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WriteTiff, Bayer8, camlib::Bayer8, 8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainWrite, BitmapBytes, BitmapBytes)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WriteBitmap, Colour, ImageKind::Colour)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WriteBitmap, Grey, ImageKind::Grey)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
