#pragma once

#include "curve/NumberStep.h"

#include <QObject>
#include <QString>

#include <map>

class QLineEdit;

namespace oszibel {

// Turns value fields into knobs: the Up and Down keys and the mouse wheel step the field's
// number in its last digit (Shift: ten of them; Ctrl: a tenth, where the field takes
// decimals). The stepped text is put in as if the user had typed it over the old one, so the
// field's handler runs and the change goes wherever typing goes; the user's Undo takes it
// back. A text that is no number of the field's kind stays as it is.
class FieldKnobs : public QObject
{
public:
    FieldKnobs(QString decimalSeparator, QObject *parent);

    void add(QLineEdit *field, NumberForm form);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void step(QLineEdit *field, int direction, Qt::KeyboardModifiers modifiers);

    const QString m_decimalSeparator;
    std::map<const QObject *, NumberForm> m_forms;
    // The wheel's turn not yet stepped: fine wheels and touchpads send parts of a notch.
    int m_wheelRest = 0;
};

} // namespace oszibel
