#pragma once
// Reads a fuzz input front to back as little-endian fields. Past the end every field reads
// as zero, so any input, however short, is a whole description and the seed files can be
// written field by field.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <type_traits>

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    template <typename T> T Take()
    {
        static_assert(std::is_trivially_copyable_v<T>);
        T value{};
        const size_t count = std::min(sizeof(T), Remaining());
        if (count > 0)
            std::memcpy(&value, m_data + m_offset, count);
        m_offset += count;
        return value;
    }

    // A text of up to 255 bytes behind a one-byte length; shorter when the input runs out.
    std::string_view TakeText()
    {
        const size_t length = std::min<size_t>(Take<uint8_t>(), Remaining());
        const std::string_view text(reinterpret_cast<const char*>(m_data + m_offset), length);
        m_offset += length;
        return text;
    }

    // Up to `count` bytes, fewer when the input runs out.
    std::string_view TakeBytes(size_t count)
    {
        count = std::min(count, Remaining());
        const std::string_view bytes(reinterpret_cast<const char*>(m_data + m_offset), count);
        m_offset += count;
        return bytes;
    }

    std::string_view TakeRest() { return TakeBytes(Remaining()); }
    bool Empty() const { return Remaining() == 0; }

private:
    size_t Remaining() const { return m_size - m_offset; }

    const uint8_t* m_data;
    size_t m_size;
    size_t m_offset = 0;
};

// Stops the run on a broken invariant; libFuzzer keeps the input that did it.
inline void Require(bool condition, const char* what)
{
    if (condition)
        return;
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}
