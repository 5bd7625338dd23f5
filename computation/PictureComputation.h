#pragma once

#include "computation/ComputeInOrder.h"
#include "curve/CurveKind.h"
#include "curve/CurveParameters.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

namespace oszibel {

class Canvas;
class VectorPicture;

// What a picture goes into: a bitmap, a recording of the same drawing for vector files, or
// both (of one size); and, for callers that want the points themselves (the oscilloscope
// sound), a function that sees every point the counter loop computes, in order, drawn or not.
struct PictureTargets
{
    Canvas *canvas = nullptr;
    VectorPicture *drawing = nullptr;
    std::function<void(std::int64_t x, std::int64_t y)> point;
};

// How far a picture came: the pass it was in and the counter value of that pass's last
// iteration. The picture window names both in its caption, after a failure too. Also how many
// points are on the picture, and whether it was stopped before its end.
struct PictureProgress
{
    enum class Pass { NotStarted, Writing, Drawing };

    Pass pass = Pass::NotStarted;
    std::int32_t counter = 0;
    std::int64_t pointsDrawn = 0;
    bool stopped = false;
};

// For a caller that lets the user watch a long picture and stop it: onProgress is called on
// the calling thread every few thousand counter values of either pass with the progress so far
// (it may let the windows paint), and a stop requested through `stop`, also from onProgress
// itself, ends the picture right after the next such call.
struct PictureWatch
{
    std::stop_token stop;
    std::function<void(const PictureProgress &progress)> onProgress;
};

// What a picture was made with: enough to draw it again, the same points in the same order,
// for a file of lines and squares that only a save asks for. The parameters are those before
// the counter start halved Loops; pointsDrawn says how far the picture came.
struct PictureRecipe
{
    CurveKind kind = CurveKind::None;
    CurveParameters parameters;
    int width = 0;
    int height = 0;
    std::int64_t pointsDrawn = 0;
};

// The picture window's whole work, without the window: the integer counter start (which
// halves Loops), a writing pass that computes every point into the point file at
// pointFilePath, and a drawing pass that reads the points back and draws them into the canvas,
// as single pixels or, with Antialias, as a line through all of them in order (a point the
// fade leaves out is neither written nor drawn: the line joins its neighbours). Nothing is
// computed or drawn when kind is None, but both passes count through and the file is emptied.
// The points are computed on as many cores as sharing names; the results do not depend on it.
//
// Errors are thrown as they happen (StepError before anything is touched, FloatError from a
// formula, InOutError from the point file); progress then tells where, and the file is closed.
// A stop through watch is no error: a stop in the writing pass leaves the points written so
// far in the file and draws nothing, one in the drawing pass keeps what was drawn.
void computePicture(CurveKind kind, CurveParameters &parameters, const std::string &pointFilePath,
                    Canvas &canvas, PictureProgress &progress, const ComputeSharing &sharing = {});
void computePicture(CurveKind kind, CurveParameters &parameters, const std::string &pointFilePath,
                    const PictureTargets &targets, PictureProgress &progress,
                    const ComputeSharing &sharing = {}, const PictureWatch &watch = {});

// Draws a picture again into a recording for vector files, from what it was made with: the
// recipe's first pointsDrawn points, computed anew rather than kept from the first time. The
// drawing has the recipe's size.
void drawPictureAgain(const PictureRecipe &recipe, VectorPicture &drawing);

// The same picture in one pass, for a caller that needs no progress and no point file to read:
// each point is drawn as soon as it is computed instead of being read back from the file, and
// the point file is only written when pointFile names an open file (written from its
// position; the descriptor stays open). It fails where computePicture fails, with the same
// error: an error of the writing pass still comes before a point beyond 32 bits, which reading
// back could not take, however much earlier that point is. After a failure the canvas holds
// whatever was drawn up to it. A point beyond 32 bits is no error when there is nothing to
// draw and no point file, only points to see. With firstPoints, the curve ends after that many
// points, as a picture whose computing was stopped does.
void computePictureDirectly(CurveKind kind, CurveParameters &parameters,
                            std::optional<int> pointFile, Canvas &canvas,
                            const ComputeSharing &sharing = {});
void computePictureDirectly(CurveKind kind, CurveParameters &parameters,
                            std::optional<int> pointFile, const PictureTargets &targets,
                            const ComputeSharing &sharing = {},
                            std::optional<std::int64_t> firstPoints = std::nullopt);

// How many points the picture's counter loop gives for these parameters (0 for no kind; a
// point the fade leaves out is none), without computing them; the parameters are left as they
// are. Throws StepError as the computations do.
std::int64_t picturePointCount(CurveKind kind, const CurveParameters &parameters);

} // namespace oszibel
