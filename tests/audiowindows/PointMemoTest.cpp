#include "app/PointMemo.h"

#include <QAbstractItemModel>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <stdexcept>

namespace oszibel {
namespace {

TEST(PointMemo, AppendedLinesBecomeRowsInOneBatchEvenWhenTheWorkFails)
{
    PointMemo memo(QStringLiteral(","), {"Bitte auf Kreiere klicken!"});
    QSignalSpy inserted(memo.model(), &QAbstractItemModel::rowsInserted);

    const int result = memo.appendLines([](PointLines &lines) {
        lines.append({-0.5, 1, 0, -1});
        lines.append({0.5, 1, 0, 1});
        return 7;
    });
    EXPECT_EQ(result, 7);
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 1);
    EXPECT_EQ(inserted[0][2].toInt(), 2);
    EXPECT_EQ(memo.lineText(1), "-0,5  von 1 x:0 y:-1");

    EXPECT_THROW(memo.appendLines([](PointLines &lines) -> int {
        lines.append({1.0, 1, 1, 2});
        throw std::runtime_error("stopped");
    }),
                 std::runtime_error);
    EXPECT_EQ(inserted.count(), 2);
    ASSERT_EQ(memo.lineCount(), 4);
    EXPECT_EQ(memo.lineText(3), "1  von 1 x:1 y:2");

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
