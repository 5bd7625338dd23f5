#include "app/FieldKnobs.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

#include <utility>

namespace oszibel {

namespace {

// One notch of a common mouse wheel, in eighths of a degree.
constexpr int Notch = 120;

StepSize stepSize(Qt::KeyboardModifiers modifiers)
{
    if (modifiers.testFlag(Qt::ShiftModifier))
        return StepSize::Ten;
    if (modifiers.testFlag(Qt::ControlModifier))
        return StepSize::Tenth;
    return StepSize::Unit;
}

} // namespace

FieldKnobs::FieldKnobs(QString decimalSeparator, QObject *parent)
    : QObject(parent)
    , m_decimalSeparator(std::move(decimalSeparator))
{ }

void FieldKnobs::add(QLineEdit *field, NumberForm form)
{
    m_forms[field] = form;
    // A turn of the wheel over a field also puts the keyboard there, as in a spin box.
    field->setFocusPolicy(Qt::WheelFocus);
    field->installEventFilter(this);
}

bool FieldKnobs::eventFilter(QObject *watched, QEvent *event)
{
    auto *field = qobject_cast<QLineEdit *>(watched);
    if (field == nullptr || !m_forms.contains(field))
        return false;
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down)
            return false;
        step(field, key->key() == Qt::Key_Up ? 1 : -1, key->modifiers());
        return true;
    }
    if (event->type() == QEvent::Wheel) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        // Some systems turn Shift with the wheel into a sideways turn.
        const QPoint turn = wheel->angleDelta();
        m_wheelRest += turn.y() != 0 ? turn.y() : turn.x();
        while (m_wheelRest >= Notch || m_wheelRest <= -Notch) {
            const int direction = m_wheelRest > 0 ? 1 : -1;
            m_wheelRest -= direction * Notch;
            step(field, direction, wheel->modifiers());
        }
        return true;
    }
    return false;
}

void FieldKnobs::step(QLineEdit *field, int direction, Qt::KeyboardModifiers modifiers)
{
    if (field->isReadOnly() || !field->isEnabled())
        return;
    const std::optional<std::string> stepped
        = steppedNumberText(field->text().toStdString(), m_forms.at(field),
                            m_decimalSeparator.toStdString(), direction, stepSize(modifiers));
    if (!stepped)
        return;
    // Typed over the old text: the field reports it as the user's own edit.
    const int fromEnd = static_cast<int>(field->text().size()) - field->cursorPosition();
    field->selectAll();
    field->insert(QString::fromStdString(*stepped));
    field->setCursorPosition(std::max(0, static_cast<int>(field->text().size()) - fromEnd));
}

} // namespace oszibel
