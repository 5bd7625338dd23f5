// The commands that work on the whole parameter set: "Reset", the refresh that every
// launch and value-file command runs first, and the four launch commands.

#include "TForm1.h"

#include "CurveKind.h"
#include "Program.h"
#include "TForm2.h"
#include "TForm3.h"
#include "TForm4.h"
#include "TForm5.h"
#include "TextConversions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <array>
#include <vector>

namespace oszibel {

namespace {

using Handler = void (TForm1::*)();

struct RefreshOrder
{
    CurveKind kind;
    Handler loops;
    std::vector<Handler> panel;
};

// The "Loops" field is re-read at every refresh, a whole panel only after a change of kind.
// The colour field comes first in two panels and after the pen width in the third, which
// decides when the colour dialog opens.
const std::array<RefreshOrder, 3> RefreshOrders = {{
    {CurveKind::Sinus,
     &TForm1::Edit2Change,
     {&TForm1::Edit17Change, &TForm1::Edit2Change, &TForm1::Edit8Change, &TForm1::Edit9Change,
      &TForm1::Edit10Change, &TForm1::Edit11Change, &TForm1::Edit12Change, &TForm1::Edit16Change,
      &TForm1::CheckBox2Click, &TForm1::CheckBox1Click}},
    {CurveKind::Lissajou,
     &TForm1::Edit32Change,
     {&TForm1::Edit43Change, &TForm1::Edit32Change, &TForm1::Edit33Change, &TForm1::Edit34Change,
      &TForm1::Edit35Change, &TForm1::Edit36Change, &TForm1::Edit37Change, &TForm1::Edit38Change,
      &TForm1::Edit39Change, &TForm1::Edit40Change, &TForm1::Edit41Change, &TForm1::Edit42Change,
      &TForm1::CheckBox4Click, &TForm1::CheckBox6Click}},
    {CurveKind::ModulierterSinus,
     &TForm1::Edit45Change,
     {&TForm1::Edit45Change, &TForm1::Edit59Change, &TForm1::Edit60Change, &TForm1::Edit49Change,
      &TForm1::Edit62Change, &TForm1::Edit63Change, &TForm1::Edit55Change, &TForm1::Edit64Change,
      &TForm1::Edit66Change, &TForm1::Edit68Change, &TForm1::Edit69Change, &TForm1::CheckBox7Click,
      &TForm1::CheckBox8Click}},
}};

// One step of "Reset": a field's text (null text: the author notice) or a box to uncheck.
struct ResetStep
{
    QLineEdit *TForm1::*field = nullptr;
    const char *text = nullptr;
    QCheckBox *TForm1::*box = nullptr;
};

constexpr ResetStep text(QLineEdit *TForm1::*field, const char *value)
{
    return {field, value, nullptr};
}

constexpr ResetStep uncheck(QCheckBox *TForm1::*box)
{
    return {nullptr, nullptr, box};
}

// Panel by panel, "Sinus", "Lissajou", "modulierter Sinus". Two texts differ from the
// initial ones: the "Sinus" loops field gets "100", the Lissajou "Frequenz 2" gets "2".
const ResetStep ResetSteps[] = {
    text(&TForm1::Edit2, "100"),      text(&TForm1::Edit8, "1"),
    text(&TForm1::Edit9, "100"),      text(&TForm1::Edit10, "1"),
    text(&TForm1::Edit11, "0"),       text(&TForm1::Edit12, "1"),
    text(&TForm1::Edit16, "1"),       text(&TForm1::Edit17, "clBlack"),
    text(&TForm1::Edit18, nullptr),   uncheck(&TForm1::CheckBox1),
    uncheck(&TForm1::CheckBox2),

    text(&TForm1::Edit32, "1000"),    text(&TForm1::Edit33, "1"),
    text(&TForm1::Edit34, "100"),     text(&TForm1::Edit35, "100"),
    text(&TForm1::Edit36, "1"),       text(&TForm1::Edit37, "2"),
    text(&TForm1::Edit38, "0"),       text(&TForm1::Edit39, "0"),
    text(&TForm1::Edit40, "1"),       text(&TForm1::Edit41, "1"),
    text(&TForm1::Edit42, "1"),       text(&TForm1::Edit43, "clBlack"),
    text(&TForm1::Edit44, nullptr),   uncheck(&TForm1::CheckBox4),
    uncheck(&TForm1::CheckBox6),

    text(&TForm1::Edit45, "10000"),   text(&TForm1::Edit59, "1"),
    text(&TForm1::Edit60, "100"),     text(&TForm1::Edit49, "100"),
    text(&TForm1::Edit62, "50"),      text(&TForm1::Edit63, "10"),
    text(&TForm1::Edit64, "0"),       text(&TForm1::Edit55, "0"),
    text(&TForm1::Edit66, "1"),       text(&TForm1::Edit68, "1"),
    text(&TForm1::Edit69, "clBlack"), text(&TForm1::Edit70, nullptr),
    uncheck(&TForm1::CheckBox7),      uncheck(&TForm1::CheckBox8),
};

const QString MessageCaption = QStringLiteral("Oszibel 3.0");

} // namespace

void TForm1::SpeedButton2Click()
{
    program.Form2->clearImage();
    resetRunningValues();
    program.Form2->setWindowTitle(
        runningValuesCaption(QStringLiteral("Graph von: Art: "), counterText()));

    // Each text that differs from the field's runs the field's handler at once.
    for (const ResetStep &step : ResetSteps) {
        if (step.box != nullptr)
            setCheckState(this->*step.box, false);
        else
            setFieldText(this->*step.field,
                         step.text != nullptr ? QString::fromUtf8(step.text)
                                              : QString::fromUtf8(AuthorNotice));
    }

    setSelectorTextWithoutChange(QString::fromUtf8(PromptText.data(), PromptText.size()));
    ComboBox1Change();
}

void TForm1::RefreshParameters()
{
    const CurveKind kind = curveKindOf(selectorText().toStdString());
    for (const RefreshOrder &order : RefreshOrders) {
        if (order.kind != kind)
            continue;
        (this->*order.loops)();
        if (parameters.KindChanged) {
            for (const Handler handler : order.panel)
                (this->*handler)();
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
