#include "app/LaunchArguments.h"

#include "app/LaunchContextDetector.h"

LaunchArguments LaunchArguments::parse(const QStringList &arguments)
{
    LaunchArguments result;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == LaunchContextDetector::autoLaunchArgument)
            result.isAutoLaunch = true;
        else if (absoluteUrl(argument))
            result.urls.append(argument);
    }
    return result;
}

std::optional<QUrl> LaunchArguments::absoluteUrl(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    return url;
}

QList<QUrl> LaunchArguments::parsedUrls() const
{
    QList<QUrl> result;
    for (const QString &text : urls)
        result.append(*absoluteUrl(text));
    return result;
}
