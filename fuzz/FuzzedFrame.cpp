#include "FuzzedFrame.h"

#include "live/DisplayImage.h"
#include "live/FrameConverter.h"

namespace {

// Display images above this many bytes take too long to clear on every run.
constexpr uint64_t DisplayBudgetBytes = uint64_t(4) << 20;

// The low 28 bits give the size and the top four a right shift, so that small buffers,
// which run quickest, come up as often as large ones.
uint32_t BufferSize(uint32_t field)
{
    return (field & 0x0FFFFFFF) % (FuzzedFrame::MaxImageBuffer + 1) >> (field >> 28);
}

std::unique_ptr<uint8_t[]> FilledBuffer(uint32_t size, std::string_view pattern)
{
    auto buffer = std::make_unique_for_overwrite<uint8_t[]>(size);
    if (pattern.empty()) {
        std::fill_n(buffer.get(), size, uint8_t(0));
        return buffer;
    }
    // The pattern, then copies of what is filled so far, doubling each time.
    uint32_t done = uint32_t(std::min<size_t>(pattern.size(), size));
    std::memcpy(buffer.get(), pattern.data(), done);
    while (done < size) {
        const uint32_t count = std::min(done, size - done);
        std::memcpy(buffer.get() + done, buffer.get(), count);
        done += count;
    }
    return buffer;
}

} // namespace

FuzzedFrame::FuzzedFrame(FuzzInput& input)
{
    m_record.format = input.Take<uint32_t>();
    m_record.bitDepth = input.Take<uint32_t>();
    m_record.width = input.Take<uint32_t>();
    m_record.height = input.Take<uint32_t>();
    m_record.bayerPattern = input.Take<uint32_t>();
    const uint32_t bufferField = input.Take<uint32_t>();
    m_record.imageBufferSize = BufferSize(bufferField);
    m_record.imageSize = input.Take<uint32_t>();
    m_record.ancillaryBufferSize = input.Take<uint16_t>();
    m_record.ancillarySize = input.Take<uint32_t>();
    m_ancillary = FilledBuffer(m_record.ancillaryBufferSize, input.TakeBytes(m_record.ancillaryBufferSize));
    // A library that hands over a record without its buffer, whatever sizes it states.
    if (bufferField >> 28 != MissingBuffer)
        m_image = FilledBuffer(m_record.imageBufferSize, input.TakeRest());
    m_record.imageBuffer = m_image.get();
    m_record.ancillaryBuffer = m_ancillary.get();
}

bool FuzzedFrame::DisplayFitsBudget() const
{
    const uint64_t bytes = uint64_t(m_record.width) * DisplayImage::PixelBytes * m_record.height;
    return bytes <= DisplayBudgetBytes || bytes > DisplayImage::MaxBytes;
}
