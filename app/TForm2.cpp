#include "TForm2.h"

#include "Program.h"

#include <QPainter>
#include <QTimer>

namespace oszibel {

namespace {

constexpr int ImageWidth = 1009;
constexpr int ImageHeight = 753;

} // namespace

TForm2::TForm2(Program &program)
    : Form(program.dialogs)
    , Image1(ImageWidth, ImageHeight)
    , m_program(program)
{
    setWindowTitle(QStringLiteral("Graph"));
    setCursor(Qt::CrossCursor);
    setFixedSize(ImageWidth, ImageHeight);
    Timer1 = new QTimer(this);
    Timer1->setInterval(10);
    FormCreate();
}

void TForm2::FormCreate()
{
    clearImage();
    m_program.parameters.Counter = 0.0;
}

void TForm2::clearImage()
{
    Image1.setPenColor(ColorWhite);
    Image1.setPenWidth(0);
    Image1.setBrushColor(ColorWhite);
    Image1.rectangle(0, 0, 1500, 1000);
    update();
}

void TForm2::FormShow()
{
    showing();
}

void TForm2::showing() { }

void TForm2::Timer1Timer() { }

void TForm2::Image1Click() { }

void TForm2::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, Image1.image());
}

} // namespace oszibel
