/*
 * Saves a curve's build-up and a single picture as films, decodes the files again and compares the
 * frames with pictures drawn directly on a canvas. The recipe and the reference picture come from
 * the same parameters, so a difference of even one pixel in the last frame counts. Each run works
 * in a temporary folder, whose list of names shows whether a stopped or refused save left anything
 * behind.
 */
#include "film/FilmFile.h"

#include "computation/PictureComputation.h"
#include "curve/Errors.h"
#include "picture/Canvas.h"
#include "tests/support/FilmReader.h"
#include "tests/support/PanelStartValues.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace oszibel {
namespace {

using testing::DecodedFilm;
using testing::decodeFilm;
using testing::differingPixels;
using testing::readBytes;
using testing::TestFolder;
using testing::writeBytes;

constexpr int Width = 80;
constexpr int Height = 60;

CurveParameters curve()
{
    CurveParameters p = testing::panelStartValues();
    p.Loops = 300;
    p.Frequency1 = 3;
    p.Frequency2 = 2;
    p.Amplitude1 = 35;
    p.Amplitude2 = 25;
    p.PenColor = 0x00008000; // green
    p.Antialias = true;
    return p;
}

// The whole picture of curve() as the picture window made it.
PictureRecipe wholePicture()
{
    // The point count is taken from the same curve(), so the recipe covers the whole figure and
    // the film has to end on stillPicture().
    return {CurveKind::Lissajou, curve(), Width, Height,
            picturePointCount(CurveKind::Lissajou, curve())};
}

QImage stillPicture(const CurveParameters &given)
{
    CurveParameters p = given;
    Canvas canvas(Width, Height);
    computePictureDirectly(CurveKind::Lissajou, p, std::nullopt, canvas);
    // copy() gives the result its own pixels, since the canvas is gone after the return.
    return canvas.image().copy();
}

TEST(FilmFile, TheBuildUpFilmWithItsProgress)
{
    TestFolder folder;
    const std::string path = folder.path("aufbau.gif");
    std::vector<std::pair<std::int64_t, std::int64_t>> told;
    saveBuildUpFilm(
        path, wholePicture(),
        [&](std::int64_t frame, std::int64_t frames) { told.emplace_back(frame, frames); }, 10,
        0.5);
    // 10 frames per second for 0.5 s make 5 frames. Progress counts from 1 and its last call names
    // the total.
    EXPECT_EQ(told,
              (std::vector<std::pair<std::int64_t, std::int64_t>> {
                  {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}}));
    const DecodedFilm film = decodeFilm(path);
    ASSERT_EQ(film.frames.size(), 5u);
    EXPECT_EQ(differingPixels(film.frames.back(), stillPicture(curve())), 0);
    EXPECT_EQ(folder.names(), std::vector<std::string> {"aufbau.gif"});
}

TEST(FilmFile, AStoppedFilmLeavesNoFileAndTheOldOneWhole)
{
    // A type known only here: catching it proves that the callback's own exception comes out of
    // saveBuildUpFilm, not some other error.
    struct Stopped
    { };
    const struct
    {
        const char *name;
        bool oldFile;
    } cases[] = {{"a new name", false}, {"over an old file", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder folder;
        const std::string path = folder.path("film.mp4");
        if (c.oldFile)
            writeBytes(path, "the old film");
        // The callback stops the film at its fourth report, when the work is already under way.
        EXPECT_THROW(saveBuildUpFilm(path, wholePicture(),
                                     [](std::int64_t frame, std::int64_t) {
                                         if (frame == 4)
                                             throw Stopped {};
                                     }),
                     Stopped);
        // The list has to match exactly, so a half-made film under another name fails the test as
        // well.
        EXPECT_EQ(folder.names(),
                  c.oldFile ? std::vector<std::string> {"film.mp4"} : std::vector<std::string> {});
        if (c.oldFile) {
            EXPECT_EQ(readBytes(path), "the old film");
        }
    }
}

TEST(FilmFile, APictureAsAFilmOfOneFrame)
{
    QImage picture(41, 31, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int x = 3; x < 38; ++x) {
        picture.setPixel(x, 10, qRgb(0, 0, 0));
        picture.setPixel(x, 20, qRgb(255, 0, 0));
        picture.setPixel(x, 25, qRgb(0, 0, 255));
    }
    TestFolder folder;
    const struct
    {
        const char *name;
        const char *codec;
        bool exact;
    } cases[]
        = {{"bild.gif", "gif", true}, {"bild.mp4", "h264", false}, {"bild.webm", "vp9", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        saveStillFilm(folder.path(c.name), picture);
        const DecodedFilm film = decodeFilm(folder.path(c.name));
        EXPECT_EQ(film.videoCodec, c.codec);
        ASSERT_EQ(film.frames.size(), 1u);
        // The picture's four colours fit a GIF's palette, so nothing may change. The other two are
        // checked for codec and frame count only.
        if (c.exact) {
            EXPECT_EQ(differingPixels(film.frames[0], picture), 0);
        }
    }
    // An ending without a film format is refused before a file appears: the list below has no
    // bild.avi.
    EXPECT_THROW(saveStillFilm(folder.path("bild.avi"), picture), ProgramError);
    EXPECT_EQ(folder.names(), (std::vector<std::string> {"bild.gif", "bild.mp4", "bild.webm"}));
}

} // namespace
} // namespace oszibel
