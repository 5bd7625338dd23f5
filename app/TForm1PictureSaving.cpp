#include "app/TForm1.h"

#include "app/TForm2.h"
#include "app/TForm4.h"
#include "picture/PictureComputation.h"
#include "picture/PictureFile.h"
#include "picture/VectorPicture.h"

namespace oszibel {

// "Bild speichern": the graph window's picture, then the picture window's, each through its
// own run of the same dialog. Cancelling skips that picture only; a failure ends the command.
// The second run opens in the folder of the first with no name filled in: Enter alone would
// otherwise replace the picture just saved.
// An SVG or PDF name gets the picture window's drawing as lines and pixels, drawn again for
// the file from what the picture was made with; the graph window keeps only its bitmap, which
// such a file then holds as it is.
void TForm1::SpeedButton5Click()
{
    if (const auto name = SavePictureDialog1.execute())
        savePicture(m_windows.graph->picture(), *name);
    if (const auto name = SavePictureDialog1.executeWithoutName()) {
        TForm4 &window = *m_windows.picture;
        savePicture(
            window.picture(),
            [&window](VectorPicture &drawing) { drawPictureAgain(window.recipe(), drawing); },
            *name);
    }
}

} // namespace oszibel
