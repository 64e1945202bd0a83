// Histogram counting of arbitrary frame records, and the curve of the counts.

#include "FuzzInput.h"
#include "FuzzedFrame.h"
#include "live/Histogram.h"

#include <numeric>

namespace {

constexpr int MaxClientSide = 1 << 16;

uint64_t BytesPerSample(uint32_t format)
{
    return format == camlib::Mono16 || format == camlib::Bayer16 ? 2 : 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    // Qt paints no empty area, so the curve is traced for one pixel or more each way.
    const int width = 1 + input.Take<uint16_t>() % MaxClientSide;
    const int height = 1 + input.Take<uint16_t>() % MaxClientSide;
    FuzzedFrame frame(input);
    const camlib::FrameRecord& record = frame.Record();

    HistogramBins bins;
    bins.fill(0xFFFFFFFF); // every bin must be replaced
    CountHistogram(record, bins);
    const uint64_t counted = std::accumulate(bins.begin(), bins.end(), uint64_t(0));
    const uint64_t delivered = std::min(record.imageSize, record.imageBufferSize);
    Require(counted <= uint64_t(record.width) * record.height, "no more counts than pixels");
    Require(counted <= delivered / BytesPerSample(record.format), "no more counts than delivered samples");

    const HistogramCurve curve = TraceHistogram(bins, width, height);
    for (const QPoint& point : curve)
        Require(point.x() >= 0 && point.x() <= width && point.y() >= 0 && point.y() <= height,
                "curve stays in the client area");
    return 0;
}
