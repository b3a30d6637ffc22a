#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// What the command line of `vendral` asks for: whether the session's autostart launched it
// ("--auto-launch", the flag the launch-context detection reads too) and the URLs it was given
// to open (the desktop entry passes a sign-in redirect as an argument). Anything else on the
// command line is left alone.
struct LaunchArguments
{
    bool isAutoLaunch = false;
    // The URL arguments in their order, as given.
    QStringList urls;

    // `arguments` is the whole command line, the program path first.
    static LaunchArguments parse(const QStringList &arguments);
    // The text as an absolute URL (a scheme and nothing a strict reading refuses: no spaces, no
    // line breaks); absent for anything else.
    static std::optional<QUrl> absoluteUrl(const QString &text);

    QList<QUrl> parsedUrls() const;
};
