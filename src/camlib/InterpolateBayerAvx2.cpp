// The interpolation of one row with AVX2: 32 pixels a step for 8-bit samples, 16 for
// 16-bit ones. Every pixel of a step is computed both as a chroma site and as a green
// site, and the parity of its column picks one; the result equals the scalar sites' for
// every input.
#include "camlib/InterpolateBayerSites.h"

#include <immintrin.h>
#include <type_traits>

namespace camlib::bayer {
namespace {

// The lane arithmetic of each sample width: bytes, or 16-bit samples.
template <typename Sample> struct Lanes {
    static constexpr bool Bytes = sizeof(Sample) == 1;
    static constexpr size_t Count = 32 / sizeof(Sample);
    [[gnu::target("avx2"), gnu::always_inline]] static __m256i Average(__m256i a, __m256i b)
    {
        return Bytes ? _mm256_avg_epu8(a, b) : _mm256_avg_epu16(a, b);
    }
    [[gnu::target("avx2"), gnu::always_inline]] static __m256i Subtract(__m256i a, __m256i b)
    {
        return Bytes ? _mm256_sub_epi8(a, b) : _mm256_sub_epi16(a, b);
    }
    [[gnu::target("avx2"), gnu::always_inline]] static __m256i Ones()
    {
        return Bytes ? _mm256_set1_epi8(1) : _mm256_set1_epi16(1);
    }
    // The second sample of each pair of lanes.
    [[gnu::target("avx2"), gnu::always_inline]] static __m256i OddLanes()
    {
        return Bytes ? _mm256_set1_epi16(int16_t(0xFF00)) : _mm256_set1_epi32(int32_t(0xFFFF0000));
    }
};

static_assert(Avx2RowMinWidth(BayerOutput::Bgrx8) == Lanes<uint8_t>::Count + 2 &&
                  Avx2RowMinWidth(BayerOutput::Rgb16) == Lanes<uint16_t>::Count + 2,
              "a step and the two edge pixels");

[[gnu::target("avx2"), gnu::always_inline]] inline __m256i Load(const uint8_t* at)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

[[gnu::target("avx2"), gnu::always_inline]] inline void Put(uint8_t* at, __m256i value)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), value);
}

// (a + b + c + d + 2) >> 2 from ab = (a + b + 1) >> 1 and cd = (c + d + 1) >> 1, within the
// sample width. Averaging ab and cd rounds up once more than the sum does exactly when
// ab + cd is odd and either pair had an odd sum; that case takes one off.
template <typename Sample>
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i Average4(__m256i a, __m256i b, __m256i c,
                                                                    __m256i d, __m256i ab, __m256i cd)
{
    using L = Lanes<Sample>;
    const __m256i oddPair = _mm256_or_si256(_mm256_xor_si256(a, b), _mm256_xor_si256(c, d));
    const __m256i roundedUp =
        _mm256_and_si256(_mm256_and_si256(_mm256_xor_si256(ab, cd), oddPair), L::Ones());
    return L::Subtract(L::Average(ab, cd), roundedUp);
}

struct Colours {
    __m256i own; // the chroma of this row (red or blue)
    __m256i green;
    __m256i other; // the chroma of the rows above and below
};

// The pixels from x on of one step of the row; `chromaLanes` marks the lanes on the row's
// chroma sites.
template <typename Sample>
[[gnu::target("avx2"), gnu::always_inline]] inline Colours
Interpolate(const uint8_t* up, const uint8_t* cur, const uint8_t* down, size_t x, __m256i chromaLanes)
{
    using L = Lanes<Sample>;
    constexpr size_t S = sizeof(Sample);
    const __m256i left = Load(cur + (x - 1) * S), centre = Load(cur + x * S), right = Load(cur + (x + 1) * S);
    const __m256i above = Load(up + x * S), below = Load(down + x * S);
    const __m256i upLeft = Load(up + (x - 1) * S), upRight = Load(up + (x + 1) * S);
    const __m256i downLeft = Load(down + (x - 1) * S), downRight = Load(down + (x + 1) * S);

    const __m256i across = L::Average(left, right);
    const __m256i vertical = L::Average(above, below);
    const __m256i cross = Average4<Sample>(left, right, above, below, across, vertical);
    const __m256i diagonal = Average4<Sample>(upLeft, upRight, downLeft, downRight,
                                              L::Average(upLeft, upRight), L::Average(downLeft, downRight));
    // A chroma site keeps its sample and averages four neighbours for the other two
    // colours; a green site averages pairs for the chromas.
    return {_mm256_blendv_epi8(across, centre, chromaLanes), _mm256_blendv_epi8(centre, cross, chromaLanes),
            _mm256_blendv_epi8(vertical, diagonal, chromaLanes)};
}

