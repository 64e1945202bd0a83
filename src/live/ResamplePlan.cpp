#include "live/ResamplePlan.h"

#include <algorithm>
#include <cmath>

namespace {

struct Span {
    uint32_t first = 0;
    uint32_t count = 0;
};

// The pixels of [0, size) that [from, to) covers, each weighed by the share of the span it
// covers, the weights adding up to `unit` exactly (appended to `weights`). The loops multiply
// by signed bytes and by 16-bit halves of the unit, so no weight reaches the unit: a span that
// rounds to one pixel lends a weight of 1 to the next pixel, or the one before it at the end
// (a frame one pixel wide keeps unit - 1 alone, a shade darker).
template <typename Weight>
Span AreaTaps(double from, double to, uint32_t size, uint32_t unit, std::vector<Weight>& weights)
{
    from = std::clamp(from, 0.0, double(size));
    to = std::clamp(to, from, double(size));
    Span span{std::min(uint32_t(std::floor(from)), size - 1), 0};
    const uint32_t end = std::clamp(uint32_t(std::ceil(to)), span.first + 1, size);
    const double length = to - from;
    // Rounded running totals, so that the weights add up to the unit whatever the rounding.
    std::vector<uint32_t> taps;
    uint32_t total = 0;
    for (uint32_t pixel = span.first; pixel < end; ++pixel) {
        const double covered = std::min(to, double(pixel) + 1) - from;
        const uint32_t running =
            length > 0 ? uint32_t(std::lround(unit * std::min(covered / length, 1.0))) : unit;
        taps.push_back(running - total);
        total = running;
    }
    // A sliver below the rounding counts for nothing: leave it out, keeping two taps.
    while (taps.size() > 2 && taps.front() == 0) {
        taps.erase(taps.begin());
        ++span.first;
    }
    while (taps.size() > 2 && taps.back() == 0)
        taps.pop_back();
    if (taps.size() == 1 && size > 1) {
        if (span.first + 1 < size) {
            taps.push_back(0);
        } else {
            taps.insert(taps.begin(), 0);
            --span.first;
        }
    }
    for (size_t k = 0; k < taps.size(); ++k)
        if (taps[k] >= unit) {
            taps[k] = unit - 1;
            if (taps.size() > 1)
                taps[k == 0 ? 1 : k - 1] = 1;
        }
    span.count = uint32_t(taps.size());
    for (uint32_t tap : taps)
        weights.push_back(Weight(tap));
    return span;
}

} // namespace

void ResamplePlan::LayOutLanes()
{
    const size_t width = m_region.width / 2 * 2;
    m_laneWeights.resize(width * m_taps * 4);
    auto lane = m_laneWeights.begin();
    for (size_t x = 0; x < width; x += 2)
        for (size_t tap = 0; tap < m_taps; tap += 4)
            for (size_t column : {x, x + 1})
                for (size_t pair : {tap, tap + 2})
                    for (int channel = 0; channel < 4; ++channel) {
                        *lane++ = m_columnWeights[column * m_taps + pair];
                        *lane++ = m_columnWeights[column * m_taps + pair + 1];
                    }
}

bool ResamplePlan::Build(uint32_t frameWidth, uint32_t frameHeight, const ShownRegion& region)
{
    *this = ResamplePlan();
    if (frameWidth == 0 || frameHeight == 0 || region.width == 0 || region.height == 0 ||
        !(region.zoom > 0 && region.zoom < 1) || region.left >= frameWidth || region.top >= frameHeight ||
        region.left + region.width / region.zoom <= 0 || region.top + region.height / region.zoom <= 0)
        return false;
    m_frameWidth = frameWidth;
    m_frameHeight = frameHeight;
    m_region = region;
    const double step = 1 / region.zoom;

    m_rows.resize(region.height);
    for (uint32_t y = 0; y < region.height; ++y) {
        Row& row = m_rows[y];
        row.weightsAt = uint32_t(m_rowWeights.size());
        const Span span =
            AreaTaps(region.top + y * step, region.top + (y + 1) * step, frameHeight, Unit, m_rowWeights);
        row.first = span.first;
        row.count = span.count;
        m_mostRows = std::max(m_mostRows, row.count);
    }

    std::vector<Span> spans(region.width);
    std::vector<int8_t> weights;
    for (uint32_t x = 0; x < region.width; ++x)
        spans[x] = AreaTaps(region.left + x * step, region.left + (x + 1) * step, frameWidth, Unit, weights);
    m_firstColumn = spans.front().first;
    uint32_t end = 0;
    for (const Span& span : spans) {
        m_firstColumn = std::min(m_firstColumn, span.first);
        end = std::max(end, span.first + span.count);
        m_taps = std::max(m_taps, span.count);
    }
    m_columns = end - m_firstColumn;
    m_taps = (m_taps + 3) / 4 * 4;
    m_starts.resize(region.width);
    m_columnWeights.assign(size_t(region.width) * m_taps, 0);
    size_t from = 0;
    for (uint32_t x = 0; x < region.width; ++x) {
        m_starts[x] = spans[x].first - m_firstColumn;
        std::copy_n(weights.begin() + std::ptrdiff_t(from), spans[x].count,
                    m_columnWeights.begin() + std::ptrdiff_t(size_t(x) * m_taps));
        from += spans[x].count;
    }
    LayOutLanes();
    return true;
}
