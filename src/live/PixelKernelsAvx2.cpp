// The AVX2 forms. Most are written with intrinsics, since the compiler's own vector forms
// of these byte shuffles are slow; the few it vectorises well are the portable loops
// compiled for AVX2. Each vector loop stops where its next loads or stores would pass the
// end of its range, and the portable loop does the rest.
#include "live/PixelKernelsAvx2.h"

#include "live/PixelKernelsPortable.h"

#include <array>
#include <cstring>
#include <immintrin.h>

namespace pixel::avx2 {
namespace {

[[gnu::target("avx2"), gnu::always_inline]] inline __m256i Load(const uint8_t* at)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

// Sixteen bytes from `low` in the lower lane and sixteen from `high` in the upper one.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i LoadLanes(const uint8_t* low, const uint8_t* high)
{
    const __m128i lower = _mm_loadu_si128(reinterpret_cast<const __m128i*>(low));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lower),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(high)), 1);
}

[[gnu::target("avx2"), gnu::always_inline]] inline void Store(uint8_t* at, __m256i value)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), value);
}

[[gnu::target("avx2"), gnu::always_inline]] inline __m256i Opaque()
{
    return _mm256_set1_epi32(int32_t(portable::Opaque));
}

// A shift count as the vector shifts take it: an invalid display shift becomes 16, which
// clears every sample as the portable loops do.
[[gnu::target("avx2"), gnu::always_inline]] inline __m128i ShiftCount(int shift)
{
    return _mm_cvtsi32_si128(portable::ValidShift(shift) ? shift : 16);
}

// Sixteen samples in the low bytes of 16-bit lanes (lane 0: samples 0-7, lane 1: 8-15) as
// sixteen grey pixels.
[[gnu::target("avx2"), gnu::always_inline]] inline void StoreGreyWords(uint8_t* dst, __m256i words)
{
    const __m256i firstHalf = _mm256_setr_epi8(0, 0, 0, -1, 2, 2, 2, -1, 4, 4, 4, -1, 6, 6, 6, -1, 0, 0, 0,
                                               -1, 2, 2, 2, -1, 4, 4, 4, -1, 6, 6, 6, -1);
    const __m256i secondHalf = _mm256_add_epi8(firstHalf, _mm256_set1_epi8(8));
    const __m256i a = _mm256_or_si256(_mm256_shuffle_epi8(words, firstHalf), Opaque());
    const __m256i b = _mm256_or_si256(_mm256_shuffle_epi8(words, secondHalf), Opaque());
    Store(dst, _mm256_permute2x128_si256(a, b, 0x20));
    Store(dst + 32, _mm256_permute2x128_si256(a, b, 0x31));
}

using camlib::PixelLayout;

// Sixteen samples of a packed layout as 16-bit words, each holding its sample in its low
// bits shifted right by `down` (a count of 16 or more clears them): `Groups` groups a step,
// read from the step's start as `Reads` bytes, which must be readable. Each layout folds the
// shift into its own where it can; counts the compiler lifts out of the loops.
template <PixelLayout Layout> struct PackedWords;

template <> struct PackedWords<PixelLayout::Packed12> {
    static constexpr size_t Groups = 8, Reads = 28;
    [[gnu::target("avx2"), gnu::always_inline]] static __m256i Load(const uint8_t* src, __m128i down)
    {
        // Each group b0 b1 b2 becomes the words b0:b1 and b2:00; four bits down, they are
        // the two samples as the display takes them.
        const __m256i toWords = _mm256_setr_epi8(1, 0, -1, 2, 4, 3, -1, 5, 7, 6, -1, 8, 10, 9, -1, 11, 1, 0,
                                                 -1, 2, 4, 3, -1, 5, 7, 6, -1, 8, 10, 9, -1, 11);
        return _mm256_srl_epi16(_mm256_shuffle_epi8(LoadLanes(src, src + 12), toWords),
                                _mm_add_epi64(down, _mm_cvtsi32_si128(4)));
    }
};

// Each lane's sixteen bytes picked into eight words, low byte first.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i PickWords(__m256i bytes, const int8_t (&order)[16])
{
    const __m128i lane = _mm_loadu_si128(reinterpret_cast<const __m128i*>(order));
    return _mm256_shuffle_epi8(bytes, _mm256_broadcastsi128_si256(lane));
}

