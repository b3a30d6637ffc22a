#include "ui/widgets/ViewStyle.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <limits>

TEST(ViewStyleTest, MeasuredLengthsBecomeWidgetSizesWithinWhatAWidgetCanBe)
{
    const qreal infinity = std::numeric_limits<qreal>::infinity();
    const QList<std::pair<qreal, int>> cases = {
        {0, 0},
        {2, 2},
        {2.1, 3},
        {-3, 0},
        {std::numeric_limits<qreal>::quiet_NaN(), 0},
        {-infinity, 0},
        {1e12, QWIDGETSIZE_MAX},
        {infinity, QWIDGETSIZE_MAX},
    };
    for (const auto &[length, size] : cases) {
        SCOPED_TRACE(length);
        EXPECT_EQ(viewstyle::widgetLength(length), size);
    }
}
