// The field handlers: every value field and check box of the three panels writes one
// parameter whenever it changes. One table row per handler; the members only name the row.

#include "TForm1.h"

#include "EventEdge.h"
#include "Program.h"
#include "TextConversions.h"

#include <QCheckBox>
#include <QLineEdit>

#include <algorithm>
#include <array>
#include <variant>

namespace oszibel {

namespace {

enum class Conversion { Integer, FloatingPoint, ColourField, CheckBox };

using IntegerParameter = std::int32_t CurveParameters::*;
using FloatParameter = double CurveParameters::*;
using ColorParameter = Color CurveParameters::*;
using FlagParameter = bool CurveParameters::*;

struct FieldHandler
{
    std::string_view handler;
    std::string_view control; // the control's object name
    Conversion conversion;
    std::variant<IntegerParameter, FloatParameter, ColorParameter, FlagParameter> parameter;
};

// The row builders take only the parameter type that suits their conversion.
constexpr FieldHandler integerField(std::string_view handler, std::string_view control,
                                    IntegerParameter parameter)
{
    return {handler, control, Conversion::Integer, parameter};
}

constexpr FieldHandler floatField(std::string_view handler, std::string_view control,
                                  FloatParameter parameter)
{
    return {handler, control, Conversion::FloatingPoint, parameter};
}

constexpr FieldHandler colourField(std::string_view handler, std::string_view control,
                                   ColorParameter parameter)
{
    return {handler, control, Conversion::ColourField, parameter};
}

constexpr FieldHandler checkBox(std::string_view handler, std::string_view control,
                                FlagParameter parameter)
{
    return {handler, control, Conversion::CheckBox, parameter};
}

using P = CurveParameters;

const std::array<FieldHandler, 37> FieldHandlers = {{
    // "Lissajou"
    integerField("Edit32Change", "Edit32", &P::Loops),
    floatField("Edit33Change", "Edit33", &P::Steps),
    integerField("Edit34Change", "Edit34", &P::Amplitude1),
    integerField("Edit35Change", "Edit35", &P::Amplitude2),
    floatField("Edit36Change", "Edit36", &P::Frequency1),
    floatField("Edit37Change", "Edit37", &P::Frequency2),
    floatField("Edit38Change", "Edit38", &P::Phase1),
    floatField("Edit39Change", "Edit39", &P::Phase2),
    floatField("Edit40Change", "Edit40", &P::Fade1),
    floatField("Edit41Change", "Edit41", &P::Fade2),
    integerField("Edit42Change", "Edit42", &P::PenWidth),
    colourField("Edit43Change", "Edit43", &P::PenColor),
    checkBox("CheckBox4Click", "CheckBox4", &P::Antialias),
    checkBox("CheckBox6Click", "CheckBox6", &P::FadeOn),
    // "Sinus"
    integerField("Edit2Change", "Edit2", &P::Loops),
    floatField("Edit8Change", "Edit8", &P::Steps),
    integerField("Edit9Change", "Edit9", &P::Amplitude1),
    floatField("Edit10Change", "Edit10", &P::Frequency1),
    floatField("Edit11Change", "Edit11", &P::Phase1),
    floatField("Edit12Change", "Edit12", &P::Fade1),
    integerField("Edit16Change", "Edit16", &P::PenWidth),
    colourField("Edit17Change", "Edit17", &P::PenColor),
    checkBox("CheckBox2Click", "CheckBox2", &P::Antialias),
    checkBox("CheckBox1Click", "CheckBox1", &P::FadeOn),
    // "modulierter Sinus"
    integerField("Edit45Change", "Edit45", &P::Loops),
    floatField("Edit59Change", "Edit59", &P::Steps),
    integerField("Edit60Change", "Edit60", &P::Amplitude1),
    integerField("Edit49Change", "Edit49", &P::Amplitude2),
    floatField("Edit62Change", "Edit62", &P::Frequency1),
    floatField("Edit63Change", "Edit63", &P::Frequency2),
    floatField("Edit64Change", "Edit64", &P::Phase1),
    floatField("Edit55Change", "Edit55", &P::Phase2),
    floatField("Edit66Change", "Edit66", &P::Fade1),
    integerField("Edit68Change", "Edit68", &P::PenWidth),
    colourField("Edit69Change", "Edit69", &P::PenColor),
    checkBox("CheckBox7Click", "CheckBox7", &P::Antialias),
    checkBox("CheckBox8Click", "CheckBox8", &P::FadeOn),
}};

const FieldHandler *findByHandler(std::string_view handler)
{
    const auto row = std::find_if(FieldHandlers.begin(), FieldHandlers.end(),
                                  [&](const FieldHandler &h) { return h.handler == handler; });
    return row == FieldHandlers.end() ? nullptr : &*row;
}

const FieldHandler *findByControl(std::string_view control)
{
    const auto row = std::find_if(FieldHandlers.begin(), FieldHandlers.end(),
                                  [&](const FieldHandler &h) { return h.control == control; });
    return row == FieldHandlers.end() ? nullptr : &*row;
}

QString qtName(std::string_view name)
{
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

} // namespace

void TForm1::connectFields()
{
    for (const FieldHandler &row : FieldHandlers) {
        const std::string_view handler = row.handler;
        auto work = [this, handler] {
            runFieldHandler(handler);
        };
        // Only the user's own changes arrive here (textEdited, clicked); our own code
        // changes fields through setFieldText and setCheckState, which call the handler
        // directly, so no exception ever has to pass through Qt.
        if (row.conversion == Conversion::CheckBox) {
            auto *box = findChild<QCheckBox *>(qtName(row.control));
            connect(box, &QCheckBox::clicked, this, [this, work] { runEvent(dialogs(), work); });
        } else {
            auto *field = findChild<QLineEdit *>(qtName(row.control));
            connect(field, &QLineEdit::textEdited, this,
                    [this, work] { runEvent(dialogs(), work); });
        }
    }
}

void TForm1::runFieldHandler(std::string_view handler)
{
    const FieldHandler *row = findByHandler(handler);
    Q_ASSERT(row != nullptr);
    if (m_fieldHandlerObserver)
        m_fieldHandlerObserver(handler);
    const QString control = qtName(row->control);
    CurveParameters &p = parameters;

    switch (row->conversion) {
    case Conversion::Integer:
        p.*std::get<IntegerParameter>(row->parameter)
            = textToInteger(findChild<QLineEdit *>(control)->text().toStdString());
        break;
    case Conversion::FloatingPoint:
        p.*std::get<FloatParameter>(row->parameter)
            = textToFloat(findChild<QLineEdit *>(control)->text().toStdString(),
                          program.decimalSeparator.toStdString());
        break;
    case Conversion::ColourField: {
        QLineEdit *field = findChild<QLineEdit *>(control);
        // Any text but "clBlack" asks for a colour. Writing the confirmed colour's text is a
        // change of the field, so this handler runs again for it, nested, before going on.
        if (field->text() != QLatin1String("clBlack")) {
            if (const std::optional<Color> chosen = ColorDialog1.execute())
                setFieldText(field, QString::fromStdString(colorText(*chosen)));
        }
        p.*std::get<ColorParameter>(row->parameter) = textToColor(field->text().toStdString());
        break;
    }
    case Conversion::CheckBox:
        p.*std::get<FlagParameter>(row->parameter) = findChild<QCheckBox *>(control)->isChecked();
        break;
    }
}

void TForm1::setFieldText(QLineEdit *field, const QString &text)
{
    if (field->text() == text)
        return;
    field->setText(text);
    runHandlerOf(field);
}

void TForm1::setCheckState(QCheckBox *box, bool checked)
{
    if (box->isChecked() == checked)
        return;
    box->setChecked(checked);
    runHandlerOf(box);
}

// Comment fields have no handler.
void TForm1::runHandlerOf(const QWidget *control)
{
    if (const FieldHandler *row = findByControl(control->objectName().toStdString()))
        runFieldHandler(row->handler);
}

void TForm1::setFieldHandlerObserver(std::function<void(std::string_view)> observer)
{
    m_fieldHandlerObserver = std::move(observer);
}

void TForm1::Edit32Change()
{
    runFieldHandler("Edit32Change");
}
void TForm1::Edit33Change()
{
    runFieldHandler("Edit33Change");
}
void TForm1::Edit34Change()
{
    runFieldHandler("Edit34Change");
}
void TForm1::Edit35Change()
{
    runFieldHandler("Edit35Change");
}
void TForm1::Edit36Change()
{
    runFieldHandler("Edit36Change");
}
void TForm1::Edit37Change()
{
    runFieldHandler("Edit37Change");
}
void TForm1::Edit38Change()
{
    runFieldHandler("Edit38Change");
}
void TForm1::Edit39Change()
{
    runFieldHandler("Edit39Change");
}
void TForm1::Edit40Change()
{
    runFieldHandler("Edit40Change");
}
void TForm1::Edit41Change()
{
    runFieldHandler("Edit41Change");
}
void TForm1::Edit42Change()
{
    runFieldHandler("Edit42Change");
}
void TForm1::Edit43Change()
{
    runFieldHandler("Edit43Change");
}
void TForm1::CheckBox4Click()
{
    runFieldHandler("CheckBox4Click");
}
void TForm1::CheckBox6Click()
{
    runFieldHandler("CheckBox6Click");
}
void TForm1::Edit2Change()
{
    runFieldHandler("Edit2Change");
}
void TForm1::Edit8Change()
{
    runFieldHandler("Edit8Change");
}
void TForm1::Edit9Change()
{
    runFieldHandler("Edit9Change");
}
void TForm1::Edit10Change()
{
    runFieldHandler("Edit10Change");
}
void TForm1::Edit11Change()
{
    runFieldHandler("Edit11Change");
}
void TForm1::Edit12Change()
{
    runFieldHandler("Edit12Change");
}
void TForm1::Edit16Change()
{
    runFieldHandler("Edit16Change");
}
void TForm1::Edit17Change()
{
    runFieldHandler("Edit17Change");
}
void TForm1::CheckBox2Click()
{
    runFieldHandler("CheckBox2Click");
}
void TForm1::CheckBox1Click()
{
    runFieldHandler("CheckBox1Click");
}
void TForm1::Edit45Change()
{
    runFieldHandler("Edit45Change");
}
void TForm1::Edit59Change()
{
    runFieldHandler("Edit59Change");
}
void TForm1::Edit60Change()
{
    runFieldHandler("Edit60Change");
}
void TForm1::Edit49Change()
{
    runFieldHandler("Edit49Change");
}
void TForm1::Edit62Change()
{
    runFieldHandler("Edit62Change");
}
void TForm1::Edit63Change()
{
    runFieldHandler("Edit63Change");
}
void TForm1::Edit64Change()
{
    runFieldHandler("Edit64Change");
}
void TForm1::Edit55Change()
{
    runFieldHandler("Edit55Change");
}
void TForm1::Edit66Change()
{
    runFieldHandler("Edit66Change");
}
void TForm1::Edit68Change()
{
    runFieldHandler("Edit68Change");
}
void TForm1::Edit69Change()
{
    runFieldHandler("Edit69Change");
}
void TForm1::CheckBox7Click()
{
    runFieldHandler("CheckBox7Click");
}
void TForm1::CheckBox8Click()
{
    runFieldHandler("CheckBox8Click");
}

} // namespace oszibel