template <> struct PackedWords<PixelLayout::Lsb12> {
    static constexpr size_t Groups = 8, Reads = 28;
    [[gnu::target("avx2"), gnu::always_inline]] static __m256i Load(const uint8_t* src, __m128i down)
    {
        // Each group b0 b1 b2 becomes the words b1:b0 and b2:b1: the first sample is the
        // low twelve bits of one, the second the upper twelve of the other.
        static constexpr int8_t order[16] = {0, 1, 1, 2, 3, 4, 4, 5, 6, 7, 7, 8, 9, 10, 10, 11};
        const __m256i words = PickWords(LoadLanes(src, src + 12), order);
        return _mm256_blend_epi16(_mm256_srl_epi16(_mm256_and_si256(words, _mm256_set1_epi16(0x0FFF)), down),
                                  _mm256_srl_epi16(words, _mm_add_epi64(down, _mm_cvtsi32_si128(4))), 0xAA);
    }
};

template <> struct PackedWords<PixelLayout::Lsb10> {
    static constexpr size_t Groups = 4, Reads = 26;
    [[gnu::target("avx2"), gnu::always_inline]] static __m256i Load(const uint8_t* src, __m128i down)
    {
        // Sample i of a group starts at bit 2 i of byte i: the word of bytes i and i + 1,
        // shifted left by 6 - 2 i (a multiply, which drops the next sample's bits above)
        // and right by 6, is the sample.
        static constexpr int8_t order[16] = {0, 1, 1, 2, 2, 3, 3, 4, 5, 6, 6, 7, 7, 8, 8, 9};
        const __m256i words = PickWords(LoadLanes(src, src + 10), order);
        const __m256i up = _mm256_setr_epi16(64, 16, 4, 1, 64, 16, 4, 1, 64, 16, 4, 1, 64, 16, 4, 1);
        return _mm256_srl_epi16(_mm256_mullo_epi16(words, up), _mm_add_epi64(down, _mm_cvtsi32_si128(6)));
    }
};

template <> struct PackedWords<PixelLayout::Gev10> {
    static constexpr size_t Groups = 8, Reads = 28;
    [[gnu::target("avx2"), gnu::always_inline]] static __m256i Load(const uint8_t* src, __m128i down)
    {
        // Each group b0 b1 b2 becomes the words b0:b1 and b2:b1: a sample is the upper byte
        // shifted up by two above two bits of b1, bits 0-1 for the first, 4-5 for the second.
        static constexpr int8_t order[16] = {1, 0, 1, 2, 4, 3, 4, 5, 7, 6, 7, 8, 10, 9, 10, 11};
        const __m256i words = PickWords(LoadLanes(src, src + 12), order);
        const __m256i high = _mm256_and_si256(_mm256_srli_epi16(words, 6), _mm256_set1_epi16(0x3FC));
        const __m256i low = _mm256_blend_epi16(words, _mm256_srli_epi16(words, 4), 0xAA);
        return _mm256_srl_epi16(_mm256_or_si256(high, _mm256_and_si256(low, _mm256_set1_epi16(0x3))), down);
    }
};

constexpr int32_t YuvOpaqueByte = 255;

// Colours of eight pixels from their luma and their offsets, all 32-bit lanes, as blue,
// green, red bytes (each clamped by the saturating packs) and 0xFF: in each 128-bit lane
// four blue bytes, four green, four red, four 0xFF.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i YuvPlanes(__m256i luma, __m256i blue,
                                                                     __m256i green, __m256i red)
{
    const __m256i blueGreen = _mm256_packs_epi32(_mm256_add_epi32(luma, blue), _mm256_add_epi32(luma, green));
    const __m256i redOpaque =
        _mm256_packs_epi32(_mm256_add_epi32(luma, red), _mm256_set1_epi32(YuvOpaqueByte));
    return _mm256_packus_epi16(blueGreen, redOpaque);
}

// Four blue, four green, four red, four 0xFF bytes to four pixels, in each lane.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i PlanesToPixels(__m256i planes)
{
    const __m256i transpose = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0, 4, 8,
                                               12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    return _mm256_shuffle_epi8(planes, transpose);
}

struct ChromaOffsets {
    __m256i blue, green, red;
};

