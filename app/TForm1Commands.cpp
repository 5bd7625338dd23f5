// The commands that work on the whole parameter set: "Reset", the refresh that every
// launch and value-file command runs first, and the four launch commands.

#include "app/TForm1.h"

#include "app/Program.h"
#include "app/TForm1Panels.h"
#include "app/TForm2.h"
#include "app/TForm3.h"
#include "app/TForm4.h"
#include "app/TForm5.h"
#include "curve/CurveKind.h"
#include "curve/TextConversions.h"

#include <QComboBox>

namespace oszibel {

namespace {

// "Reset" sets panel by panel, each in its table's order.
constexpr CurveKind ResetOrder[]
    = {CurveKind::Sinus, CurveKind::Lissajou, CurveKind::ModulierterSinus};

const QString MessageCaption = QStringLiteral("Oszibel 3.0");

} // namespace

void TForm1::SpeedButton2Click()
{
    program.Form2->clearImage();
    resetRunningValues();
    program.Form2->setWindowTitle(
        runningValuesCaption(QStringLiteral("Graph von: Art: "), counterText()));

    // Each text that differs from the field's runs the field's handler at once.
    for (const CurveKind kind : ResetOrder) {
        for (const PanelField &field : panelFor(kind)->fields) {
            if (std::holds_alternative<CheckBoxMember>(field.control))
                setCheckState(field, false);
            else
                setFieldText(field, QString::fromUtf8(field.resetText));
        }
    }

    setSelectorTextWithoutChange(QString::fromUtf8(PromptText.data(), PromptText.size()));
    ComboBox1Change();
}

void TForm1::RefreshParameters()
{
    if (const Panel *panel = panelFor(curveKindOf(selectorText().toStdString()))) {
        runFieldHandler(loopsField(*panel));
        if (parameters.KindChanged) {
            for (const PanelField *field : refreshOrder(*panel))
                runFieldHandler(*field);
        }
    }
    // Also when the selector names no kind and nothing was read.
    parameters.KindChanged = false;
}

QString TForm1::runningValuesCaption(const QString &prefix, const QString &counterText) const
{
    return prefix + selectorText() + QStringLiteral("; x: ")
        + QString::fromStdString(integerText(parameters.X)) + QStringLiteral("; y: ")
        + QString::fromStdString(integerText(parameters.Y)) + QStringLiteral("; Zählvariable: ")
        + counterText;
}

void TForm1::resetRunningValues()
{
    parameters.Counter = 0.0;
    parameters.X = 0;
    parameters.Y = 0;
}

QString TForm1::counterText() const
{
    return QString::fromStdString(
        generalDecimalText(parameters.Counter, program.decimalSeparator.toStdString()));
}

void TForm1::launch(Form &target)
{
    RefreshParameters();
    if (passesLaunchCheck(selectorText().toStdString()))
        target.showForm();
    else
        program.dialogs.messageBox(QStringLiteral("Bitte erst eine Art auswählen"), MessageCaption);
}

// The picture windows start from a white image and running values of 0.
void TForm1::SpeedButton3Click()
{
    program.Form4->clearImage();
    resetRunningValues();
    program.Form4->setWindowTitle(
        runningValuesCaption(QStringLiteral("Rechene von: Art: "), QStringLiteral("0")));
    launch(*program.Form4);
}

void TForm1::SpeedButton7Click()
{
    program.Form2->clearImage();
    resetRunningValues();
    program.Form2->setWindowTitle(
        runningValuesCaption(QStringLiteral("Graph von: Art: "), counterText()));
    launch(*program.Form2);
}

void TForm1::SpeedButton8Click()
{
    launch(*program.Form3);
}

void TForm1::Button1Click()
{
    launch(*program.Form5);
}

} // namespace oszibel
