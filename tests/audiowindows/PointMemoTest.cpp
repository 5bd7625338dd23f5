#include "app/PointMemo.h"
#include "audio/AudioGeneration.h"
#include "curve/Errors.h"
#include "tests/support/PanelStartValues.h"

#include <QAbstractItemModel>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace oszibel {
namespace {

using testing::panelStartValues;

TEST(PointMemo, AppendedLinesBecomeRowsInOneBatchEvenWhenTheWorkFails)
{
    PointMemo memo(QStringLiteral(","), {"Bitte auf Kreiere klicken!"});
    QSignalSpy inserted(memo.model(), &QAbstractItemModel::rowsInserted);

    // Loops 2, Steps 0.5: four points, t = -0.5 to 1.
    CurveParameters p = panelStartValues();
    p.Loops = 2;
    p.Steps = 0.5;
    const std::size_t size = memo.appendLines(
        [&](PointLines &lines) { return generateAudio(CurveKind::Sinus, p, lines).size(); });
    EXPECT_EQ(size, 46u + 4 * 4);
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 1);
    EXPECT_EQ(inserted[0][2].toInt(), 4);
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
    PointMemo memo(QStringLiteral("."), {});
    EXPECT_EQ(memo.lineCount(), 0);
    EXPECT_FALSE(memo.model()->data(memo.model()->index(0, 0)).isValid());
}

} // namespace
} // namespace oszibel
