#pragma once

#include "app/ImageForm.h"
#include "computation/PictureComputation.h"

#include <stop_token>

namespace oszibel {

// The picture window: each time it is shown it computes the whole curve of the selected kind
// through the point file "temp.txt" in the program's cache folder and draws it into its image.
// The work itself is computePicture's; the window adds the busy cursor, the caption and the
// image on the screen. A long picture can be watched: the window is up while it is computed,
// the caption follows the counter and the image fills as it is drawn, the other windows
// paint but take no input, and Escape or closing the window stops the computation. The
// window keeps what its picture was made with, so that "Bild speichern" can draw it again as
// lines and pixels for SVG and PDF files, or as a film of its curve building up.
class TForm4 : public ImageForm
{
    Q_OBJECT

public:
    explicit TForm4(CurveSession &session);

    // The white image, and nothing drawn on it.
    void clearImage() override;
    // What the picture on the screen was made with.
    const PictureRecipe &recipe() const { return m_recipe; }
    // Whether a picture is being computed now.
    bool computing() const { return m_stop.stop_possible(); }

protected:
    void FormShown() override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Told by the computation how far it has come: the caption and the image show it, and the
    // windows get a moment to paint and the user to stop it.
    void watch(const PictureProgress &progress);
    void showWhereItIs(const PictureProgress &progress);

    PictureRecipe m_recipe;
    std::stop_source m_stop {std::nostopstate};
};

} // namespace oszibel
