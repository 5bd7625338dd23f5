#include "picturefiles/DeflatePieces.h"

#include "curve/Errors.h"

#include <libdeflate.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace oszibel {

namespace {

struct CompressorDeleter
{
    void operator()(libdeflate_compressor *compressor) const
    {
        libdeflate_free_compressor(compressor);
    }
};
using Deflater = std::unique_ptr<libdeflate_compressor, CompressorDeleter>;

Deflater newDeflater(int level)
{
    Deflater deflater(libdeflate_alloc_compressor(level));
    if (!deflater)
        throw ProgramError("Cannot start compressing the picture");
    return deflater;
}

void compressInto(libdeflate_compressor &deflater, std::string_view input,
                  std::vector<char> &output)
{
    output.resize(libdeflate_zlib_compress_bound(&deflater, input.size()));
    const std::size_t size = libdeflate_zlib_compress(&deflater, input.data(), input.size(),
                                                      output.data(), output.size());
    // The bound always suffices; nothing written means something went badly wrong.
    if (size == 0)
        throw ProgramError("Cannot compress the picture");
    output.resize(size);
}

} // namespace

// The compressor and the thread that runs it, one piece at a time: the caller hands over a
// piece and later takes back what it gave, never touching the piece in between.
struct DeflatePieces::Compressor
{
    explicit Compressor(int level)
        : deflater(newDeflater(level))
    { }

    ~Compressor()
    {
        {
            const std::lock_guard lock(mutex);
            stop = true;
        }
        changed.notify_all();
        if (thread.joinable())
            thread.join();
    }

    void run()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return stop || busy; });
            if (stop)
                return;
            lock.unlock();
            std::exception_ptr error;
            try {
                compress();
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            failure = error;
            busy = false;
            changed.notify_all();
        }
    }

    void compress()
    {
        compressInto(*deflater, {input.data(), input.size()}, output);
        given = true;
    }

    Deflater deflater;
    std::mutex mutex;
    std::condition_variable changed;
    bool busy = false; // a piece is being compressed
    bool stop = false;
    // The piece being compressed and what came of it; the thread's alone while busy.
    std::vector<char> input;
    std::vector<char> output;
    bool given = false; // output holds a piece not yet handed on
    std::exception_ptr failure;
    std::thread thread;
};

DeflatePieces::DeflatePieces(Piece piece, int level)
    : m_compressor(std::make_unique<Compressor>(level))
    , m_piece(std::move(piece))
{
    m_block.reserve(2 * PieceSize);
    m_compressor->input.reserve(2 * PieceSize);
    try {
        m_compressor->thread
            = std::thread([compressor = m_compressor.get()] { compressor->run(); });
    } catch (const std::system_error &) {
        // No thread to be had: every piece is compressed on the caller's thread instead.
    }
}

DeflatePieces::~DeflatePieces() = default;

void DeflatePieces::write(std::string_view bytes)
{
    m_block.insert(m_block.end(), bytes.begin(), bytes.end());
    while (m_block.size() >= PieceSize) {
        // Cut after the last line's end of a full piece; a piece without one (which our
        // content never has) goes whole.
        const auto full = m_block.begin() + static_cast<std::ptrdiff_t>(PieceSize);
        const auto lineEnd = std::find(std::make_reverse_iterator(full), m_block.rend(), '\n');
        const std::size_t length = lineEnd == m_block.rend()
            ? PieceSize
            : static_cast<std::size_t>(lineEnd.base() - m_block.begin());
        handOver(length);
    }
}

void DeflatePieces::finish()
{
    if (!m_block.empty())
        handOver(m_block.size());
    takeBack();
}

std::vector<char> DeflatePieces::compressWhole(std::string_view bytes, int level)
{
    std::vector<char> output;
    compressInto(*newDeflater(level), bytes, output);
    return output;
}

void DeflatePieces::takeBack()
{
    Compressor &compressor = *m_compressor;
    {
        std::unique_lock lock(compressor.mutex);
        compressor.changed.wait(lock, [&compressor] { return !compressor.busy; });
        if (compressor.failure)
            std::rethrow_exception(std::exchange(compressor.failure, nullptr));
    }
    // The thread leaves the output alone until it is given the next piece.
    if (std::exchange(compressor.given, false))
        m_piece({compressor.output.data(), compressor.output.size()});
}

void DeflatePieces::handOver(std::size_t length)
{
    // What the piece before gave goes out first, in order.
    takeBack();
    Compressor &compressor = *m_compressor;
    const auto end = m_block.begin() + static_cast<std::ptrdiff_t>(length);
    if (!compressor.thread.joinable()) {
        compressor.input.assign(m_block.begin(), end);
        m_block.erase(m_block.begin(), end);
        compressor.compress();
        return;
    }
    {
        const std::lock_guard lock(compressor.mutex);
        compressor.input.assign(m_block.begin(), end);
        compressor.busy = true;
    }
    compressor.changed.notify_all();
    m_block.erase(m_block.begin(), end);
}

} // namespace oszibel
