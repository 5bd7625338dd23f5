#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace oszibel {

// Bytes compressed as they arrive into zlib streams (what a PDF's FlateDecode filter reads) of
// a piece each: a PDF page's content may be an array of streams that a reader joins, split only
// between its tokens, so each piece ends after a line's end. A piece is compressed whole by
// libdeflate, whose fastest level takes about a third of zlib's time for smaller files of lines
// and squares; each stream's length is then known before it is written.
//
// Compressing is most of a PDF's cost, so it runs on a thread of its own, one piece behind the
// caller: while one piece is compressed, the caller makes the next. The compressed pieces are
// handed on in order, only ever on the caller's thread; in the memory of two pieces.
class DeflatePieces
{
public:
    using Piece = std::function<void(std::string_view compressed)>;
    static constexpr std::size_t PieceSize = std::size_t {1} << 18;

    explicit DeflatePieces(Piece piece, int level = 1);
    ~DeflatePieces();
    DeflatePieces(const DeflatePieces &) = delete;
    DeflatePieces &operator=(const DeflatePieces &) = delete;

    void write(std::string_view bytes);
    // Compresses what is left as the last piece (none for no bytes at all) and hands on every
    // piece; nothing may be written after it.
    void finish();

    // Bytes compressed whole into one zlib stream, on the calling thread.
    static std::vector<char> compressWhole(std::string_view bytes, int level = 1);

private:
    void handOver(std::size_t length);
    void takeBack();

    struct Compressor;
    std::unique_ptr<Compressor> m_compressor;
    Piece m_piece;
    std::vector<char> m_block;
};

} // namespace oszibel
