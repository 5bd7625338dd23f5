#pragma once

#include "computation/PictureComputation.h"
#include "film/FilmTiming.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <string>

namespace oszibel {

// Films saved as one file, all or nothing like every other output: the film is written
// beside its target and put in its place only when it is complete, so that a failure, or a
// progress function that stops it by throwing, leaves no film and an old file as it was. The
// format follows the name (filmFormatFor); any other name is a ProgramError.

// The build-up film of the picture a recipe made (writeBuildUpFilm): its curve, at its size,
// up to the points it drew. progress hears of each frame as it is made, with the number of
// frames.
void saveBuildUpFilm(const std::string &path, const PictureRecipe &picture,
                     const std::function<void(std::int64_t frame, std::int64_t frames)> &progress
                     = {},
                     int fps = FilmTiming::DefaultFps, double seconds = FilmTiming::DefaultSeconds);

// A picture as a film of one frame that lasts a second; a GIF keeps every colour of it (up to
// 256).
void saveStillFilm(const std::string &path, const QImage &picture);

} // namespace oszibel
