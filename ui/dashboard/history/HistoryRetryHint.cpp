#include "ui/dashboard/history/HistoryRetryHint.h"

#include "core/Localization.h"

#include <QStringList>

namespace historyretryhint {

namespace {

QString normalised(const QString &text)
{
    return text.trimmed().toLower();
}

} // namespace

bool isNetworkErrorText(const QString &text)
{
    const QString n = normalised(text);
    if (n.isEmpty())
        return false;
    const QStringList phrases = {
        localizedString(QStringLiteral("app_network_unavailable_click_retry")),
        localizedString(QStringLiteral("app_network_disconnected_reconnect")),
        QStringLiteral("网络不可用，点击可重试"),
        QStringLiteral("网络已断开，请重新连接"),
        QStringLiteral("network unavailable. tap to retry."),
        QStringLiteral("network disconnected. please reconnect."),
    };
    for (const QString &phrase : phrases) {
        if (n == normalised(phrase))
            return true;
    }
    static const QStringList keywords = {
        QStringLiteral("网络不可用"),
        QStringLiteral("网络超时"),
        QStringLiteral("网络已断开"),
        QStringLiteral("network unavailable"),
        QStringLiteral("network timeout"),
        QStringLiteral("network disconnected"),
        QStringLiteral("not connected to the internet"),
    };
    for (const QString &keyword : keywords) {
        if (n.contains(keyword))
            return true;
    }
    return false;
}

QString retryHintText(const QString &messageText)
{
    const QString text = messageText.trimmed();
    const bool network = !text.isEmpty() && isNetworkErrorText(text);
    return localizedString(network ? QStringLiteral("roda_dashboard_history_retry_network")
                                   : QStringLiteral("roda_dashboard_history_retry_default"));
}

} // namespace historyretryhint
