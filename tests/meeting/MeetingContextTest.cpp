#include "meeting/MeetingContext.h"

#include <gtest/gtest.h>

#include <functional>

// Contexts are equal over all four fields: the same window detected at another moment is another
// meeting.
TEST(MeetingContextTest, EqualOnlyWhenEveryFieldIs)
{
    const MeetingContext base{QStringLiteral("com.example.meet"), QStringLiteral("Meet"), QStringLiteral("Weekly Meeting"),
                              QDateTime(QDate(2026, 12, 15), QTime(10, 0), Qt::UTC)};
    EXPECT_TRUE(base == MeetingContext(base));

    struct Case
    {
        const char *name;
        std::function<void(MeetingContext &)> change;
    };
    const Case cases[] = {
        {"bundle identifier", [](MeetingContext &c) { c.bundleIdentifier = QStringLiteral("com.example.other"); }},
        {"application name", [](MeetingContext &c) { c.appName = QStringLiteral("Other"); }},
        {"window title", [](MeetingContext &c) { c.windowTitle = QStringLiteral("Standup Call"); }},
        {"detection time", [](MeetingContext &c) { c.detectedAt = c.detectedAt.addMSecs(1); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MeetingContext other = base;
        c.change(other);
        EXPECT_FALSE(base == other);
    }
}
