// The field handler: every value field and check box of the three panels writes its row's
// parameter whenever it changes.

#include "app/TForm1.h"

#include "app/CurveSession.h"
#include "app/FieldKnobs.h"
#include "app/TForm1Panels.h"
#include "curve/Errors.h"
#include "curve/TextConversions.h"
#include "platform/qt/EventEdge.h"

#include <QCheckBox>
#include <QLineEdit>

namespace oszibel {

namespace {

// The row of a control, if it has one.
template<typename Member>
const PanelField *findField(Member member)
{
    for (const Panel &panel : Panels) {
        for (const PanelField &field : panel.fields) {
            const Member *control = std::get_if<Member>(&field.control);
            if (control != nullptr && *control == member)
                return &field;
        }
    }
    return nullptr;
}

} // namespace

void TForm1::connectFields()
{
    auto *knobs = new FieldKnobs(session.decimalSeparator, this);
    for (const Panel &panel : Panels) {
        for (const PanelField &field : panel.fields) {
            if (!hasHandler(field))
                continue;
            // Numbers turn like knobs; a colour's number is no quantity.
            if (std::holds_alternative<IntegerParameter>(field.parameter))
                knobs->add(this->*std::get<EditMember>(field.control), NumberForm::Integer);
            else if (std::holds_alternative<FloatParameter>(field.parameter))
                knobs->add(this->*std::get<EditMember>(field.control), NumberForm::Decimal);
            auto work = [this, &field] {
                runEvent(dialogs(), [&] { runFieldHandler(field); });
                publishLiveSet();
            };
            // Only the user's own changes arrive here (textEdited, clicked); our own code
            // changes fields through setFieldText and setCheckState, which call the handler
            // directly, so no exception ever has to pass through Qt.
            if (const auto *box = std::get_if<CheckBoxMember>(&field.control))
                connect(this->*(*box), &QCheckBox::clicked, this, work);
            else
                connect(this->*std::get<EditMember>(field.control), &QLineEdit::textEdited, this,
                        work);
        }
    }
}

void TForm1::runFieldHandler(QLineEdit *TForm1::*field)
{
    if (const PanelField *row = findField(field))
        runFieldHandler(*row);
}

void TForm1::runFieldHandler(QCheckBox *TForm1::*box)
{
    if (const PanelField *row = findField(box))
        runFieldHandler(*row);
}

void TForm1::runFieldHandler(const PanelField &field)
{
    if (!hasHandler(field))
        return;
    if (m_fieldHandlerObserver)
        m_fieldHandlerObserver(handlerName(field));
    if (std::holds_alternative<ColourParameter>(field.parameter)) {
        // Any text but black's asks for a colour. Writing the confirmed colour's text is a
        // change of the field, so this handler runs again for it, nested, before going on.
        const QLineEdit *edit = this->*std::get<EditMember>(field.control);
        if (edit->text()
            != QLatin1String(BlackColourText.data(),
                             static_cast<qsizetype>(BlackColourText.size()))) {
            if (const std::optional<Color> chosen = ColorDialog1.execute())
                setFieldText(field, QString::fromStdString(colorText(*chosen)));
        }
    }
    readField(field, parameters);
}

void TForm1::readField(const PanelField &field, CurveParameters &target) const
{
    if (const auto *flag = std::get_if<FlagParameter>(&field.parameter)) {
        target.*(*flag) = (this->*std::get<CheckBoxMember>(field.control))->isChecked();
        return;
    }
    const std::string text = (this->*std::get<EditMember>(field.control))->text().toStdString();
    if (const auto *integer = std::get_if<IntegerParameter>(&field.parameter))
        target.*(*integer) = textToInteger(text);
    else if (const auto *number = std::get_if<FloatParameter>(&field.parameter))
        target.*(*number) = textToFloat(text, session.decimalSeparator.toStdString());
    else if (const auto *colour = std::get_if<ColourParameter>(&field.parameter))
        target.*(*colour) = textToColor(text);
}

// What RefreshParameters would leave in the set now, worked out on a copy: no field's
// handler runs and no colour is asked for, so a colour field's text is taken as it stands.
std::optional<LiveSet> TForm1::liveSet() const
{
    const CurveKind kind = session.kind();
    const Panel *panel = panelFor(kind);
    if (panel == nullptr)
        return std::nullopt;
    CurveParameters p = parameters;
    try {
        readField(loopsField(*panel), p);
        if (parameters.KindChanged) {
            for (const PanelField *field : refreshOrder(*panel))
                readField(*field, p);
        }
    } catch (const ConversionError &) {
        return std::nullopt;
    }
    return LiveSet::of(kind, p);
}

void TForm1::publishLiveSet()
{
    session.live.publish(liveSet());
}

void TForm1::setFieldText(const PanelField &field, const QString &text)
{
    QLineEdit *edit = this->*std::get<EditMember>(field.control);
    if (edit->text() == text)
        return;
    edit->setText(text);
    runFieldHandler(field);
}

void TForm1::setCheckState(const PanelField &box, bool checked)
{
    QCheckBox *control = this->*std::get<CheckBoxMember>(box.control);
    if (control->isChecked() == checked)
        return;
    control->setChecked(checked);
    runFieldHandler(box);
}

void TForm1::setFieldHandlerObserver(std::function<void(std::string_view)> observer)
{
    m_fieldHandlerObserver = std::move(observer);
}

} // namespace oszibel
