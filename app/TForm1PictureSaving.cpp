#include "app/TForm1.h"

#include "app/CurveSession.h"
#include "app/TForm2.h"
#include "app/TForm4.h"
#include "computation/PictureComputation.h"
#include "film/FilmFile.h"
#include "film/FilmFormat.h"
#include "film/FilmTiming.h"
#include "picturefiles/PictureFile.h"
#include "picturefiles/VectorPicture.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/FileDialog.h"

namespace oszibel {

namespace {

// The user pressed the progress dialog's stop button.
struct FilmStopped
{ };

bool namesFilm(const QString &name)
{
    return filmFormatFor(localFileName(name)).has_value();
}

// The picture window's curve appearing point by point, 10 s at 30 frames a second, with a
// progress dialog whose stop button ends it without a file. A window that holds no curve
// (cleared, never shown) has only its white image to show, as a film of one frame.
void saveFilmOfPicture(TForm4 &window, Dialogs &dialogs, const QString &name)
{
    const PictureRecipe &recipe = window.recipe();
    if (recipe.kind == CurveKind::None || recipe.pointsDrawn <= 0) {
        saveStillFilm(localFileName(name), window.picture());
        return;
    }
    const std::int64_t frames
        = FilmTiming::frameCount(FilmTiming::DefaultFps, FilmTiming::DefaultSeconds).value_or(1);
    const auto progress = dialogs.progress(QStringLiteral("Film speichern: ") + name, frames);
    try {
        saveBuildUpFilm(localFileName(name), recipe, [&](std::int64_t frame, std::int64_t) {
            if (!progress->report(frame))
                throw FilmStopped {};
        });
    } catch (const FilmStopped &) {
        // As asked: no film, and nothing to report.
    }
}

} // namespace

// "Bild speichern": the graph window's picture, then the picture window's, each through its
// own run of the same dialog. Cancelling skips that picture only; a failure ends the command.
// The second run opens in the folder of the first with no name filled in: Enter alone would
// otherwise replace the picture just saved.
// An SVG or PDF name gets the picture window's drawing as lines and pixels, drawn again for
// the file from what the picture was made with; the graph window keeps only its bitmap, which
// such a file then holds as it is. A film's name (.gif, .mp4, .webm) gets the picture window's
// curve as it builds up, and the graph window's bitmap as a film of one frame.
void TForm1::SpeedButton5Click()
{
    if (const auto name = SavePictureDialog1.execute()) {
        if (namesFilm(*name))
            saveStillFilm(localFileName(*name), m_windows.graph->picture());
        else
            savePicture(m_windows.graph->picture(), *name);
    }
    if (const auto name = SavePictureDialog1.executeWithoutName()) {
        TForm4 &window = *m_windows.picture;
        if (namesFilm(*name))
            saveFilmOfPicture(window, session.dialogs, *name);
        else
            savePicture(
                window.picture(),
                [&window](VectorPicture &drawing) { drawPictureAgain(window.recipe(), drawing); },
                *name);
    }
}

} // namespace oszibel
