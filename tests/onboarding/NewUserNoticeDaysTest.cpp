#include "onboarding/NewUserNoticeDays.h"

#include <gtest/gtest.h>

TEST(NewUserNoticeDaysTest, OnlyAWholeNumberAboveZeroIsNamed)
{
    const struct
    {
        QString text;
        std::optional<QString> days;
    } cases[] = {
        {QStringLiteral("2"), QStringLiteral("2")},
        {QStringLiteral(" 12 "), QStringLiteral("12")},
        {QStringLiteral("0"), std::nullopt},
        {QStringLiteral("x"), std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral("-3"), std::nullopt},
        {QStringLiteral("+3"), std::nullopt},
        {QStringLiteral("1e3"), std::nullopt},
        {QStringLiteral("99999999999999999999"), std::nullopt},
    };
    for (const auto &example : cases) {
        SCOPED_TRACE(example.text.toStdString());
        EXPECT_EQ(newUserNoticeDays(example.text), example.days);
    }
}
