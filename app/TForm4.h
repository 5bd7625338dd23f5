#pragma once

#include "picture/Canvas.h"
#include "picture/VectorPicture.h"
#include "platform/qt/Form.h"

namespace oszibel {

class Program;

// The picture window: each time it is shown it computes the whole curve of the selected kind
// through the point file "temp.txt" in the working directory and draws it into its image,
// before it appears. The work itself is computePicture's; the window adds the busy cursor, the
// caption and the image on the screen. Beside the image it keeps the same drawing as lines and
// pixels, which "Bild speichern" writes to SVG and PDF files.
class TForm4 : public Form
{
    Q_OBJECT

public:
    explicit TForm4(Program &program);

    void FormCreate();
    // The white rectangle over the whole image, as before every picture.
    void clearImage();
    // The picture as drawn so far, for saving and for tests.
    const QImage &picture() { return Image1.image(); }
    // The same picture as it was drawn, line by line and pixel by pixel.
    const VectorPicture &drawing() const { return m_drawing; }

    Canvas Image1;

protected:
    void FormShow() override;
    void paintEvent(QPaintEvent *event) override;

private:
    Program &m_program;
    VectorPicture m_drawing;
};

} // namespace oszibel
