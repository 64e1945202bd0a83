// The frame writers against writing the same bytes to a new file in the same folder and
// renaming it over the target: TIFFs of 2048 x 1536 frames in the formats saved straight
// from the frame, shifted or interpolated, and BMPs of display images of that size (CPU
// time). Then the memory a TIFF save of a 128 MiB frame needs beyond the frame: the peak
// resident size while saving, measured from a reset high-water mark.
#include "live/DisplayImage.h"
#include "live/SaveBitmap.h"
#include "live/TiffWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint32_t Width = 2048;
constexpr uint32_t Height = 1536;

// Twice the bytes a pixel of each format takes in a frame (the 12-bit layouts take 1.5).
constexpr uint32_t TwiceFrameBytes[] = {2, 4, 2, 4, 6, 12, 3, 4, 6, 6, 8, 8, 3, 3};
// Bytes a pixel of each format takes in the file (the Bayer formats saved interpolated).
constexpr uint32_t FileBytesPerPixel[] = {1, 2, 3, 6, 3, 6, 0, 0, 0, 3, 4, 4, 2, 6};

std::vector<uint8_t> Noise(uint64_t bytes)
{
    std::vector<uint8_t> data(bytes);
    std::mt19937 random(3);
    for (auto& byte : data)
        byte = uint8_t(random());
    return data;
}

camlib::FrameRecord Record(std::vector<uint8_t>& data, uint32_t format, uint32_t width, uint32_t height)
{
    camlib::FrameRecord frame{};
    frame.imageBuffer = data.data();
    frame.imageBufferSize = frame.imageSize = uint32_t(data.size());
    frame.width = width;
    frame.height = height;
    frame.format = format;
    frame.bitDepth = TwiceFrameBytes[format] > 3 || format >= camlib::Mono12Packed ? 12 : 8;
    return frame;
}

// The yardsticks: the bytes written to a new file in one write, closed and renamed over
// the target; and the same flushed to disk before the rename, as the savers do so that a
// crash after a save never leaves an empty file.
void PlainWrite(benchmark::State& state, uint64_t bytes, bool flush)
{
    const std::vector<uint8_t> data = Noise(bytes);
    QTemporaryDir dir;
    const QByteArray staged = QFile::encodeName(dir.filePath(".staged"));
    const QByteArray target = QFile::encodeName(dir.filePath("target"));
    for (auto _ : state) {
        const int file = ::open(staged.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (file < 0 || ::write(file, data.data(), data.size()) != ssize_t(data.size()) ||
            (flush && ::fsync(file) != 0) || ::close(file) != 0 ||
            std::rename(staged.constData(), target.constData()) != 0)
            state.SkipWithError("not written");
    }
    state.SetBytesProcessed(state.iterations() * int64_t(bytes));
}

void WriteTiff(benchmark::State& state, uint32_t format)
{
    std::vector<uint8_t> data = Noise(uint64_t(Width) * Height * TwiceFrameBytes[format] / 2);
    const camlib::FrameRecord frame = Record(data, format, Width, Height);
    QTemporaryDir dir;
    const QString path = dir.filePath("frame.tif");
    for (auto _ : state)
        if (!WriteTiffFrame(path, frame))
            state.SkipWithError("not written");
    state.SetBytesProcessed(state.iterations() * int64_t(Width) * Height * FileBytesPerPixel[format]);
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

// Kibibytes of a line of /proc/self/status ("VmRSS:", "VmHWM:").
double StatusMiB(const char* key)
{
    double kib = 0;
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, (std::string(key) + " %lf kB").c_str(), &kib) == 1)
                break;
        std::fclose(status);
    }
    return kib / 1024;
}

// The peak resident size while one 128 MiB frame is saved, from a high-water mark reset
// just before (writing 5 to clear_refs), against the resident size with the frame alone.
void TiffPeakMemory(benchmark::State& state, uint32_t format)
{
    constexpr uint64_t FrameBytes = uint64_t(128) << 20;
    const uint32_t side = uint32_t(std::sqrt(double(FrameBytes * 2 / TwiceFrameBytes[format]))) / 2 * 2;
    std::vector<uint8_t> data = Noise(uint64_t(side) * side * TwiceFrameBytes[format] / 2);
    const camlib::FrameRecord frame = Record(data, format, side, side);
    QTemporaryDir dir;
    for (auto _ : state) {
        const double before = StatusMiB("VmRSS:");
        FILE* reset = std::fopen("/proc/self/clear_refs", "we");
        const bool resettable = reset && std::fputs("5", reset) >= 0 && std::fclose(reset) == 0;
        if (!resettable) {
            state.SkipWithError("cannot reset the peak resident size");
            break;
        }
        if (!WriteTiffFrame(dir.filePath("frame.tif"), frame))
            state.SkipWithError("not written");
        const double peak = StatusMiB("VmHWM:");
        state.counters["before_MiB"] = before;
        state.counters["frame_MiB"] = double(data.size()) / (1 << 20);
        state.counters["peak_MiB"] = peak;
        state.counters["beyond_frame_MiB"] = peak - before;
    }
}

} // namespace

BENCHMARK_CAPTURE(PlainWrite, Mono8, uint64_t(Width) * Height * FileBytesPerPixel[camlib::Mono8], false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainWrite, SyncedMono8, uint64_t(Width) * Height * FileBytesPerPixel[camlib::Mono8], true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WriteTiff, Mono8, camlib::Mono8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainWrite, Mono16, uint64_t(Width) * Height * FileBytesPerPixel[camlib::Mono16], false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainWrite, SyncedMono16, uint64_t(Width) * Height * FileBytesPerPixel[camlib::Mono16],
                  true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WriteTiff, Mono16, camlib::Mono16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainWrite, Rgb48, uint64_t(Width) * Height * FileBytesPerPixel[camlib::Rgb48], false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainWrite, SyncedRgb48, uint64_t(Width) * Height * FileBytesPerPixel[camlib::Rgb48], true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WriteTiff, Rgb48, camlib::Rgb48)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainWrite, Bayer8, uint64_t(Width) * Height * FileBytesPerPixel[camlib::Bayer8], false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainWrite, SyncedBayer8, uint64_t(Width) * Height * FileBytesPerPixel[camlib::Bayer8],
                  true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WriteTiff, Bayer8, camlib::Bayer8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainWrite, Bayer16, uint64_t(Width) * Height * FileBytesPerPixel[camlib::Bayer16], false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainWrite, SyncedBayer16, uint64_t(Width) * Height * FileBytesPerPixel[camlib::Bayer16],
                  true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WriteTiff, Bayer16, camlib::Bayer16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainWrite, Colour, BitmapHeadersBytes + BitmapRowBytes(Width) * Height, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainWrite, SyncedColour, BitmapHeadersBytes + BitmapRowBytes(Width) * Height, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WriteBitmap, Colour, ImageKind::Colour)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TiffPeakMemory, Bayer16, camlib::Bayer16)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TiffPeakMemory, Bayer8, camlib::Bayer8)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TiffPeakMemory, Bayer12Packed, camlib::Bayer12Packed)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TiffPeakMemory, Mono16, camlib::Mono16)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
