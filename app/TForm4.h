#pragma once

#include "app/ImageForm.h"
#include "curve/CurveKind.h"
#include "curve/CurveParameters.h"

#include <optional>

namespace oszibel {

class VectorPicture;

// The picture window: each time it is shown it computes the whole curve of the selected kind
// through the point file "temp.txt" in the working directory and draws it into its image,
// before it appears. The work itself is computePicture's; the window adds the busy cursor, the
// caption and the image on the screen. It keeps what the picture was drawn from, so that
// "Bild speichern" can draw it again into SVG and PDF files as lines and pixels.
class TForm4 : public ImageForm
{
    Q_OBJECT

public:
    explicit TForm4(CurveSession &session);

    // The white image, which draws nothing again.
    void clearImage() override;
    // Draws the picture again into a vector file, line by line and pixel by pixel, as it was
    // drawn into the image.
    void drawAgain(VectorPicture &drawing) const;

protected:
    void FormShow() override;

private:
    // The kind and the parameters (before the counter start halved Loops) of a picture that
    // reached its drawing pass; none for a white image.
    struct DrawnCurve
    {
        CurveKind kind;
        CurveParameters parameters;
    };
    std::optional<DrawnCurve> m_drawn;
};

} // namespace oszibel