// What luma gains from each lane's chroma, with the same integer arithmetic as YuvRedOffset and the others.
[[gnu::target("avx2"), gnu::always_inline]] inline ChromaOffsets YuvOffsets(__m256i u, __m256i v)
{
    const __m256i centre = _mm256_set1_epi32(128);
    u = _mm256_sub_epi32(u, centre);
    v = _mm256_sub_epi32(v, centre);
    const __m256i green = _mm256_sub_epi32(_mm256_mullo_epi32(v, _mm256_set1_epi32(-YuvGreenV)),
                                           _mm256_mullo_epi32(u, _mm256_set1_epi32(YuvGreenU)));
    return {_mm256_srai_epi32(_mm256_mullo_epi32(u, _mm256_set1_epi32(YuvBlueU)), YuvFractionBits),
            _mm256_srai_epi32(green, YuvFractionBits),
            _mm256_srai_epi32(_mm256_mullo_epi32(v, _mm256_set1_epi32(YuvRedV)), YuvFractionBits)};
}

[[gnu::target("avx2"), gnu::always_inline]] inline __m256i Byte(__m256i words, int at)
{
    return _mm256_and_si256(_mm256_srli_epi32(words, at), _mm256_set1_epi32(0xFF));
}

// Eight 4:2:2 groups U Y V Y (a 32-bit lane each) as sixteen pixels.
[[gnu::target("avx2"), gnu::always_inline]] inline void Yuv422Groups(__m256i groups, uint8_t* dst)
{
    const ChromaOffsets offsets = YuvOffsets(Byte(groups, 0), Byte(groups, 16));
    const __m256i first =
        PlanesToPixels(YuvPlanes(Byte(groups, 8), offsets.blue, offsets.green, offsets.red));
    const __m256i second =
        PlanesToPixels(YuvPlanes(_mm256_srli_epi32(groups, 24), offsets.blue, offsets.green, offsets.red));
    // first holds the groups' first pixels, second their second ones.
    const __m256i low = _mm256_unpacklo_epi32(first, second), high = _mm256_unpackhi_epi32(first, second);
    Store(dst, _mm256_permute2x128_si256(low, high, 0x20));
    Store(dst + 32, _mm256_permute2x128_si256(low, high, 0x31));
}

} // namespace

[[gnu::target("avx2")]] void ShiftToBytes(const uint8_t* src, uint8_t* dst, size_t samples, int shift)
{
    const __m128i count = ShiftCount(shift);
    const __m256i low = _mm256_set1_epi16(0xFF);
    size_t i = 0;
    for (; i + 32 <= samples; i += 32) {
        const __m256i a = _mm256_and_si256(_mm256_srl_epi16(Load(src + 2 * i), count), low);
        const __m256i b = _mm256_and_si256(_mm256_srl_epi16(Load(src + 2 * i + 32), count), low);
        Store(dst + i, _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xD8));
    }
    portable::ShiftToBytes(src + 2 * i, dst + i, samples - i, shift);
}

namespace {

using portable::GroupOf;

// Whether the step of `Words` from group g stays within `groups` groups.
template <typename Words, PixelLayout Layout> constexpr bool StepFits(size_t g, size_t groups)
{
    return g * GroupOf<Layout>.bytes + Words::Reads <= groups * GroupOf<Layout>.bytes;
}

template <PixelLayout Layout>
[[gnu::target("avx2")]] void UnpackToBytesOf(const uint8_t* src, uint8_t* dst, size_t groups, int shift)
{
    using Words = PackedWords<Layout>;
    constexpr camlib::PixelGroup group = GroupOf<Layout>;
    const __m128i count = ShiftCount(shift);
    const __m256i low = _mm256_set1_epi16(0xFF);
    size_t g = 0;
    for (; StepFits<Words, Layout>(g + Words::Groups, groups); g += 2 * Words::Groups) {
        const __m256i a = _mm256_and_si256(Words::Load(src + group.bytes * g, count), low);
        const __m256i b = _mm256_and_si256(Words::Load(src + group.bytes * (g + Words::Groups), count), low);
        Store(dst + group.pixels * g, _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xD8));
    }
    portable::UnpackToBytes<Layout>(src + group.bytes * g, dst + group.pixels * g, groups - g, shift);
}

template <PixelLayout Layout>
[[gnu::target("avx2")]] void UnpackToGreyBgrxOf(const uint8_t* src, uint8_t* dst, size_t groups, int shift)
{
    using Words = PackedWords<Layout>;
    constexpr camlib::PixelGroup group = GroupOf<Layout>;
    const __m128i count = ShiftCount(shift);
    size_t g = 0;
    for (; StepFits<Words, Layout>(g, groups); g += Words::Groups)
        StoreGreyWords(dst + 4 * group.pixels * g, Words::Load(src + group.bytes * g, count));
    portable::UnpackToGreyBgrx<Layout>(src + group.bytes * g, dst + 4 * group.pixels * g, groups - g, shift);
}

