#include "picturefiles/DeflatePieces.h"

#include "tests/picturefiles/PdfReading.h"
#include "tests/support/SameBytes.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace oszibel {
namespace {

// Bytes that compress a little: lines of text whose numbers wander.
std::string sampleLines(std::size_t size)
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

// Whatever the writes, the pieces are zlib streams that zlib reads back, in order, into exactly
// the bytes given; every piece but the last is cut after a line's end and no larger than a
// piece may be.
TEST(DeflatePieces, GiveBackTheBytesInWholeLines)
{
    constexpr std::size_t Piece = DeflatePieces::PieceSize;
    const struct
    {
        const char *name;
        std::string input;
        std::vector<std::size_t> writes; // repeated until the bytes are used up
        std::size_t pieces;
    } cases[] = {
        {"nothing", "", {1}, 0},
        {"one line", "1 2 l\n", {1}, 1},
        {"exactly a piece", sampleLines(Piece), {Piece}, 2},
        {"a few pieces in one write", sampleLines(3 * Piece + 17), {3 * Piece + 17}, 4},
        {"a megabyte in writes of odd sizes", sampleLines(1 << 20), {1, 7, 4093, 65537, 3}, 5},
        {"a piece without any line's end goes whole", std::string(Piece + 5, 'x'), {Piece + 5}, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> pieces;
        DeflatePieces deflate([&pieces](std::string_view piece) { pieces.emplace_back(piece); });
        std::size_t at = 0;
        for (std::size_t i = 0; at < c.input.size(); ++i) {
            const std::size_t size = std::min(c.writes[i % c.writes.size()], c.input.size() - at);
            deflate.write(std::string_view(c.input).substr(at, size));
            at += size;
        }
        deflate.finish();
        EXPECT_EQ(pieces.size(), c.pieces);
        std::string back;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const std::string piece = testing::inflated(pieces[i]);
            EXPECT_LE(piece.size(), Piece);
            if (i + 1 < pieces.size() && c.input.find('\n') != std::string::npos) {
                EXPECT_TRUE(piece.ends_with('\n')) << "piece " << i;
            }
            back += piece;
        }
        EXPECT_PRED_FORMAT2(testing::sameBytes, back, c.input);
    }
    EXPECT_EQ(testing::inflated([] {
                  const std::vector<char> whole = DeflatePieces::compressWhole("q\nQ\n");
                  return std::string(whole.begin(), whole.end());
              }()),
              "q\nQ\n");
}

// A failing output stops the writer on the caller's thread, with the output's own error.
TEST(DeflatePieces, AFailingOutputFailsTheWriter)
{
    DeflatePieces deflate([](std::string_view) { throw std::runtime_error("disk full"); });
    EXPECT_THROW(
        {
            deflate.write(sampleLines(1 << 20));
            deflate.finish();
        },
        std::runtime_error);
}

} // namespace
} // namespace oszibel
