#include "orv/OrvSessionConfiguration.h"

#include "OrvSessionDefaults.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSysInfo>

namespace {

// The user's languages, most preferred first, with falling quality values: "de-CH;q=1.0,
// de;q=0.9, en;q=0.8". The C locale counts as English.
QString acceptLanguage()
{
    QStringList languages = QLocale::system().uiLanguages();
    for (QString &language : languages) {
        if (language == QLatin1String("C"))
            language = QStringLiteral("en");
    }
    languages.removeDuplicates();
    QStringList weighted;
    for (qsizetype i = 0; i < languages.size() && i < 6; ++i)
        weighted.append(QStringLiteral("%1;q=%2").arg(languages.at(i), QString::number(1.0 - 0.1 * double(i), 'f', 1)));
    return weighted.join(QStringLiteral(", "));
}

// "Vendral/1.2 (Debian GNU/Linux 12 (bookworm); Qt 6.4.2) OrvNetwork".
QString userAgent()
{
    QString application = QCoreApplication::applicationName();
    if (application.isEmpty())
        application = QStringLiteral("Unknown");
    QString version = QCoreApplication::applicationVersion();
    if (version.isEmpty())
        version = QStringLiteral("Unknown");
    return QStringLiteral("%1/%2 (%3; Qt %4) OrvNetwork")
        .arg(application, version, QSysInfo::prettyProductName(), QString::fromLatin1(qVersion()));
}

} // namespace

OrvSessionConfiguration OrvSessionConfiguration::ephemeral()
{
    OrvSessionConfiguration configuration;
    configuration.httpAdditionalHeaders = defaultHTTPHeaders();
    return configuration;
}

OrvHTTPHeaders OrvSessionConfiguration::defaultHTTPHeaders()
{
    return {
        {QStringLiteral("Accept-Encoding"), QString::fromLatin1(orv::detail::defaultAcceptEncoding)},
        {QStringLiteral("Accept-Language"), acceptLanguage()},
        {QStringLiteral("User-Agent"), userAgent()},
    };
}