template <PixelLayout Layout>
[[gnu::target("avx2")]] void UnpackTo16Of(const uint8_t* src, uint16_t* dst, size_t groups, int shift)
{
    using Words = PackedWords<Layout>;
    constexpr camlib::PixelGroup group = GroupOf<Layout>;
    const __m128i none = _mm_setzero_si128(), up = _mm_cvtsi32_si128(shift);
    size_t g = 0;
    for (; StepFits<Words, Layout>(g, groups); g += Words::Groups)
        Store(reinterpret_cast<uint8_t*>(dst + group.pixels * g),
              _mm256_sll_epi16(Words::Load(src + group.bytes * g, none), up));
    portable::UnpackTo16<Layout>(src + group.bytes * g, dst + group.pixels * g, groups - g, shift);
}

} // namespace

[[gnu::target("avx2")]] void UnpackToBytes(PixelLayout layout, const uint8_t* src, uint8_t* dst,
                                           size_t groups, int shift)
{
    portable::WithPackedLayout(layout,
                               [&](auto constant) { UnpackToBytesOf<constant()>(src, dst, groups, shift); });
}

[[gnu::target("avx2")]] void GreyToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    const __m256i firstHalf = _mm256_setr_epi8(0, 0, 0, -1, 1, 1, 1, -1, 2, 2, 2, -1, 3, 3, 3, -1, 4, 4, 4,
                                               -1, 5, 5, 5, -1, 6, 6, 6, -1, 7, 7, 7, -1);
    const __m256i secondHalf = _mm256_add_epi8(firstHalf, _mm256_set1_epi8(8));
    size_t i = 0;
    for (; i + 16 <= pixels; i += 16) {
        const __m256i grey =
            _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
        Store(dst + 4 * i, _mm256_or_si256(_mm256_shuffle_epi8(grey, firstHalf), Opaque()));
        Store(dst + 4 * i + 32, _mm256_or_si256(_mm256_shuffle_epi8(grey, secondHalf), Opaque()));
    }
    portable::GreyToBgrx(src + i, dst + 4 * i, pixels - i);
}

[[gnu::target("avx2")]] void ShiftToGreyBgrx(const uint8_t* src, uint8_t* dst, size_t samples, int shift)
{
    const __m128i count = ShiftCount(shift);
    size_t i = 0;
    for (; i + 16 <= samples; i += 16)
        StoreGreyWords(dst + 4 * i, _mm256_srl_epi16(Load(src + 2 * i), count));
    portable::ShiftToGreyBgrx(src + 2 * i, dst + 4 * i, samples - i, shift);
}

[[gnu::target("avx2")]] void UnpackToGreyBgrx(PixelLayout layout, const uint8_t* src, uint8_t* dst,
                                              size_t groups, int shift)
{
    portable::WithPackedLayout(
        layout, [&](auto constant) { UnpackToGreyBgrxOf<constant()>(src, dst, groups, shift); });
}

namespace {

// Eight pixels of three bytes (read as two 16-byte loads, so 28 bytes must be readable)
// to four-byte pixels, each lane's bytes picked by `order`.
[[gnu::target("avx2"), gnu::always_inline]] inline void TriplesToBgrx(const uint8_t* src, uint8_t* dst,
                                                                      size_t& i, size_t pixels, __m256i order)
{
    for (; 3 * (i + 8) + 4 <= 3 * pixels; i += 8) {
        const __m256i triples = LoadLanes(src + 3 * i, src + 3 * i + 12);
        Store(dst + 4 * i, _mm256_or_si256(_mm256_shuffle_epi8(triples, order), Opaque()));
    }
}

} // namespace

[[gnu::target("avx2")]] void RgbToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    const __m256i order = _mm256_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1, 2, 1, 0, -1,
                                           5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
    size_t i = 0;
    TriplesToBgrx(src, dst, i, pixels, order);
    portable::RgbToBgrx(src + 3 * i, dst + 4 * i, pixels - i);
}

[[gnu::target("avx2")]] void BgrToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    const __m256i order = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0, 1, 2, -1,
                                           3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    size_t i = 0;
    TriplesToBgrx(src, dst, i, pixels, order);
    portable::BgrToBgrx(src + 3 * i, dst + 4 * i, pixels - i);
}

