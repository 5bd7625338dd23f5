#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace oszibel {

class ByteOutput;

// A zlib stream (what a PDF's FlateDecode filter reads) compressed as its bytes arrive and
// written to an output piece by piece, in the memory of the compressor and a few blocks.
//
// Compressing is most of a PDF's cost, so it runs on a thread of its own, one block behind the
// caller: while one block is compressed, the caller makes the next. The output is only ever
// written on the caller's thread. Level 1 is the fastest zlib has; the levels above it make
// files of lines and squares only a little smaller for up to three times the time.
class DeflateStream
{
public:
    static constexpr std::size_t BlockSize = std::size_t {1} << 16;

    explicit DeflateStream(ByteOutput &out, int level = 1);
    ~DeflateStream();
    DeflateStream(const DeflateStream &) = delete;
    DeflateStream &operator=(const DeflateStream &) = delete;

    void write(std::string_view bytes);
    // Ends the stream and writes the rest; nothing may be written after it.
    void finish();

    // The compressed bytes written to the output so far.
    std::uint64_t compressedSize() const { return m_compressed; }

private:
    void handOver(bool last);
    void takeBack();

    struct Compressor;
    std::unique_ptr<Compressor> m_compressor;
    ByteOutput &m_out;
    std::vector<char> m_block;
    std::uint64_t m_compressed = 0;
};

} // namespace oszibel
