#pragma once

#include <QMetaType>
#include <QString>

// The state of the open update prompt, as the prompt card shows it.
struct VersionUpdateState
{
    enum class Kind {
        // The release is offered; nothing runs.
        Prompt,
        Downloading,
        // The download did not start, failed or was cancelled, or the install failed.
        Failed,
        // Downloaded and verified; the install starts shortly.
        Success,
        // Being unpacked and put in place.
        Installing,
        // In place; it runs once the program restarts, which the card offers.
        Installed,
    };

    Kind kind = Kind::Prompt;
    // Of Downloading and Installing: the fraction done.
    double progress = 0;
    // Of Failed, Success and Installed: a text for people.
    QString text;

    bool operator==(const VersionUpdateState &other) const = default;

    static VersionUpdateState prompt() { return {}; }
    static VersionUpdateState downloading(double progress) { return {Kind::Downloading, progress, {}}; }
    static VersionUpdateState failed(const QString &text) { return {Kind::Failed, 0, text}; }
    static VersionUpdateState success(const QString &text) { return {Kind::Success, 0, text}; }
    static VersionUpdateState installing(double progress) { return {Kind::Installing, progress, {}}; }
    static VersionUpdateState installed(const QString &text) { return {Kind::Installed, 0, text}; }

    // The card's main button title in the current language; empty for Success and Installing.
    QString primaryButtonTitle() const;
};

Q_DECLARE_METATYPE(VersionUpdateState)