[[gnu::target("avx2")]] void RgbaToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    const __m256i order = _mm256_setr_epi8(2, 1, 0, -1, 6, 5, 4, -1, 10, 9, 8, -1, 14, 13, 12, -1, 2, 1, 0,
                                           -1, 6, 5, 4, -1, 10, 9, 8, -1, 14, 13, 12, -1);
    size_t i = 0;
    for (; i + 8 <= pixels; i += 8)
        Store(dst + 4 * i, _mm256_or_si256(_mm256_shuffle_epi8(Load(src + 4 * i), order), Opaque()));
    portable::RgbaToBgrx(src + 4 * i, dst + 4 * i, pixels - i);
}

[[gnu::target("avx2")]] void BgraToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    size_t i = 0;
    for (; i + 8 <= pixels; i += 8)
        Store(dst + 4 * i, _mm256_or_si256(Load(src + 4 * i), Opaque()));
    portable::BgraToBgrx(src + 4 * i, dst + 4 * i, pixels - i);
}

[[gnu::target("avx2")]] void Rgb48ToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels, int shift)
{
    // Each lane takes four pixels: samples 0-7 from one load, 8-11 from the next; pixel k
    // is the low bytes of samples 3k + 2, 3k + 1, 3k.
    const __m256i fromFirst = _mm256_setr_epi8(4, 2, 0, -1, 10, 8, 6, -1, -1, 14, 12, -1, -1, -1, -1, -1, 4,
                                               2, 0, -1, 10, 8, 6, -1, -1, 14, 12, -1, -1, -1, -1, -1);
    const __m256i fromSecond = _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, 0, -1, -1, -1, 6, 4, 2, -1,
                                                -1, -1, -1, -1, -1, -1, -1, -1, 0, -1, -1, -1, 6, 4, 2, -1);
    const __m128i count = ShiftCount(shift);
    size_t i = 0;
    for (; 6 * (i + 8) + 8 <= 6 * pixels; i += 8) {
        const uint8_t* s = src + 6 * i;
        const __m256i first = _mm256_srl_epi16(LoadLanes(s, s + 24), count);
        const __m256i second = _mm256_srl_epi16(LoadLanes(s + 16, s + 40), count);
        const __m256i pixels4 =
            _mm256_or_si256(_mm256_shuffle_epi8(first, fromFirst), _mm256_shuffle_epi8(second, fromSecond));
        Store(dst + 4 * i, _mm256_or_si256(pixels4, Opaque()));
    }
    portable::Rgb48ToBgrx(src + 6 * i, dst + 4 * i, pixels - i, shift);
}

namespace {

[[gnu::target("avx2")]] void UyvyToBgrx(const uint8_t* src, uint8_t* dst, size_t groups)
{
    size_t g = 0;
    for (; g + 8 <= groups; g += 8)
        Yuv422Groups(Load(src + 4 * g), dst + 8 * g);
    portable::YuvToBgrx<PixelLayout::Uyvy>(src + 4 * g, dst + 8 * g, groups - g);
}

[[gnu::target("avx2")]] void YuyvToBgrx(const uint8_t* src, uint8_t* dst, size_t groups)
{
    // Y1 U Y2 V, each pair of bytes swapped, is U Y1 V Y2.
    const __m256i asUyvy = _mm256_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14, 1, 0, 3, 2,
                                            5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14);
    size_t g = 0;
    for (; g + 8 <= groups; g += 8)
        Yuv422Groups(_mm256_shuffle_epi8(Load(src + 4 * g), asUyvy), dst + 8 * g);
    portable::YuvToBgrx<PixelLayout::Yuyv>(src + 4 * g, dst + 8 * g, groups - g);
}

[[gnu::target("avx2")]] void UyyvyyToBgrx(const uint8_t* src, uint8_t* dst, size_t groups)
{
    // A 4:1:1 group U Y1 Y2 V Y3 Y4 is the two 4:2:2 groups U Y1 V Y2 and U Y3 V Y4.
    const __m256i asYuv422 = _mm256_setr_epi8(0, 1, 3, 2, 0, 4, 3, 5, 6, 7, 9, 8, 6, 10, 9, 11, 0, 1, 3, 2, 0,
                                              4, 3, 5, 6, 7, 9, 8, 6, 10, 9, 11);
    size_t g = 0;
    for (; 6 * (g + 4) + 4 <= 6 * groups; g += 4)
        Yuv422Groups(_mm256_shuffle_epi8(LoadLanes(src + 6 * g, src + 6 * g + 12), asYuv422), dst + 16 * g);
    portable::YuvToBgrx<PixelLayout::Uyyvyy>(src + 6 * g, dst + 16 * g, groups - g);
}

