#include "picturefiles/DeflateStream.h"

#include "curve/Errors.h"
#include "picturefiles/ByteOutput.h"

#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace oszibel {

// The zlib stream and the thread that runs it, one block at a time: the caller hands over a
// block of input and later takes back what it gave, never touching the stream in between.
struct DeflateStream::Compressor
{
    explicit Compressor(int level)
    {
        if (deflateInit(&stream, level) != Z_OK)
            throw ProgramError("Cannot start compressing the picture");
    }

    ~Compressor()
    {
        {
            const std::lock_guard lock(mutex);
            stop = true;
        }
        changed.notify_all();
        if (thread.joinable())
            thread.join();
        deflateEnd(&stream);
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

    // Until all input is taken and, for the last block, the stream's end is written: a full
    // output buffer means that there may be more to come.
    void compress()
    {
        output.clear();
        stream.next_in = reinterpret_cast<Bytef *>(input.data());
        stream.avail_in = static_cast<uInt>(input.size());
        const int flush = last ? Z_FINISH : Z_NO_FLUSH;
        char buffer[1 << 14];
        for (;;) {
            stream.next_out = reinterpret_cast<Bytef *>(buffer);
            stream.avail_out = sizeof buffer;
            const int result = deflate(&stream, flush);
            if (result == Z_STREAM_ERROR)
                throw ProgramError("Cannot compress the picture");
            output.insert(output.end(), buffer, buffer + (sizeof buffer - stream.avail_out));
            if (last ? result == Z_STREAM_END : stream.avail_in == 0 && stream.avail_out > 0)
                return;
        }
    }

    z_stream stream {};
    std::mutex mutex;
    std::condition_variable changed;
    bool busy = false; // a block is being compressed
    bool stop = false;
    // The block being compressed and what came of it; the thread's alone while busy.
    std::vector<char> input;
    bool last = false;
    std::vector<char> output;
    std::exception_ptr failure;
    std::thread thread;
};

DeflateStream::DeflateStream(ByteOutput &out, int level)
    : m_compressor(std::make_unique<Compressor>(level))
    , m_out(out)
{
    m_block.reserve(BlockSize);
    m_compressor->input.reserve(BlockSize);
    try {
        m_compressor->thread
            = std::thread([compressor = m_compressor.get()] { compressor->run(); });
    } catch (const std::system_error &) {
        // No thread to be had: every block is compressed on the caller's thread instead.
    }
}

DeflateStream::~DeflateStream() = default;

void DeflateStream::write(std::string_view bytes)
{
    while (!bytes.empty()) {
        const std::size_t piece = std::min(bytes.size(), BlockSize - m_block.size());
        m_block.insert(m_block.end(), bytes.data(), bytes.data() + piece);
        bytes.remove_prefix(piece);
        if (m_block.size() == BlockSize)
            handOver(false);
    }
}

void DeflateStream::finish()
{
    handOver(true);
    takeBack();
}

void DeflateStream::takeBack()
{
    Compressor &compressor = *m_compressor;
    {
        std::unique_lock lock(compressor.mutex);
        compressor.changed.wait(lock, [&compressor] { return !compressor.busy; });
        if (compressor.failure)
            std::rethrow_exception(std::exchange(compressor.failure, nullptr));
    }
    // The thread leaves the output alone until it is given the next block.
    std::vector<char> &output = compressor.output;
    m_compressed += output.size();
    m_out << std::string_view(output.data(), output.size());
    output.clear();
}

void DeflateStream::handOver(bool last)
{
    // What the last block gave goes out first, in order.
    takeBack();
    Compressor &compressor = *m_compressor;
    if (!compressor.thread.joinable()) {
        compressor.input.swap(m_block);
        compressor.last = last;
        m_block.clear();
        compressor.compress();
        return;
    }
    {
        const std::lock_guard lock(compressor.mutex);
        compressor.input.swap(m_block);
        compressor.last = last;
        compressor.busy = true;
    }
    compressor.changed.notify_all();
    m_block.clear();
}

} // namespace oszibel
