#pragma once

#include "Canvas.h"
#include "Form.h"

namespace oszibel {

class Program;

// The picture window: each time it is shown it computes the whole curve through the point
// file and draws it into its image before it appears.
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

    Canvas Image1;

protected:
    void FormShow() override;
    void paintEvent(QPaintEvent *event) override;

private:
    Program &m_program;
};

} // namespace oszibel
