/*
 * Constructing pushes a wait cursor onto Qt's override stack and destroying pops it, so guards can
 * nest.
 */
#include "platform/qt/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace oszibel {

BusyCursor::BusyCursor()
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyCursor::~BusyCursor()
{
    QGuiApplication::restoreOverrideCursor();
}

} // namespace oszibel
