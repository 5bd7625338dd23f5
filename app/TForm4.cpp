#include "TForm4.h"

#include "Program.h"

#include <QPainter>

namespace oszibel {

namespace {

constexpr int ImageWidth = 1009;
constexpr int ImageHeight = 753;

} // namespace

TForm4::TForm4(Program &program)
    : Form(program.dialogs)
    , Image1(ImageWidth, ImageHeight)
    , m_program(program)
{
    setWindowTitle(QStringLiteral("Bild Berechnen"));
    setCursor(Qt::CrossCursor);
    setFixedSize(ImageWidth, ImageHeight);
    FormCreate();
}

void TForm4::FormCreate()
{
    clearImage();
    m_program.parameters.Counter = 0.0;
}

void TForm4::clearImage()
{
    Image1.setPenColor(ColorWhite);
    Image1.setPenWidth(0);
    Image1.setBrushColor(ColorWhite);
    Image1.rectangle(0, 0, 1500, 1000);
    update();
}

void TForm4::FormShow() { }

void TForm4::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, Image1.image());
}

} // namespace oszibel
