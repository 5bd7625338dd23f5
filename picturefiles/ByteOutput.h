#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

namespace oszibel {

// Where a file's bytes go as they are made: the output file, or anything else that takes bytes.
using ByteSink = std::function<void(std::string_view)>;

// Text and numbers gathered into a block of fixed size that goes to the sink whenever it is
// full, so a file of any length costs one block of memory and the sink is called a few times
// per block instead of once per number. It counts every byte it was given: a PDF's table of
// objects needs their offsets.
class ByteOutput
{
public:
    static constexpr std::size_t BlockSize = std::size_t {1} << 16;

    explicit ByteOutput(ByteSink sink);

    ByteOutput &operator<<(std::string_view text)
    {
        // An empty view may have no data at all, which memcpy must not be given.
        if (text.empty())
            return *this;
        if (text.size() > BlockSize - m_used) {
            flush();
            if (text.size() >= BlockSize) {
                m_flushed += text.size();
                m_sink(text);
                return *this;
            }
        }
        std::memcpy(m_block.data() + m_used, text.data(), text.size());
        m_used += text.size();
        return *this;
    }

    ByteOutput &operator<<(std::int64_t value)
    {
        // Room for any 64-bit number with its sign.
        if (BlockSize - m_used < 20)
            flush();
        char *const at = m_block.data() + m_used;
        m_used += static_cast<std::size_t>(std::to_chars(at, at + 20, value).ptr - at);
        return *this;
    }

    ByteOutput &operator<<(int value) { return *this << static_cast<std::int64_t>(value); }

    ByteOutput &operator<<(char c)
    {
        if (m_used == BlockSize)
            flush();
        m_block[m_used++] = c;
        return *this;
    }

    // Hands what is gathered to the sink.
    void flush();

    // Every byte given so far, handed on or not.
    std::uint64_t count() const { return m_flushed + m_used; }

private:
    ByteSink m_sink;
    std::vector<char> m_block;
    std::size_t m_used = 0;
    std::uint64_t m_flushed = 0;
};

} // namespace oszibel