[[gnu::target("avx2")]] void UyvToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    // Each pixel U Y V into a 32-bit lane of its own.
    const __m256i toLanes = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0, 1, 2,
                                             -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    size_t i = 0;
    for (; 3 * (i + 8) + 4 <= 3 * pixels; i += 8) {
        const __m256i lanes = _mm256_shuffle_epi8(LoadLanes(src + 3 * i, src + 3 * i + 12), toLanes);
        const ChromaOffsets offsets = YuvOffsets(Byte(lanes, 0), Byte(lanes, 16));
        Store(dst + 4 * i,
              PlanesToPixels(YuvPlanes(Byte(lanes, 8), offsets.blue, offsets.green, offsets.red)));
    }
    portable::YuvToBgrx<PixelLayout::Uyv>(src + 3 * i, dst + 4 * i, pixels - i);
}

[[gnu::target("avx2")]] void UyyvyyLumaToBgrx(const uint8_t* src, uint8_t* dst, size_t groups)
{
    // Each lane holds two groups: lumas at 1, 2, 4, 5 and 7, 8, 10, 11.
    const __m256i firstGroup = _mm256_setr_epi8(1, 1, 1, -1, 2, 2, 2, -1, 4, 4, 4, -1, 5, 5, 5, -1, 1, 1, 1,
                                                -1, 2, 2, 2, -1, 4, 4, 4, -1, 5, 5, 5, -1);
    const __m256i secondGroup = _mm256_add_epi8(firstGroup, _mm256_set1_epi8(6));
    size_t g = 0;
    for (; 6 * (g + 4) + 4 <= 6 * groups; g += 4) {
        const __m256i bytes = LoadLanes(src + 6 * g, src + 6 * g + 12);
        const __m256i a = _mm256_or_si256(_mm256_shuffle_epi8(bytes, firstGroup), Opaque());
        const __m256i b = _mm256_or_si256(_mm256_shuffle_epi8(bytes, secondGroup), Opaque());
        Store(dst + 16 * g, _mm256_permute2x128_si256(a, b, 0x20));
        Store(dst + 16 * g + 32, _mm256_permute2x128_si256(a, b, 0x31));
    }
    portable::YuvLumaToBgrx<PixelLayout::Uyyvyy>(src + 6 * g, dst + 16 * g, groups - g);
}

} // namespace

[[gnu::target("avx2")]] void YuvToBgrx(PixelLayout layout, const uint8_t* src, uint8_t* dst, size_t groups)
{
    switch (layout) {
    case PixelLayout::Uyyvyy:
        return UyyvyyToBgrx(src, dst, groups);
    case PixelLayout::Uyvy:
        return UyvyToBgrx(src, dst, groups);
    case PixelLayout::Yuyv:
        return YuyvToBgrx(src, dst, groups);
    case PixelLayout::Uyv:
        return UyvToBgrx(src, dst, groups);
    default: // a layout without a step of its own still converts, with the portable loop
        return portable::WithYuvLayout(
            layout, [&](auto constant) { portable::YuvToBgrx<constant()>(src, dst, groups); });
    }
}

// The 4:2:2 and 4:4:4 lumas are the portable loops, which the compiler vectorises well when
// they are inlined here.
[[gnu::target("avx2")]] void YuvLumaToBgrx(PixelLayout layout, const uint8_t* src, uint8_t* dst,
                                           size_t groups)
{
    switch (layout) {
    case PixelLayout::Uyyvyy:
        return UyyvyyLumaToBgrx(src, dst, groups);
    case PixelLayout::Uyvy:
        return portable::YuvLumaToBgrx<PixelLayout::Uyvy>(src, dst, groups);
    case PixelLayout::Yuyv:
        return portable::YuvLumaToBgrx<PixelLayout::Yuyv>(src, dst, groups);
    case PixelLayout::Uyv:
        return portable::YuvLumaToBgrx<PixelLayout::Uyv>(src, dst, groups);
    default: // a layout without a step of its own still converts, with the portable loop
        return portable::WithYuvLayout(
            layout, [&](auto constant) { portable::YuvLumaToBgrx<constant()>(src, dst, groups); });
    }
}

