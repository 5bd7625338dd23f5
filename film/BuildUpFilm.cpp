/*
 * Runs the picture computation once into a single canvas and copies out frames along the way. The
 * computation calls back before each point, and that is when the frames completed by the earlier
 * points go to the sink.
 */
#include "film/BuildUpFilm.h"

#include "computation/PictureComputation.h"
#include "film/FilmSink.h"
#include "film/FilmTiming.h"
#include "picture/Canvas.h"
#include "picture/ScreenColor.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

namespace oszibel {

void writeBuildUpFilm(CurveKind kind, CurveParameters parameters, FilmSink &sink, int width,
                      int height, std::int64_t frames,
                      const std::function<void(std::int64_t frame)> &frameDone,
                      const ComputeSharing &sharing, std::optional<std::int64_t> firstPoints)
{
    const std::int64_t points
        = std::min(picturePointCount(kind, parameters), firstPoints.value_or(INT64_MAX));
    Canvas canvas(width, height);
    std::int64_t next = 1;
    // Hands on every frame whose points are all drawn.
    const auto framesUpTo = [&](std::int64_t drawn) {
        // A loop, because several frames can share a point count: 2 points over 5 frames show 1,
        // 1, 2, 2, 2, so one drawn point releases frames 1 and 2.
        while (next <= frames && FilmTiming::pointsShown(next, points, frames) <= drawn) {
            sink.addFrame(canvas.image());
            if (frameDone)
                frameDone(next);
            ++next;
        }
    };
    std::int64_t drawn = 0;
    PictureTargets targets;
    targets.canvas = &canvas;
    // Each point is seen just before it is drawn: the canvas then holds the ones before it.
    targets.point = [&](std::int64_t, std::int64_t) {
        framesUpTo(drawn);
        ++drawn;
    };
    computePictureDirectly(kind, parameters, std::nullopt, targets, sharing, firstPoints);
    // No callback follows the last point, so the frames that need it are handed on here.
    framesUpTo(drawn);
}

FilmPalette buildUpPalette(Color penColor)
{
    std::vector<QRgb> colors = {qRgb(255, 255, 255)};
    // A pen without a screen colour leaves white alone in the palette.
    if (const auto pen = screenColor(penColor))
        colors.push_back(*pen);
    return FilmPalette(colors);
}

} // namespace oszibel
