#pragma once
// Maps an attribute's range onto a slider. A span of up to 65535 gets one position per unit;
// a wider one is squeezed onto positions 0 to 65535, each standing for span / 65536 units,
// and the slider's two ends always mean exactly min and max.
//
// Positions count from min, so bounds that do not fit the slider's own int positions (unsigned
// values of 2^31 and more, signed 64-bit values) need no special case.

#include <cmath>
#include <cstdint>
#include <type_traits>

template <typename Value, typename Real> class SliderScale {
public:
    static constexpr uint64_t NarrowSpanLimit = 65535;
    static constexpr Real WideSteps = 65536;
    static constexpr int WideTopPosition = 65535;

    // Always succeeds; a range given upside down is taken as the single value min.
    void SetRange(Value min, Value max)
    {
        m_min = min;
        m_max = max < min ? min : max;
        m_span = Offset(m_max);
        m_scale = m_span <= NarrowSpanLimit ? Real(1) : static_cast<Real>(m_span) / WideSteps;
        m_top = m_span <= NarrowSpanLimit ? static_cast<int>(m_span) : WideTopPosition;
    }

    Value Max() const { return m_max; }
    Real Scale() const { return m_scale; }
    int TopPosition() const { return m_top; }

    // The slider's position for v, kept on the slider as the slider itself would.
    int PositionOf(Value v) const
    {
        if (v <= m_min)
            return 0;
        const uint64_t offset = Offset(v);
        if (m_scale == Real(1))
            return offset >= static_cast<uint64_t>(m_top) ? m_top : static_cast<int>(offset);
        const Real position = std::ceil(static_cast<Real>(offset) / m_scale);
        return position >= static_cast<Real>(m_top) ? m_top : static_cast<int>(position);
    }

    Value ValueAt(int position) const
    {
        if (position <= 0)
            return m_min;
        if (position >= m_top)
            return m_max;
        uint64_t offset = static_cast<uint64_t>(position);
        if (m_scale != Real(1))
            offset = static_cast<uint64_t>(std::ceil(static_cast<Real>(position) * m_scale));
        if (offset > m_span) // rounding in Real may overshoot by a step
            offset = m_span;
        return static_cast<Value>(static_cast<Unsigned>(m_min) + static_cast<Unsigned>(offset));
    }

    Value Clamp(Value v) const { return v < m_min ? m_min : (v > m_max ? m_max : v); }

private:
    using Unsigned = std::make_unsigned_t<Value>;

    // v − min without overflow, for v ≥ min.
    uint64_t Offset(Value v) const
    {
        return static_cast<uint64_t>(
            static_cast<Unsigned>(static_cast<Unsigned>(v) - static_cast<Unsigned>(m_min)));
    }

    Value m_min = 0;
    Value m_max = 0;
    uint64_t m_span = 0;
    Real m_scale = 1;
    int m_top = 0;
};

// The unsigned editor computes in single precision, the signed one in double.
using UintSliderScale = SliderScale<uint32_t, float>;
using SintSliderScale = SliderScale<int64_t, double>;
