// The commands that work on the whole parameter set: "Reset", the refresh that every
// launch and value-file command runs first, and the five launch commands.

#include "app/TForm1.h"

#include "app/CurveSession.h"
#include "app/TForm1Panels.h"
#include "app/TForm2.h"
#include "app/TForm3.h"
#include "app/TForm4.h"
#include "app/TForm5.h"
#include "app/TForm6.h"
#include "computation/RunningValuesCaption.h"
#include "curve/CurveKind.h"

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
    m_windows.graph->clearImage();
    resetRunningValues();
    m_windows.graph->showCounter();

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
    if (const Panel *panel = panelFor(session.kind())) {
        runFieldHandler(loopsField(*panel));
        if (parameters.KindChanged) {
            for (const PanelField *field : refreshOrder(*panel))
                runFieldHandler(*field);
        }
    }
    // Also when the selector names no kind and nothing was read.
    parameters.KindChanged = false;
}

void TForm1::resetRunningValues()
{
    parameters.Counter = 0.0;
    parameters.X = 0;
    parameters.Y = 0;
}

// A window that is already open does its work again, as the user asked for it again: an open
// picture window draws anew, an open export window saves again.
void TForm1::launch(Form &target, Form::WhenVisible whenVisible)
{
    RefreshParameters();
    if (passesLaunchCheck(selectorText().toStdString()))
        target.showForm(whenVisible);
    else
        session.dialogs.messageBox(QString::fromUtf8(NoKindMessage.data(), NoKindMessage.size()),
                                   MessageCaption);
}

// The picture windows start from a white image and running values of 0.
void TForm1::SpeedButton3Click()
{
    m_windows.picture->clearImage();
    resetRunningValues();
    m_windows.picture->showRunningValues(ComputingCaptionPrefix, "0");
    launch(*m_windows.picture);
}

void TForm1::SpeedButton7Click()
{
    m_windows.graph->clearImage();
    resetRunningValues();
    m_windows.graph->showCounter();
    launch(*m_windows.graph);
}

void TForm1::SpeedButton8Click()
{
    launch(*m_windows.audio);
}

void TForm1::Button1Click()
{
    launch(*m_windows.audioExport);
}

// The oscilloscope follows the fields by itself while it is open: a second press only brings
// it to the front.
void TForm1::SpeedButton10Click()
{
    launch(*m_windows.scope, Form::WhenVisible::OnlyRaise);
}

} // namespace oszibel
