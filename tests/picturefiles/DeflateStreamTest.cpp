#include "picturefiles/DeflateStream.h"

#include "picturefiles/ByteOutput.h"
#include "tests/picturefiles/PdfReading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace oszibel {
namespace {

// Bytes that compress a little: text-like, with a pattern that wanders.
std::string sampleBytes(std::size_t size)
{
    std::string bytes;
    std::uint32_t state = 12345;
    while (bytes.size() < size) {
        state = state * 1664525u + 1013904223u;
        bytes += std::to_string(state >> 22) + (state & 0x100 ? " l\n" : " ");
    }
    bytes.resize(size);
    return bytes;
}

// Whatever the pieces, the output is one zlib stream of exactly the bytes given, and its size
// is what was written.
TEST(DeflateStream, GivesBackTheBytesAsOneZlibStream)
{
    constexpr std::size_t Block = DeflateStream::BlockSize;
    const struct
    {
        const char *name;
        std::size_t size;
        std::vector<std::size_t> pieces; // repeated until the bytes are used up
    } cases[] = {
        {"nothing", 0, {1}},
        {"one byte", 1, {1}},
        {"exactly a block", Block, {Block}},
        {"a block and a byte", Block + 1, {Block + 1}},
        {"three blocks in one piece", 3 * Block + 17, {3 * Block + 17}},
        {"a megabyte in pieces of odd sizes", 1 << 20, {1, 7, 4093, 65537, 3}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = sampleBytes(c.size);
        std::string output;
        ByteOutput out([&output](std::string_view piece) { output += piece; });
        DeflateStream deflate(out);
        std::size_t at = 0;
        for (std::size_t i = 0; at < input.size(); ++i) {
            const std::size_t piece = std::min(c.pieces[i % c.pieces.size()], input.size() - at);
            deflate.write(std::string_view(input).substr(at, piece));
            at += piece;
        }
        deflate.finish();
        out.flush();
        EXPECT_EQ(deflate.compressedSize(), output.size());
        EXPECT_EQ(testing::inflated(output), input);
    }
}

// A failing output stops the stream on the caller's thread, with the output's own error.
TEST(DeflateStream, AFailingOutputFailsTheWriter)
{
    bool fail = false;
    ByteOutput out([&fail](std::string_view) {
        if (fail)
            throw std::runtime_error("disk full");
    });
    DeflateStream deflate(out);
    const std::string input = sampleBytes(1 << 20);
    fail = true;
    EXPECT_THROW(
        {
            deflate.write(input);
            deflate.finish();
            out.flush();
        },
        std::runtime_error);
}

} // namespace
} // namespace oszibel
