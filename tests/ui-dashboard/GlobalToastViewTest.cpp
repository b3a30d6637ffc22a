#include "ui/dashboard/GlobalToastView.h"

#include "ui/widgets/ViewStyle.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

// A toast is one line high while its text fits the 216 points beside the icon on one line, and
// two lines high from the first character that does not fit.
TEST(GlobalToastViewTest, TheCardTakesASecondLineOnlyWhenTheTextOverflowsOne)
{
    const QFontMetricsF metrics(viewstyle::systemFont(14, QFont::Medium));
    QString fitting;
    while (metrics.horizontalAdvance(fitting + QLatin1Char('n')) <= GlobalToastView::messageWidth)
        fitting += QLatin1Char('n');
    const struct
    {
        QString message;
        int height;
    } cases[] = {
        {QStringLiteral("Copied"), 48},
        {fitting, 48},
        {fitting + QLatin1Char('n'), 73},
        {fitting.repeated(3), 73},
    };
    for (const auto &example : cases) {
        const GlobalToastView card(GlobalToastPresentation::plain(example.message, GlobalToastPresentation::Style::success));
        EXPECT_EQ(card.size(), QSize(280, example.height)) << example.message.size();
    }
}
