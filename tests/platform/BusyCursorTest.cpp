/*
 * Checks that Qt's application-wide override cursor is the wait cursor for just the lifetime of a
 * BusyCursor object, whether its scope ends normally or by an exception.
 */
#include "platform/qt/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <stdexcept>

namespace oszibel {
namespace {

TEST(BusyCursor, WaitCursorWhileAliveAlsoWhenTheWorkFails)
{
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        BusyCursor busy;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // Unwinding destroys busy before the catch block is entered.
    try {
        BusyCursor busy;
        throw std::runtime_error("fails");
    } catch (const std::runtime_error &) { }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
} // namespace oszibel
