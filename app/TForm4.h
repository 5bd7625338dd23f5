#pragma once

#include "app/ImageForm.h"
#include "curve/CurveKind.h"
#include "curve/CurveParameters.h"
#include "picture/VectorPicture.h"

#include <optional>

namespace oszibel {

// The picture window: each time it is shown it computes the whole curve of the selected kind
// through the point file "temp.txt" in the working directory and draws it into its image,
// before it appears. The work itself is computePicture's; the window adds the busy cursor, the
// caption and the image on the screen. Beside the image it keeps the same drawing as lines and
// pixels, which "Bild speichern" writes to SVG and PDF files.
class TForm4 : public ImageForm
{
    Q_OBJECT

public:
    explicit TForm4(CurveSession &session);

    // The white image, and no drawing beside it.
    void clearImage() override;
    // The same picture as it was drawn, line by line and pixel by pixel.
    const VectorPicture &drawing() const { return m_drawing; }

    // What the picture was computed from, so that a film can draw it again point by point:
    // the curve kind and the parameters as the show found them, before it halved Loops.
    // Nothing while the image is cleared.
    struct PictureSource
    {
        CurveKind kind = CurveKind::None;
        CurveParameters parameters;
    };
    const std::optional<PictureSource> &pictureSource() const { return m_source; }

protected:
    void FormShow() override;

private:
    VectorPicture m_drawing;
    std::optional<PictureSource> m_source;
};

} // namespace oszibel
