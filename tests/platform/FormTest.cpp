#include "platform/qt/Form.h"
#include "curve/Errors.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace oszibel {
namespace {

using testing::ScriptedDialogs;

// A window whose show handler counts its runs and notes whether the window was visible
// while it ran.
class CountingForm : public Form
{
public:
    using Form::Form;
    int shows = 0;
    bool visibleDuringShow = false;
    bool fail = false;
    // What each run of the after-appearing handler saw: shows so far, window visible.
    std::vector<std::pair<int, bool>> shown;
    bool failAfterAppearing = false;

protected:
    void FormShow() override
    {
        ++shows;
        visibleDuringShow = isVisible();
        if (fail)
            throw ConversionError("'q' is not a valid integer value");
    }
    void FormShown() override
    {
        shown.emplace_back(shows, isVisible());
        if (failAfterAppearing)
            throw ConversionError("'r' is not a valid integer value");
    }
};

class FormTest : public ::testing::Test
{
protected:
    ScriptedDialogs dialogs;
    CountingForm form {dialogs};
};

TEST_F(FormTest, ShowHandlerRunsOnlyFromHiddenToVisible)
{
    form.showForm();
    EXPECT_EQ(form.shows, 1);
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.visibleDuringShow) << "the handler runs before the window appears";

    form.showForm();
    EXPECT_EQ(form.shows, 1) << "showing a visible window only brings it to the front";

    // Closing a window only hides it; showing it again runs the handler again.
    EXPECT_TRUE(form.close());
    EXPECT_FALSE(form.isVisible());
    form.showForm();
    EXPECT_EQ(form.shows, 2);
}

TEST_F(FormTest, FailingShowHandlerIsReportedAndTheWindowAppearsAnyway)
{
    form.fail = true;
    form.showForm();
    EXPECT_TRUE(form.isVisible());
    ASSERT_EQ(dialogs.boxes().size(), 1U);
    EXPECT_EQ(dialogs.boxes()[0].text, QStringLiteral("'q' is not a valid integer value."));
}

// Work that the user should watch and be able to end runs once the window is up: after the
// show handler, also after one that failed, and only when the window was hidden.
TEST_F(FormTest, AfterAppearingHandlerRunsOnceTheWindowIsUp)
{
    form.fail = true;
    form.showForm();
    form.showForm();
    EXPECT_EQ(form.shown, (std::vector<std::pair<int, bool>> {{1, true}}));

    form.close();
    form.fail = false;
    form.failAfterAppearing = true;
    form.showForm();
    EXPECT_EQ(form.shown, (std::vector<std::pair<int, bool>> {{1, true}, {2, true}}));
    ASSERT_EQ(dialogs.boxes().size(), 2U);
    EXPECT_EQ(dialogs.boxes()[1].text, QStringLiteral("'r' is not a valid integer value."));
    EXPECT_TRUE(form.isVisible());
}

// Asked to work again, a window that is already on the screen runs both handlers again, as if
// it had been hidden, and stays where it is.
TEST_F(FormTest, AVisibleWindowAskedToWorkAgainRunsItsHandlersAgain)
{
    form.showForm();
    form.move(form.pos() + QPoint(40, 30));
    const QPoint moved = form.pos();
    form.showForm(Form::WhenVisible::WorkAgain);
    EXPECT_EQ(form.shows, 2);
    EXPECT_TRUE(form.visibleDuringShow);
    EXPECT_EQ(form.shown, (std::vector<std::pair<int, bool>> {{1, true}, {2, true}}));
    EXPECT_EQ(form.pos(), moved) << "not placed anew";
    form.showForm();
    EXPECT_EQ(form.shows, 2) << "only raised";
}

TEST_F(FormTest, WindowOpensCentredOnTheDesktop)
{
    form.resize(300, 200);
    form.showForm();
    const QPointF available
        = QRectF(QGuiApplication::primaryScreen()->availableGeometry()).center();
    const QPointF frame = QRectF(form.frameGeometry()).center();
    EXPECT_NEAR(frame.x(), available.x(), 1.0);
    EXPECT_NEAR(frame.y(), available.y(), 1.0);
}

} // namespace
} // namespace oszibel
