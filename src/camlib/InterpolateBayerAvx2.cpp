// The 8-bit interpolation of one row, 32 pixels a step with AVX2. Every pixel of a step
// is computed both as a chroma site and as a green site, and the parity of its column
// picks one; the result equals the scalar sites' for every input.
#include "camlib/InterpolateBayerSites.h"

#include <immintrin.h>
#include <type_traits>

namespace camlib::bayer {
namespace {

constexpr size_t Lanes = 32;
static_assert(Avx2RowMinWidth == Lanes + 2, "a step and the two edge pixels");

[[gnu::target("avx2"), gnu::always_inline]] inline __m256i Load(const uint8_t* at)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

[[gnu::target("avx2"), gnu::always_inline]] inline void Put(uint8_t* at, __m256i value)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), value);
}

// (a + b + c + d + 2) >> 2 from ab = (a + b + 1) >> 1 and cd = (c + d + 1) >> 1, in bytes.
// Averaging ab and cd rounds up once more than the sum does exactly when ab + cd is odd
// and either pair had an odd sum; that case takes one off.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i Average4(__m256i a, __m256i b, __m256i c,
                                                                    __m256i d, __m256i ab, __m256i cd)
{
    const __m256i oddPair = _mm256_or_si256(_mm256_xor_si256(a, b), _mm256_xor_si256(c, d));
    const __m256i roundedUp =
        _mm256_and_si256(_mm256_and_si256(_mm256_xor_si256(ab, cd), oddPair), _mm256_set1_epi8(1));
    return _mm256_sub_epi8(_mm256_avg_epu8(ab, cd), roundedUp);
}

struct Colours {
    __m256i own; // the chroma of this row (red or blue)
    __m256i green;
    __m256i other; // the chroma of the rows above and below
};

// Pixels x to x + 31 of the row; `chromaLanes` marks the lanes on the row's chroma sites.
[[gnu::target("avx2"), gnu::always_inline]] inline Colours
Interpolate(const uint8_t* up, const uint8_t* cur, const uint8_t* down, size_t x, __m256i chromaLanes)
{
    const __m256i left = Load(cur + x - 1), centre = Load(cur + x), right = Load(cur + x + 1);
    const __m256i above = Load(up + x), below = Load(down + x);
    const __m256i upLeft = Load(up + x - 1), upRight = Load(up + x + 1);
    const __m256i downLeft = Load(down + x - 1), downRight = Load(down + x + 1);

    const __m256i across = _mm256_avg_epu8(left, right);
    const __m256i vertical = _mm256_avg_epu8(above, below);
    const __m256i cross = Average4(left, right, above, below, across, vertical);
    const __m256i diagonal = Average4(upLeft, upRight, downLeft, downRight, _mm256_avg_epu8(upLeft, upRight),
                                      _mm256_avg_epu8(downLeft, downRight));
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

template <BayerOutput Output, bool OwnFirst>
[[gnu::target("avx2"), gnu::always_inline]] inline void
Step(const uint8_t* up, const uint8_t* cur, const uint8_t* down, size_t x, __m256i chromaLanes, uint8_t* out)
{
    const Colours c = Interpolate(up, cur, down, x, chromaLanes);
    const __m256i first = OwnFirst ? c.own : c.other;
    const __m256i third = OwnFirst ? c.other : c.own;
    if constexpr (Output == BayerOutput::Bgrx8)
        StoreQuads(out + 4 * x, first, c.green, third);
    else
        StoreTriples(out + 3 * x, first, c.green, third);
}

// The lanes of a step starting at column x that fall on the row's chroma sites.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i ChromaLanes(size_t x, size_t chroma)
{
    const __m256i oddLanes = _mm256_set1_epi16(int16_t(0xFF00));
    return ((x ^ chroma) & 1) != 0 ? oddLanes : _mm256_xor_si256(oddLanes, _mm256_set1_epi8(char(0xFF)));
}

template <BayerOutput Output, bool OwnFirst>
[[gnu::target("avx2")]] void InterpolateRowAvx2(const uint8_t* up, const uint8_t* cur, const uint8_t* down,
                                                size_t width, size_t chroma, uint8_t* out)
{
    const __m256i steady = ChromaLanes(1, chroma);
    size_t x = 1;
    for (; x + Lanes < width; x += Lanes)
        Step<Output, OwnFirst>(up, cur, down, x, steady, out);
    // The last interior pixels: one more step that overlaps the previous one.
    if (x + 1 < width) {
        const size_t last = width - 1 - Lanes;
        Step<Output, OwnFirst>(up, cur, down, last, ChromaLanes(last, chroma), out);
    }

    constexpr size_t PixelBytes = Output == BayerOutput::Bgrx8 ? 4 : 3;
    uint8_t* own = out + (OwnFirst ? 0 : 2);
    uint8_t* other = out + (OwnFirst ? 2 : 0);
    EdgeSites<uint8_t>(Row{up, cur, down, own, out + 1, other}, std::integral_constant<size_t, PixelBytes>{},
                       width, chroma);
    if constexpr (Output == BayerOutput::Bgrx8) {
        out[3] = 0xFF;
        out[4 * (width - 1) + 3] = 0xFF;
    }
}

} // namespace

void InterpolateRow8Avx2(const uint8_t* up, const uint8_t* cur, const uint8_t* down, size_t width,
                         size_t chroma, bool ownFirst, BayerOutput output, uint8_t* out)
{
    if (output == BayerOutput::Bgrx8) {
        return ownFirst ? InterpolateRowAvx2<BayerOutput::Bgrx8, true>(up, cur, down, width, chroma, out)
                        : InterpolateRowAvx2<BayerOutput::Bgrx8, false>(up, cur, down, width, chroma, out);
    }
    return ownFirst ? InterpolateRowAvx2<BayerOutput::Rgb8, true>(up, cur, down, width, chroma, out)
                    : InterpolateRowAvx2<BayerOutput::Rgb8, false>(up, cur, down, width, chroma, out);
}

} // namespace camlib::bayer
