#include "core/ClientHeaders.h"

#include "core/BundleInfo.h"
#include "core/UsageAnalyticsSSID.h"

#include <QNetworkRequest>

void applyClientHeaders(QNetworkRequest &request)
{
    // The service tells its clients apart by this platform value; it knows no other.
    request.setRawHeader(QByteArrayLiteral("X-TM"), QByteArrayLiteral("mac"));
    request.setRawHeader(QByteArrayLiteral("X-Version"), appVersion().toUtf8());
    if (const std::optional<QString> id = UsageAnalyticsSSID::value(); id && !id->isEmpty())
        request.setRawHeader(QByteArrayLiteral("X-Agent-Vovozizazad"), id->toUtf8());
    request.setRawHeader(QByteArrayLiteral("Accept-Language"), QByteArrayLiteral("zh-CN"));
}
