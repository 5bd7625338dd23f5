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

// Where a window goes in the area a screen has for windows: centred, and never with its frame's
// top left corner, where the title bar is, above or left of the area.
TEST(FormPlacement, CentredWithTheTitleBarInside)
{
    const struct
    {
        const char *name;
        QRect available;
        QMargins frame;
        QSize client;
        QRect expected; // the frame's rectangle
    } cases[] = {
        {"fits", {0, 0, 1600, 1000}, {4, 24, 4, 4}, {337, 377}, {627, 297, 345, 405}},
        {"too tall", {0, 0, 1366, 768}, {1, 22, 1, 1}, {1009, 753}, {177, 0, 1011, 776}},
        {"second screen", {1600, 0, 1280, 720}, {}, {305, 289}, {2087, 215, 305, 289}},
        {"too large both ways",
         {100, 50, 640, 360},
         {2, 2, 2, 2},
         {1009, 753},
         {100, 50, 1013, 757}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Form::placement(c.available, c.frame, c.client), c.expected);
    }
}

} // namespace
} // namespace oszibel
