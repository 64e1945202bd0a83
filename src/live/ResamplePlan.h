#pragma once
// Where a view that shows a frame smaller than its own size takes each of its pixels from:
// every view pixel is the average of the frame's area it covers, so that fine detail turns
// grey instead of aliasing. Only the part of the frame the region covers is read. Built once
// a layout, not once a frame.

#include "live/PixelKernels.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A part of a frame as a view shows it: the view's pixels [0, width) x [0, height) cover
// the frame from (left, top), `zoom` view pixels to a frame pixel. At a zoom of 1 the part is
// the frame's own pixels [left, left + width) x [top, top + height), whole numbers.
struct ShownRegion {
    double zoom = 1;
    double left = 0;
    double top = 0;
    uint32_t width = 0;
    uint32_t height = 0;

    bool operator==(const ShownRegion&) const = default;
};

class ResamplePlan {
public:
    // The weights add up to this, along a row and down a column: a sum of
    // bytes times weights stays within a signed 16-bit value.
    static constexpr uint32_t Unit = 128;
    static constexpr int UnitShift = 7;

    // The frame rows one view row takes: [first, first + count), and
    // their weights (RowWeights), at most Unit of them.
    struct Row {
        uint32_t first = 0;
        uint32_t count = 0;
        uint32_t weightsAt = 0;
    };

    // False, leaving the plan empty, when the region is empty, misses the frame or does not
    // shrink it.
    bool Build(uint32_t frameWidth, uint32_t frameHeight, const ShownRegion& region);
    bool Matches(uint32_t frameWidth, uint32_t frameHeight, const ShownRegion& region) const
    {
        return frameWidth == m_frameWidth && frameHeight == m_frameHeight && region == m_region;
    }

    uint32_t Width() const { return m_region.width; }
    uint32_t Height() const { return m_region.height; }
    // The frame columns any view pixel reads: [FirstColumn(), FirstColumn() + Columns()).
    uint32_t FirstColumn() const { return m_firstColumn; }
    uint32_t Columns() const { return m_columns; }
    // The most frame rows one view row takes.
    uint32_t MostRows() const { return m_mostRows; }

    const Row& RowOf(uint32_t y) const { return m_rows[y]; }
    const uint16_t* RowWeights(const Row& row) const { return m_rowWeights.data() + row.weightsAt; }

    // Each view column takes Taps() frame columns (a multiple of 4, some weighing 0) from its
    // start, counted from FirstColumn().
    uint32_t Taps() const { return m_taps; }
    pixel::ColumnTaps Averaging() const
    {
        return {m_taps, m_starts.data(), m_columnWeights.data(), m_laneWeights.data()};
    }

private:
    // The column weights as the AVX2 loop reads them (pixel::ColumnTaps).
    void LayOutLanes();

    uint32_t m_frameWidth = 0;
    uint32_t m_frameHeight = 0;
    ShownRegion m_region;
    uint32_t m_firstColumn = 0;
    uint32_t m_columns = 0;
    uint32_t m_mostRows = 0;
    uint32_t m_taps = 0;
    std::vector<Row> m_rows;
    std::vector<uint16_t> m_rowWeights;
    std::vector<uint32_t> m_starts;
    std::vector<int8_t> m_columnWeights;
    std::vector<int8_t> m_laneWeights;
};
