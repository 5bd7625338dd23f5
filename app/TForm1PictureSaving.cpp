#include "app/TForm1.h"

#include "app/TForm2.h"
#include "app/TForm4.h"
#include "picture/PictureFile.h"

namespace oszibel {

// "Bild speichern": the graph window's picture, then the picture window's, each through its
// own run of the same dialog. Cancelling skips that picture only; a failure ends the command.
// An SVG or PDF name gets the picture window's curve drawn again as lines and pixels; the graph
// window keeps only its bitmap, which such a file then holds as it is.
void TForm1::SpeedButton5Click()
{
    if (const auto name = SavePictureDialog1.execute())
        savePicture(m_windows.graph->picture(), *name);
    if (const auto name = SavePictureDialog1.execute()) {
        const TForm4 &window = *m_windows.picture;
        savePicture(
            m_windows.picture->picture(),
            [&window](VectorPicture &drawing) { window.drawAgain(drawing); }, *name);
    }
}

} // namespace oszibel