namespace {

// The sums of view columns x (lower lane) and x + 1 (upper lane) whose weights start at
// `lanes`, each lane's eight 16-bit lanes those of taps (0, 1) then (2, 3) for blue, green,
// red and x: each lane reads four display pixels a step, pairs their bytes channel by
// channel and multiplies and adds them with the pairs' weights. `Steps` is taps / 4, or 0
// for a count known only at run time.
template <size_t Steps>
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i SumTwo(const uint8_t* first, const uint8_t* second,
                                                                  const uint8_t* lanes, size_t steps)
{
    const __m256i pairUp = _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15, 0, 4, 1, 5,
                                            2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
    __m256i total = _mm256_setzero_si256();
    for (size_t step = 0; step < (Steps ? Steps : steps); ++step) {
        const __m256i pairs = _mm256_shuffle_epi8(LoadLanes(first + 16 * step, second + 16 * step), pairUp);
        total = _mm256_add_epi16(total, _mm256_maddubs_epi16(pairs, Load(lanes + 32 * step)));
    }
    return total;
}

template <size_t Steps>
[[gnu::target("avx2")]] void SumColumnsOf(const uint8_t* bgrx, int16_t* sums, size_t pixels,
                                          const ColumnTaps& columns)
{
    const size_t steps = columns.taps / 4;
    const auto* lanes = reinterpret_cast<const uint8_t*>(columns.lanes);
    const uint32_t* starts = columns.starts;
    size_t x = 0;
    for (; x + 4 <= pixels; x += 4, lanes += 64 * steps) {
        const __m256i low =
            SumTwo<Steps>(bgrx + 4 * size_t(starts[x]), bgrx + 4 * size_t(starts[x + 1]), lanes, steps);
        const __m256i high = SumTwo<Steps>(bgrx + 4 * size_t(starts[x + 2]), bgrx + 4 * size_t(starts[x + 3]),
                                           lanes + 32 * steps, steps);
        // Lanes (x, x + 1) and (x + 2, x + 3): the two pairs of taps added, then put in order.
        const __m256i total =
            _mm256_add_epi16(_mm256_unpacklo_epi64(low, high), _mm256_unpackhi_epi64(low, high));
        Store(reinterpret_cast<uint8_t*>(sums + 4 * x), _mm256_permute4x64_epi64(total, 0xD8));
    }
    portable::SumColumns(bgrx, sums + 4 * x, pixels - x, columns.starts + x,
                         columns.weights + x * columns.taps, columns.taps);
}

} // namespace

// Shrinking to a half or more, the usual case, takes four taps; to a third or more, eight.
[[gnu::target("avx2")]] void SumColumns(const uint8_t* bgrx, int16_t* sums, size_t pixels,
                                        const ColumnTaps& columns)
{
    switch (columns.taps) {
    case 4:
        return SumColumnsOf<1>(bgrx, sums, pixels, columns);
    case 8:
        return SumColumnsOf<2>(bgrx, sums, pixels, columns);
    default:
        return SumColumnsOf<0>(bgrx, sums, pixels, columns);
    }
}

[[gnu::target("avx2")]] void BlendRows(const int16_t* const* rows, const uint16_t* weights, size_t count,
                                       uint8_t* dst, size_t pixels)
{
    // Each product rounded as WeighSum rounds it: the multiply keeps the high half, rounded.
    const __m256i half = _mm256_set1_epi16(int16_t(ResamplePlan::Unit / 2));
    __m256i factors[ResamplePlan::Unit];
    for (size_t k = 0; k < count; ++k)
        factors[k] = _mm256_set1_epi16(int16_t(weights[k] << 8));
    const size_t values = 4 * pixels;
    size_t i = 0;
    for (; i + 32 <= values; i += 32) {
        __m256i low = _mm256_setzero_si256(), high = _mm256_setzero_si256();
        for (size_t k = 0; k < count; ++k) {
            const auto* row = reinterpret_cast<const uint8_t*>(rows[k] + i);
            low = _mm256_add_epi16(low, _mm256_mulhrs_epi16(Load(row), factors[k]));
            high = _mm256_add_epi16(high, _mm256_mulhrs_epi16(Load(row + 32), factors[k]));
        }
        low = _mm256_srai_epi16(_mm256_add_epi16(low, half), ResamplePlan::UnitShift);
        high = _mm256_srai_epi16(_mm256_add_epi16(high, half), ResamplePlan::UnitShift);
        Store(dst + i, _mm256_permute4x64_epi64(_mm256_packus_epi16(low, high), 0xD8));
    }
    std::array<const int16_t*, ResamplePlan::Unit> rest;
    for (size_t k = 0; k < count; ++k)
        rest[k] = rows[k] + i;
    portable::BlendRows(rest.data(), weights, count, dst + i, (values - i) / 4);
}

