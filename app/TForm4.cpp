#include "app/TForm4.h"

#include "app/Program.h"
#include "app/TForm1.h"
#include "curve/TextConversions.h"
#include "picture/PictureComputation.h"
#include "picture/RunningValuesCaption.h"
#include "platform/qt/BusyCursor.h"

#include <QPainter>
#include <QScopeGuard>

namespace oszibel {

namespace {

constexpr int ImageWidth = 1009;
constexpr int ImageHeight = 753;

// Named without a folder: it lies in the working directory, which the file dialogs move.
constexpr char PointFileName[] = "temp.txt";

} // namespace

TForm4::TForm4(Program &program)
    : Form(program.dialogs)
    , Image1(ImageWidth, ImageHeight)
    , m_program(program)
    , m_drawing(ImageWidth, ImageHeight)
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
    m_drawing.clear();
    update();
}

void TForm4::FormShow()
{
    const BusyCursor busy;
    const std::string selector = m_program.Form1->selectorText().toStdString();
    const CurveParameters &p = m_program.parameters;
    PictureProgress progress;
    // Nothing is painted while the passes run, so only the caption of the last iteration is
    // ever seen: it is set once, when the work ends, however it ends.
    const auto showWhereItEnded = qScopeGuard([&] {
        if (progress.pass != PictureProgress::Pass::NotStarted) {
            const std::string_view prefix = progress.pass == PictureProgress::Pass::Writing
                ? ComputingCaptionPrefix
                : DrawingCaptionPrefix;
            setWindowTitle(QString::fromStdString(
                runningValuesCaption(prefix, selector, p.X, p.Y, integerText(progress.counter))));
        }
        update();
    });
    computePicture(curveKindOf(selector), m_program.parameters, PointFileName,
                   PictureTargets {&Image1, &m_drawing, {}}, progress);
}

void TForm4::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, Image1.image());
}

} // namespace oszibel
