#pragma once

#include <QDateTime>
#include <QString>

// A meeting the monitor noticed: the application, its window's title at that moment and when.
// Two contexts are equal only when all four fields are, the detection time included.
struct MeetingContext
{
    QString bundleIdentifier;
    QString appName;
    QString windowTitle;
    QDateTime detectedAt;

    friend bool operator==(const MeetingContext &, const MeetingContext &) = default;
};