// 32 pixels as first, second, third sample and 0xFF, four bytes each.
[[gnu::target("avx2"), gnu::always_inline]] inline void StoreQuads(uint8_t* out, __m256i first,
                                                                   __m256i second, __m256i third)
{
    const __m256i opaque = _mm256_set1_epi8(char(0xFF));
    const __m256i lowPairs = _mm256_unpacklo_epi8(first, second),
                  highPairs = _mm256_unpackhi_epi8(first, second);
    const __m256i lowRest = _mm256_unpacklo_epi8(third, opaque),
                  highRest = _mm256_unpackhi_epi8(third, opaque);
    // Each 128-bit lane of these holds four pixels: 0-3 and 16-19, 4-7 and 20-23, ...
    const __m256i p0 = _mm256_unpacklo_epi16(lowPairs, lowRest),
                  p1 = _mm256_unpackhi_epi16(lowPairs, lowRest);
    const __m256i p2 = _mm256_unpacklo_epi16(highPairs, highRest),
                  p3 = _mm256_unpackhi_epi16(highPairs, highRest);
    Put(out, _mm256_permute2x128_si256(p0, p1, 0x20));
    Put(out + 32, _mm256_permute2x128_si256(p2, p3, 0x20));
    Put(out + 64, _mm256_permute2x128_si256(p0, p1, 0x31));
    Put(out + 96, _mm256_permute2x128_si256(p2, p3, 0x31));
}

// 32 pixels as first, second, third sample, three bytes each: each sample is first moved
// to every place of a 48-byte lane where its plane's bytes go, then blends pick the plane.
[[gnu::target("avx2"), gnu::always_inline]] inline void StoreTriples(uint8_t* out, __m256i first,
                                                                     __m256i second, __m256i third)
{
    const __m256i toFirst = _mm256_setr_epi8(0, 11, 6, 1, 12, 7, 2, 13, 8, 3, 14, 9, 4, 15, 10, 5, 0, 11, 6,
                                             1, 12, 7, 2, 13, 8, 3, 14, 9, 4, 15, 10, 5);
    const __m256i toSecond = _mm256_setr_epi8(5, 0, 11, 6, 1, 12, 7, 2, 13, 8, 3, 14, 9, 4, 15, 10, 5, 0, 11,
                                              6, 1, 12, 7, 2, 13, 8, 3, 14, 9, 4, 15, 10);
    const __m256i toThird = _mm256_setr_epi8(10, 5, 0, 11, 6, 1, 12, 7, 2, 13, 8, 3, 14, 9, 4, 15, 10, 5, 0,
                                             11, 6, 1, 12, 7, 2, 13, 8, 3, 14, 9, 4, 15);
    // Byte positions k of a 16-byte block with k % 3 == 1 and k % 3 == 2.
    const __m256i phase1 = _mm256_setr_epi8(0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, 0, -1, 0, 0,
                                            -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0);
    const __m256i phase2 = _mm256_setr_epi8(0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, 0, -1, 0,
                                            0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0);
    const __m256i a = _mm256_shuffle_epi8(first, toFirst);
    const __m256i b = _mm256_shuffle_epi8(second, toSecond);
    const __m256i c = _mm256_shuffle_epi8(third, toThird);
    // Blocks 0, 1 and 2 of the 48 bytes of each lane.
    const __m256i block0 = _mm256_blendv_epi8(_mm256_blendv_epi8(a, b, phase1), c, phase2);
    const __m256i block1 = _mm256_blendv_epi8(_mm256_blendv_epi8(b, c, phase1), a, phase2);
    const __m256i block2 = _mm256_blendv_epi8(_mm256_blendv_epi8(c, a, phase1), b, phase2);
    Put(out, _mm256_permute2x128_si256(block0, block1, 0x20));
    Put(out + 32, _mm256_permute2x128_si256(block2, block0, 0x30));
    Put(out + 64, _mm256_permute2x128_si256(block1, block2, 0x31));
}