[[gnu::target("avx2")]] void PickColumns(const uint8_t* bgrx, uint8_t* dst, size_t pixels,
                                         const uint32_t* columns)
{
    // Eight neighbouring view pixels mostly repeat fewer than eight neighbouring frame
    // pixels: one load and a permute. Else, a zoom just above one, they are gathered.
    size_t x = 0;
    for (; x + 8 <= pixels; x += 8) {
        const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + x));
        const uint32_t first = columns[x];
        if (columns[x + 7] - first < 8) {
            const __m256i order = _mm256_sub_epi32(at, _mm256_set1_epi32(int32_t(first)));
            Store(dst + 4 * x, _mm256_permutevar8x32_epi32(Load(bgrx + 4 * size_t(first)), order));
        } else {
            Store(dst + 4 * x, _mm256_i32gather_epi32(reinterpret_cast<const int*>(bgrx), at, 4));
        }
    }
    portable::PickColumns(bgrx, dst + 4 * x, pixels - x, columns + x);
}

[[gnu::target("avx2")]] void CopyPixels(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    // Four loads before four stores: forward, a load never waits on the store before it.
    const size_t bytes = 4 * pixels;
    size_t i = 0;
    for (; i + 128 <= bytes; i += 128) {
        const __m256i a = Load(src + i), b = Load(src + i + 32), c = Load(src + i + 64),
                      d = Load(src + i + 96);
        Store(dst + i, a);
        Store(dst + i + 32, b);
        Store(dst + i + 64, c);
        Store(dst + i + 96, d);
    }
    for (; i + 32 <= bytes; i += 32)
        Store(dst + i, Load(src + i));
    if (i < bytes)
        std::memcpy(dst + i, src + i, bytes - i);
}

[[gnu::target("avx2")]] void BgrxToBgr(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    // Each lane's four pixels to twelve bytes, then the two lanes' twelve bytes together.
    const __m256i compact = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2,
                                             4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const __m256i join = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
    size_t i = 0;
    for (; 3 * (i + 8) + 8 <= 3 * pixels; i += 8)
        Store(dst + 3 * i,
              _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(Load(src + 4 * i), compact), join));
    portable::BgrxToBgr(src + 4 * i, dst + 3 * i, pixels - i);
}

[[gnu::target("avx2")]] void ShiftLeft16(const uint8_t* src, uint16_t* dst, size_t samples, int shift)
{
    const __m128i count = _mm_cvtsi32_si128(shift);
    size_t i = 0;
    for (; i + 16 <= samples; i += 16)
        Store(reinterpret_cast<uint8_t*>(dst + i), _mm256_sll_epi16(Load(src + 2 * i), count));
    portable::ShiftLeft16(src + 2 * i, dst + i, samples - i, shift);
}

[[gnu::target("avx2")]] void UnpackTo16(PixelLayout layout, const uint8_t* src, uint16_t* dst, size_t groups,
                                        int shift)
{
    portable::WithPackedLayout(layout,
                               [&](auto constant) { UnpackTo16Of<constant()>(src, dst, groups, shift); });
}

[[gnu::target("avx2")]] void SwapRedBlue3(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    // Fifteen bytes (five pixels) a lane; each lane's sixteenth byte is the next pixel's
    // first, unswapped, and the next store writes it again.
    const __m256i order = _mm256_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15, 2, 1, 0, 5,
                                           4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
    size_t i = 0;
    for (; 3 * (i + 10) + 1 <= 3 * pixels; i += 10) {
        const __m256i swapped = _mm256_shuffle_epi8(LoadLanes(src + 3 * i, src + 3 * i + 15), order);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 3 * i), _mm256_castsi256_si128(swapped));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 3 * i + 15), _mm256_extracti128_si256(swapped, 1));
    }
    portable::SwapRedBlue3(src + 3 * i, dst + 3 * i, pixels - i);
}

[[gnu::target("avx2")]] void SwapRedBlue4(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    const __m256i order = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15, 2, 1, 0, 3,
                                           6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
    size_t i = 0;
    for (; i + 8 <= pixels; i += 8)
        Store(dst + 4 * i, _mm256_shuffle_epi8(Load(src + 4 * i), order));
    portable::SwapRedBlue4(src + 4 * i, dst + 4 * i, pixels - i);
}

} // namespace pixel::avx2
