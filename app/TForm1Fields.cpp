// The field handler: every value field and check box of the three panels writes its row's
// parameter whenever it changes.

#include "app/TForm1.h"

#include "app/CurveSession.h"
#include "app/TForm1Panels.h"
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
    for (const Panel &panel : Panels) {
        for (const PanelField &field : panel.fields) {
            if (!hasHandler(field))
                continue;
            auto work = [this, &field] {
                runEvent(dialogs(), [&] { runFieldHandler(field); });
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
    CurveParameters &p = parameters;

    if (const auto *flag = std::get_if<FlagParameter>(&field.parameter)) {
        p.*(*flag) = (this->*std::get<CheckBoxMember>(field.control))->isChecked();
        return;
    }
    QLineEdit *edit = this->*std::get<EditMember>(field.control);
    if (const auto *integer = std::get_if<IntegerParameter>(&field.parameter)) {
        p.*(*integer) = textToInteger(edit->text().toStdString());
    } else if (const auto *number = std::get_if<FloatParameter>(&field.parameter)) {
        p.*(*number)
            = textToFloat(edit->text().toStdString(), session.decimalSeparator.toStdString());
    } else if (const auto *colour = std::get_if<ColourParameter>(&field.parameter)) {
        // Any text but black's asks for a colour. Writing the confirmed colour's text is a
        // change of the field, so this handler runs again for it, nested, before going on.
        if (edit->text()
            != QLatin1String(BlackColourText.data(),
                             static_cast<qsizetype>(BlackColourText.size()))) {
            if (const std::optional<Color> chosen = ColorDialog1.execute())
                setFieldText(field, QString::fromStdString(colorText(*chosen)));
        }
        p.*(*colour) = textToColor(edit->text().toStdString());
    }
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
