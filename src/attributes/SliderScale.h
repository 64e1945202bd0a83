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
        min_ = min;
        max_ = max < min ? min : max;
        span_ = Offset(max_);
        scale_ = span_ <= NarrowSpanLimit ? Real(1) : static_cast<Real>(span_) / WideSteps;
        top_ = span_ <= NarrowSpanLimit ? static_cast<int>(span_) : WideTopPosition;
    }

    Value Min() const { return min_; }
    Value Max() const { return max_; }
    Real Scale() const { return scale_; }
    int TopPosition() const { return top_; }

    // The slider's position for v, kept on the slider as the slider itself would.
    int PositionOf(Value v) const
    {
        if (v <= min_)
            return 0;
        const uint64_t offset = Offset(v);
        if (scale_ == Real(1))
            return offset >= static_cast<uint64_t>(top_) ? top_ : static_cast<int>(offset);
        const Real position = std::ceil(static_cast<Real>(offset) / scale_);
        return position >= static_cast<Real>(top_) ? top_ : static_cast<int>(position);
    }

    Value ValueAt(int position) const
    {
        if (position <= 0)
            return min_;
        if (position >= top_)
            return max_;
        uint64_t offset = static_cast<uint64_t>(position);
        if (scale_ != Real(1))
            offset = static_cast<uint64_t>(std::ceil(static_cast<Real>(position) * scale_));
        if (offset > span_) // rounding in Real may overshoot by a step
            offset = span_;
        return static_cast<Value>(static_cast<Unsigned>(min_) + static_cast<Unsigned>(offset));
    }

    Value Clamp(Value v) const { return v < min_ ? min_ : (v > max_ ? max_ : v); }

private:
    using Unsigned = std::make_unsigned_t<Value>;

    // v − min without overflow, for v ≥ min.
    uint64_t Offset(Value v) const
    {
        return static_cast<uint64_t>(
            static_cast<Unsigned>(static_cast<Unsigned>(v) - static_cast<Unsigned>(min_)));
    }

    Value min_ = 0;
    Value max_ = 0;
    uint64_t span_ = 0;
    Real scale_ = 1;
    int top_ = 0;
};

// The unsigned editor computes in single precision, the signed one in double.
using UintSliderScale = SliderScale<uint32_t, float>;
using SintSliderScale = SliderScale<int64_t, double>;
