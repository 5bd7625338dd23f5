#include "app/PointMemo.h"
#include "audio/AudioGeneration.h"
#include "curve/Errors.h"
#include "tests/support/PanelStartValues.h"

#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>

namespace oszibel {
namespace {

using testing::panelStartValues;

TEST(PointMemo, AppendedLinesBecomeRowsInOneBatchEvenWhenTheWorkFails)
{
    PointMemo memo(QStringLiteral(","), {"Bitte auf Kreiere klicken!"});
    QSignalSpy inserted(&memo, &PointMemo::linesShown);

    // Loops 2, Steps 0.5: four points, t = -0.5 to 1.
    CurveParameters p = panelStartValues();
    p.Loops = 2;
    p.Steps = 0.5;
    const std::size_t size = memo.appendLines(
        [&](PointLines &lines) { return generateAudio(CurveKind::Sinus, p, lines).size(); });
    EXPECT_EQ(size, 46u + 4 * 4);
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted[0][0].toInt(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 4);
    EXPECT_EQ(memo.lineText(1), "-0,5  von 1 x:0 y:-1");
    EXPECT_EQ(memo.lineText(4), "1  von 1 x:1 y:2");

    // The fade divides by the counter at t = 0: one point, then the error.
    p = panelStartValues();
    p.Loops = 4;
    p.FadeOn = true;
    EXPECT_THROW(memo.appendLines([&](PointLines &lines) {
        return generateAudio(CurveKind::Sinus, p, lines).size();
    }),
                 FloatError);
    EXPECT_EQ(inserted.count(), 2);
    ASSERT_EQ(memo.lineCount(), 6);
    EXPECT_TRUE(memo.lineText(5).startsWith("-1  von 2 x:-1 y:")) << memo.lineText(5).toStdString();

    memo.appendLines([](PointLines &) { return 0; });
    EXPECT_EQ(inserted.count(), 2) << "nothing new, no rows announced";
}

TEST(PointMemo, RowsBeyondTheLinesAreEmpty)
{
    PointMemo memo(QStringLiteral("."), {"Zum loeschen bitte klicken."});
    EXPECT_EQ(memo.lineCount(), 1);
    EXPECT_TRUE(memo.lineText(1).isNull());
    EXPECT_TRUE(memo.lineText(-1).isNull());
}

// Each line is painted in its own band, from the top of the viewport down, the first one in
// view being the scroll bar's value; nothing is painted below the last line. At the end of a
// batch the last line is in view.
TEST(PointMemo, LinesArePaintedWhereTheScrollBarPutsThem)
{
    PointMemo memo(QStringLiteral(","), {"Bitte auf Kreiere klicken!"});
    memo.resize(305, 289);
    memo.show();
    const auto bandHasInk = [&](const QImage &image, const QRect &band) {
        for (int y = std::max(0, band.top()); y <= std::min(image.height() - 1, band.bottom()); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != image.pixel(image.width() - 1, image.height() - 1))
                    return true;
        return false;
    };
    QImage view = memo.viewport()->grab().toImage();
    EXPECT_TRUE(bandHasInk(view, memo.lineRect(0)));
    EXPECT_FALSE(bandHasInk(view, memo.lineRect(1).united(memo.lineRect(3))));
    EXPECT_EQ(memo.verticalScrollBar()->maximum(), 0);

    CurveParameters p = panelStartValues();
    p.Loops = 200;
    memo.appendLines([&](PointLines &lines) { return generateAudio(CurveKind::Sinus, p, lines); });
    const int inView = memo.viewport()->height() / memo.lineRect(0).height();
    ASSERT_GT(inView, 5);
    EXPECT_EQ(memo.verticalScrollBar()->maximum(), 201 - inView);
    EXPECT_EQ(memo.verticalScrollBar()->value(), memo.verticalScrollBar()->maximum());
    EXPECT_TRUE(memo.viewport()->rect().contains(memo.lineRect(200)));
    EXPECT_EQ(memo.lineRect(200).bottom(), inView * memo.lineRect(0).height() - 1);

    memo.verticalScrollBar()->setValue(10);
    EXPECT_EQ(memo.lineRect(10).top(), 0);
    EXPECT_LT(memo.lineRect(9).bottom(), 0);
    view = memo.viewport()->grab().toImage();
    for (int row = 10; row < 10 + inView; ++row)
        EXPECT_TRUE(bandHasInk(view, memo.lineRect(row))) << row;
}

// Made smaller, a memo that shows its last line keeps it in view; one scrolled up stays there.
TEST(PointMemo, TheLastLineStaysInViewWhenTheMemoShrinks)
{
    PointMemo memo(QStringLiteral(","), {});
    memo.resize(305, 289);
    memo.show();
    CurveParameters p = panelStartValues();
    p.Loops = 200;
    memo.appendLines([&](PointLines &lines) { return generateAudio(CurveKind::Sinus, p, lines); });
    ASSERT_TRUE(memo.viewport()->rect().contains(memo.lineRect(199)));

    memo.resize(305, 240);
    EXPECT_TRUE(memo.viewport()->rect().contains(memo.lineRect(199)));
    EXPECT_EQ(memo.verticalScrollBar()->value(), memo.verticalScrollBar()->maximum());

    memo.verticalScrollBar()->setValue(10);
    memo.resize(305, 200);
    EXPECT_EQ(memo.verticalScrollBar()->value(), 10);
}

} // namespace
} // namespace oszibel
