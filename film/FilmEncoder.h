#pragma once

#include "film/FilmFormat.h"
#include "film/FilmLimits.h"
#include "film/FilmPalette.h"
#include "film/FilmSink.h"
#include "film/FilmTiming.h"

#include <QImage>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace oszibel {

struct FilmSettings
{
    FilmFormat format = FilmFormat::Mp4;
    // The size of the frames handed in.
    int width = 0;
    int height = 0;
    int fps = FilmTiming::DefaultFps;
    // GIF: the colours every frame is made of (FilmPalette).
    FilmPalette palette;
    // MP4 and WebM: a stereo sound track whose samples come at this rate.
    std::optional<std::uint32_t> soundRate;
    // MP4: the colour of the column or row an odd size gets, the background's.
    QRgb padding = qRgb(255, 255, 255);
    // What the maker of the frames keeps per pixel, for the memory budget (FilmLimits).
    unsigned makerBytesPerPixel = FilmLimits::BuildUpBytesPerPixel;
    // Whether the descriptor may be gone back in. A stream (a pipe, standard output) is
    // written in order only: an MP4 then comes in fragments, each with its own index.
    bool seekable = true;
};

// One film as it is made: frames and sound go in one after the other and are converted,
// encoded and written at once, so that the film costs the memory of a frame or two and the
// encoder's own look-ahead, however long it is, within FilmLimits' budget. Everything is
// written through the open file `descriptor`: a seekable one with positioned writes from its
// start (a muxer goes back to fill in sizes and indexes), a stream in order from where it
// stands; fileName only names it in messages. A size beyond FilmLimits is refused before
// anything is written.
//
// GIF frames keep their exact colours through the palette. MP4 is H.264 in yuv420p, which
// needs an even width and height: an odd size gets one column or row more in the padding
// colour, on the right or at the bottom. WebM is VP9 in yuv420p at the frames' own size. The sound,
// stereo 16-bit samples, becomes AAC in MP4 and Opus in WebM, resampled where the codec does not
// take the rate (Opus always plays at 48000 per second). Frame k begins at k / fps seconds, the
// sound at 0, so both run in step.
//
// Failures throw FilmError (the libraries' reason) or FileCreateError (writing the file).
class FilmEncoder : public FilmSink
{
public:
    FilmEncoder(int descriptor, std::string fileName, const FilmSettings &settings);
    ~FilmEncoder() override;
    FilmEncoder(const FilmEncoder &) = delete;
    FilmEncoder &operator=(const FilmEncoder &) = delete;

    // The size of the film's pictures (MP4 makes odd sizes even).
    int filmWidth() const;
    int filmHeight() const;

    // The next frame, of the settings' size.
    void addFrame(const QImage &frame) override;
    // Without a sound track the samples are dropped.
    void addSound(std::span<const std::int16_t> leftRight) override;
    // Drains the encoders and completes the file; nothing may be added afterwards.
    void finish();

    std::int64_t framesAdded() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace oszibel
