#pragma once

#include <QMetaType>
#include <QString>

#include <optional>

// What the capsule shows while a meeting is transcribed.
struct MeetingOverlayState
{
    // In this order: the live phases come before `completed`, the two end phases after it, and
    // code compares phases by that order.
    enum class Phase {
        connecting,
        streaming,
        summarizing,
        completed,
        stopped,
        error
    };

    Phase phase = Phase::connecting;
    QString appName;
    QString windowTitle;
    QString primaryText;
    std::optional<QString> secondaryText; // shown instead of primaryText while streaming, when not blank
    std::optional<QString> detailText;    // the end reason, or that the meeting window is not in front
    std::optional<QString> summaryPreview;
    std::optional<QString> notesPreview;
    std::optional<QString> transcriptPath;
    std::optional<QString> summaryPath;
    std::optional<QString> notesPath;

    bool isLive() const { return phase < Phase::completed; }
    friend bool operator==(const MeetingOverlayState &, const MeetingOverlayState &) = default;
};
Q_DECLARE_METATYPE(std::optional<MeetingOverlayState>)
