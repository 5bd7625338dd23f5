#include "film/FilmLimits.h"

#include "curve/TextConversions.h"

#include <algorithm>
#include <thread>

namespace oszibel {

namespace {

// What the players of a format open.
struct PlayerLimit
{
    const char *name; // for messages
    int side; // the longest side in pixels
    std::uint64_t area; // pixels a frame
    int block; // an area counted in blocks of this side (H.264's macroblocks), else 1
};

// The encoder's memory in bytes per pixel of a frame: a part for the size and one per thread,
// measured with FFmpeg's libraries on frames of up to 35 million pixels. Besides the encoder the
// film keeps a copy of the frame before (4 bytes a pixel) and the converted frame.
struct EncoderMemory
{
    double fixed;
    double perThread;
    double converted; // the frame in the encoder's pixel format
    bool threads; // whether it uses more than one
};

PlayerLimit playerLimit(FilmFormat format)
{
    switch (format) {
    case FilmFormat::Mp4:
        return {"MP4 (H.264)", 16384, 139264, 16};
    case FilmFormat::WebM:
        return {"WebM (VP9)", 16384, 35651584, 1};
    case FilmFormat::Gif:
        return {"GIF", 65535, std::uint64_t {65535} * 65535, 1};
    }
    return {"", 0, 0, 1};
}

EncoderMemory encoderMemory(FilmFormat format)
{
    switch (format) {
    case FilmFormat::Mp4:
        return {8.0, 5.2, 1.5, true};
    case FilmFormat::WebM:
        return {72.0, 1.2, 1.5, true};
    case FilmFormat::Gif:
        return {4.0, 0.0, 1.0, false};
    }
    return {0.0, 0.0, 0.0, false};
}

// The program itself, its libraries and the encoder's buffers that do not grow with the frame.
constexpr double BaseMemory = 64.0 * (1 << 20);
constexpr double FrameCopyBytesPerPixel = 4.0;

// H.264 needs an even width and height; an odd one gets a column or row more.
std::uint64_t framePixels(FilmFormat format, int width, int height)
{
    const bool even = format == FilmFormat::Mp4;
    const auto w = static_cast<std::uint64_t>(even ? width + width % 2 : width);
    const auto h = static_cast<std::uint64_t>(even ? height + height % 2 : height);
    return w * h;
}

std::uint64_t blocks(int side, int block)
{
    return (static_cast<std::uint64_t>(side) + static_cast<std::uint64_t>(block) - 1)
        / static_cast<std::uint64_t>(block);
}

// The threads an encoder takes when left to choose: libx264 one and a half per core, libvpx
// one per core.
int automaticThreads(FilmFormat format)
{
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return format == FilmFormat::Mp4 ? cores * 3 / 2 : cores;
}

double bytesPerPixel(const EncoderMemory &encoder, unsigned makerBytesPerPixel, int threads)
{
    return makerBytesPerPixel + FrameCopyBytesPerPixel + encoder.converted + encoder.fixed
        + encoder.perThread * std::max(1, threads);
}

std::string sizeText(int width, int height)
{
    return std::to_string(width) + "x" + std::to_string(height);
}

} // namespace

std::uint64_t FilmLimits::memoryNeeded(FilmFormat format, int width, int height,
                                       unsigned makerBytesPerPixel, int threads)
{
    const EncoderMemory encoder = encoderMemory(format);
    return static_cast<std::uint64_t>(
        BaseMemory
        + static_cast<double>(framePixels(format, width, height))
            * bytesPerPixel(encoder, makerBytesPerPixel, encoder.threads ? threads : 1));
}

int FilmLimits::encoderThreads(FilmFormat format, int width, int height,
                               unsigned makerBytesPerPixel)
{
    if (!encoderMemory(format).threads)
        return 0;
    const int automatic = automaticThreads(format);
    if (memoryNeeded(format, width, height, makerBytesPerPixel, automatic) <= MemoryBudget)
        return 0;
    int threads = automatic;
    while (threads > 1
           && memoryNeeded(format, width, height, makerBytesPerPixel, threads) > MemoryBudget)
        --threads;
    return threads;
}

int FilmLimits::longestSide(FilmFormat format)
{
    return playerLimit(format).side;
}

std::optional<std::string> FilmLimits::refusal(FilmFormat format, int width, int height,
                                               unsigned makerBytesPerPixel)
{
    const PlayerLimit player = playerLimit(format);
    const std::string tooLarge
        = "Filmgröße " + sizeText(width, height) + " zu groß für " + player.name + ": ";
    if (player.block > 1) {
        const std::uint64_t area = blocks(width, player.block) * blocks(height, player.block);
        if (width > player.side || height > player.side || area > player.area)
            return tooLarge + "höchstens " + std::to_string(player.side) + " Pixel je Seite und "
                + groupedIntegerText(player.area) + " Makroblöcke zu "
                + std::to_string(player.block) + "x" + std::to_string(player.block)
                + " Pixeln je Bild (etwa 8192x4352)";
    } else if (width > player.side || height > player.side
               || static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height)
                   > player.area) {
        std::string limit = "höchstens " + std::to_string(player.side) + " Pixel je Seite";
        const auto side = static_cast<std::uint64_t>(player.side);
        if (player.area < side * side)
            limit += " und " + groupedIntegerText(player.area) + " Pixel je Bild";
        return tooLarge + limit;
    }
    if (memoryNeeded(format, width, height, makerBytesPerPixel, 1) > MemoryBudget) {
        const EncoderMemory encoder = encoderMemory(format);
        const auto most
            = static_cast<std::uint64_t>((static_cast<double>(MemoryBudget) - BaseMemory)
                                         / bytesPerPixel(encoder, makerBytesPerPixel, 1));
        return tooLarge + "der Film bräuchte mehr als " + std::to_string(MemoryBudget >> 30)
            + " GiB Speicher (höchstens etwa " + groupedIntegerText(most) + " Pixel je Bild)";
    }
    return std::nullopt;
}

} // namespace oszibel
