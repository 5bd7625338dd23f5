#pragma once

#include "computation/ComputeInOrder.h"
#include "curve/Color.h"
#include "curve/CurveKind.h"
#include "curve/CurveParameters.h"
#include "film/FilmPalette.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace oszibel {

class FilmSink;

// The picture of a curve appearing point by point, in the order the picture computes its
// points, spread evenly over the film: of N points and F frames, frame k (1 to F) shows the
// first ceil(k * N / F) of them drawn exactly as the picture draws them, so that the last frame
// is the still picture. The points are drawn into one canvas of width x height as they come,
// and each frame goes to the sink the moment its last point is in. The parameters are
// taken as a value file or the "Bild" command leave them (the counter start halves Loops here,
// on a copy). frameDone, if given, hears of every frame as it is made (1 to F) and may stop
// the film by throwing. With firstPoints, the curve ends after that many points, as a picture
// whose computing was stopped does: N is then the smaller of the two.
void writeBuildUpFilm(CurveKind kind, CurveParameters parameters, FilmSink &sink, int width,
                      int height, std::int64_t frames,
                      const std::function<void(std::int64_t frame)> &frameDone = {},
                      const ComputeSharing &sharing = {},
                      std::optional<std::int64_t> firstPoints = std::nullopt);

// What a build-up film's frames are made of: white and the pen's colour on the screen.
FilmPalette buildUpPalette(Color penColor);

} // namespace oszibel