// 16 pixels as first, second, third 16-bit sample, six bytes each, in the same way. A
// 128-bit lane holds 8 pixels, whose 24 words go to three blocks of 8: word k of the lane
// is plane k % 3 of pixel (k - plane) / 3, and as 3 * 3 = 1 modulo 8 that pixel is
// 3 * (k - plane) modulo 8, whichever block k falls in.
[[gnu::target("avx2"), gnu::always_inline]] inline void StoreWordTriples(uint8_t* out, __m256i first,
                                                                         __m256i second, __m256i third)
{
    const __m256i toFirst = _mm256_setr_epi8(0, 1, 6, 7, 12, 13, 2, 3, 8, 9, 14, 15, 4, 5, 10, 11, 0, 1, 6, 7,
                                             12, 13, 2, 3, 8, 9, 14, 15, 4, 5, 10, 11);
    const __m256i toSecond = _mm256_setr_epi8(10, 11, 0, 1, 6, 7, 12, 13, 2, 3, 8, 9, 14, 15, 4, 5, 10, 11, 0,
                                              1, 6, 7, 12, 13, 2, 3, 8, 9, 14, 15, 4, 5);
    const __m256i toThird = _mm256_setr_epi8(4, 5, 10, 11, 0, 1, 6, 7, 12, 13, 2, 3, 8, 9, 14, 15, 4, 5, 10,
                                             11, 0, 1, 6, 7, 12, 13, 2, 3, 8, 9, 14, 15);
    // Word positions k of a 16-byte block with k % 3 == 1 and k % 3 == 2.
    const __m256i phase1 = _mm256_setr_epi16(0, -1, 0, 0, -1, 0, 0, -1, 0, -1, 0, 0, -1, 0, 0, -1);
    const __m256i phase2 = _mm256_setr_epi16(0, 0, -1, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, -1, 0, 0);
    const __m256i a = _mm256_shuffle_epi8(first, toFirst);
    const __m256i b = _mm256_shuffle_epi8(second, toSecond);
    const __m256i c = _mm256_shuffle_epi8(third, toThird);
    // Blocks 0, 1 and 2 of the 48 bytes of each lane; a block of 8 words starts on plane
    // 0, 2 and 1.
    const __m256i block0 = _mm256_blendv_epi8(_mm256_blendv_epi8(a, b, phase1), c, phase2);
    const __m256i block1 = _mm256_blendv_epi8(_mm256_blendv_epi8(c, a, phase1), b, phase2);
    const __m256i block2 = _mm256_blendv_epi8(_mm256_blendv_epi8(b, c, phase1), a, phase2);
    Put(out, _mm256_permute2x128_si256(block0, block1, 0x20));
    Put(out + 32, _mm256_permute2x128_si256(block2, block0, 0x30));
    Put(out + 64, _mm256_permute2x128_si256(block1, block2, 0x31));
}

template <BayerOutput Output, bool OwnFirst>
[[gnu::target("avx2"), gnu::always_inline]] inline void Step(const uint8_t* up, const uint8_t* cur,
                                                             const uint8_t* down, size_t x,
                                                             __m256i chromaLanes, __m128i shift, uint8_t* out)
{
    using Sample = std::conditional_t<Output == BayerOutput::Rgb16, uint16_t, uint8_t>;
    const Colours c = Interpolate<Sample>(up, cur, down, x, chromaLanes);
    const __m256i first = OwnFirst ? c.own : c.other;
    const __m256i third = OwnFirst ? c.other : c.own;
    if constexpr (Output == BayerOutput::Bgrx8)
        StoreQuads(out + 4 * x, first, c.green, third);
    else if constexpr (Output == BayerOutput::Rgb8)
        StoreTriples(out + 3 * x, first, c.green, third);
    else
        StoreWordTriples(out + 6 * x, _mm256_sll_epi16(first, shift), _mm256_sll_epi16(c.green, shift),
                         _mm256_sll_epi16(third, shift));
}

