#pragma once

#include <cstdint>
#include <string_view>

namespace oszibel {

// Puts a WAVE file's fields little-endian at the writer's position, one after the other: the
// header's tags and sizes, and the samples of the body.
class WaveFields
{
public:
    explicit WaveFields(std::uint8_t *at)
        : m_at(at)
    { }

    void tag(std::string_view fourCharacters)
    {
        for (const char c : fourCharacters)
            *m_at++ = static_cast<std::uint8_t>(c);
    }
    void u16(std::uint16_t value)
    {
        *m_at++ = static_cast<std::uint8_t>(value);
        *m_at++ = static_cast<std::uint8_t>(value >> 8);
    }
    void u32(std::uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            *m_at++ = static_cast<std::uint8_t>(value >> shift);
    }

private:
    std::uint8_t *m_at;
};

} // namespace oszibel
