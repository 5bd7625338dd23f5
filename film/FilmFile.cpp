/*
 * Writes a build-up film or a single picture to a path through a pending file. Both functions fill
 * the settings first, then open the file, feed the encoder, finish it and commit. An exception at
 * any step skips the commit.
 */
#include "film/FilmFile.h"

#include "curve/Errors.h"
#include "files/AtomicFile.h"
#include "film/BuildUpFilm.h"
#include "film/FilmEncoder.h"
#include "film/FilmFormat.h"

namespace oszibel {

namespace {

FilmFormat formatOf(const std::string &path)
{
    const auto format = filmFormatFor(path);
    if (!format)
        throw ProgramError("Kein Filmformat (.gif, .mp4, .webm): " + path);
    return *format;
}

} // namespace

void saveBuildUpFilm(const std::string &path, const PictureRecipe &picture,
                     const std::function<void(std::int64_t frame, std::int64_t frames)> &progress,
                     int fps, double seconds)
{
    FilmSettings settings;
    settings.format = formatOf(path);
    settings.width = picture.width;
    settings.height = picture.height;
    settings.fps = fps;
    settings.palette = buildUpPalette(picture.parameters.PenColor);
    // Checked before the pending file is opened, so too many frames, like an unknown extension,
    // fail without touching the disk.
    const auto frames = FilmTiming::frameCount(fps, seconds);
    if (!frames)
        throw ProgramError("Zu viele Filmbilder");
    PendingFile file(path);
    // Declared after the file, so it is destroyed first, while the descriptor still exists.
    FilmEncoder encoder(file.descriptor(), path, settings);
    writeBuildUpFilm(
        picture.kind, picture.parameters, encoder, picture.width, picture.height, *frames,
        [&](std::int64_t frame) {
            // An empty std::function would throw when called.
            if (progress)
                progress(frame, *frames);
        },
        {}, picture.pointsDrawn);
    // Drains the encoder and flushes the muxer's buffer; committing earlier would publish an
    // incomplete film.
    encoder.finish();
    file.commit();
}

void saveStillFilm(const std::string &path, const QImage &picture)
{
    FilmSettings settings;
    settings.format = formatOf(path);
    settings.width = picture.width();
    settings.height = picture.height();
    settings.fps = 1;
    settings.palette = FilmPalette::ofImage(picture);
    PendingFile file(path);
    FilmEncoder encoder(file.descriptor(), path, settings);
    encoder.addFrame(picture);
    encoder.finish();
    file.commit();
}

} // namespace oszibel
