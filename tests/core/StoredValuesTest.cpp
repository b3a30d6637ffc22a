#include "core/StoredValues.h"

#include <gtest/gtest.h>

#include <limits>

TEST(StoredValuesDates, ANumberBecomesADateOnlyWithinTheRangeOfDates)
{
    constexpr double limit = 8.64e15;
    const struct
    {
        double milliseconds;
        std::optional<qint64> expected;
    } cases[] = {
        {0, 0},
        {1'700'000'000'123.4, 1'700'000'000'123},
        {-1'500.6, -1'501},
        {limit, qint64(limit)},
        {-limit, -qint64(limit)},
        {limit + 1, std::nullopt},
        {9.3e18, std::nullopt}, // beyond qint64: the conversion itself would overflow
        {-1e300, std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.milliseconds);
        const std::optional<QDateTime> date = StoredValues::dateFromMilliseconds(c.milliseconds);
        ASSERT_EQ(date.has_value(), c.expected.has_value());
        if (date) {
            EXPECT_EQ(date->toMSecsSinceEpoch(), *c.expected);
            EXPECT_EQ(date->timeSpec(), Qt::UTC);
        }
    }
    const QDateTime reference = QDateTime::fromSecsSinceEpoch(978'307'200, Qt::UTC);
    EXPECT_EQ(StoredValues::dateFromSeconds(1.5, reference), reference.addMSecs(1'500));
    EXPECT_EQ(StoredValues::dateFromSeconds(9.3e15, reference), std::nullopt);
}