// The lanes of a step starting at column x that fall on the row's chroma sites.
template <typename Sample>
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i ChromaLanes(size_t x, size_t chroma)
{
    const __m256i oddLanes = Lanes<Sample>::OddLanes();
    return ((x ^ chroma) & 1) != 0 ? oddLanes : _mm256_xor_si256(oddLanes, _mm256_set1_epi8(char(0xFF)));
}

template <BayerOutput Output, bool OwnFirst>
[[gnu::target("avx2")]] void InterpolateRowAvx2(const uint8_t* up, const uint8_t* cur, const uint8_t* down,
                                                size_t width, size_t chroma, int shift, uint8_t* out)
{
    using Sample = std::conditional_t<Output == BayerOutput::Rgb16, uint16_t, uint8_t>;
    constexpr size_t Pixels = Lanes<Sample>::Count;
    // A count of 16 or more clears a sample, as the scalar shift's narrowing does.
    const __m128i count = _mm_cvtsi32_si128(shift);
    const __m256i steady = ChromaLanes<Sample>(1, chroma);
    size_t x = 1;
    for (; x + Pixels < width; x += Pixels)
        Step<Output, OwnFirst>(up, cur, down, x, steady, count, out);
    // The last interior pixels: one more step that overlaps the previous one.
    if (x + 1 < width) {
        const size_t last = width - 1 - Pixels;
        Step<Output, OwnFirst>(up, cur, down, last, ChromaLanes<Sample>(last, chroma), count, out);
    }

    constexpr size_t SampleBytes = sizeof(Sample);
    constexpr size_t PixelBytes = Output == BayerOutput::Bgrx8 ? 4 : 3 * SampleBytes;
    uint8_t* own = out + (OwnFirst ? 0 : 2 * SampleBytes);
    uint8_t* other = out + (OwnFirst ? 2 * SampleBytes : 0);
    EdgeSites<Sample>(Row{up, cur, down, own, out + SampleBytes, other},
                      std::integral_constant<size_t, PixelBytes>{}, width, chroma);
    if constexpr (Output == BayerOutput::Bgrx8) {
        out[3] = 0xFF;
        out[4 * (width - 1) + 3] = 0xFF;
    } else if constexpr (Output == BayerOutput::Rgb16) {
        ShiftLeft16(out, 3, shift);
        ShiftLeft16(out + PixelBytes * (width - 1), 3, shift);
    }
}

} // namespace

void InterpolateRowAvx2(const uint8_t* up, const uint8_t* cur, const uint8_t* down, size_t width,
                        size_t chroma, bool ownFirst, BayerOutput output, int shift, uint8_t* out)
{
    switch (output) {
    case BayerOutput::Bgrx8:
        return ownFirst
                   ? InterpolateRowAvx2<BayerOutput::Bgrx8, true>(up, cur, down, width, chroma, shift, out)
                   : InterpolateRowAvx2<BayerOutput::Bgrx8, false>(up, cur, down, width, chroma, shift, out);
    case BayerOutput::Rgb8:
        return ownFirst
                   ? InterpolateRowAvx2<BayerOutput::Rgb8, true>(up, cur, down, width, chroma, shift, out)
                   : InterpolateRowAvx2<BayerOutput::Rgb8, false>(up, cur, down, width, chroma, shift, out);
    case BayerOutput::Rgb16:
        return ownFirst
                   ? InterpolateRowAvx2<BayerOutput::Rgb16, true>(up, cur, down, width, chroma, shift, out)
                   : InterpolateRowAvx2<BayerOutput::Rgb16, false>(up, cur, down, width, chroma, shift, out);
    }
}

} // namespace camlib::bayer
