#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

// The process's notification centre: named notifications with a user-info map, posted from any
// thread. An observer runs on the thread of its context object (queued when the poster is on
// another thread) and is dropped when the context is destroyed.
class NotificationCenter : public QObject
{
    Q_OBJECT

public:
    static NotificationCenter &defaultCenter();

    void post(const QString &name, const QVariantMap &userInfo = {});

    // Calls `handler` with the user info of every later notification named `name`.
    QMetaObject::Connection observe(const QString &name, const QObject *context,
                                    std::function<void(const QVariantMap &userInfo)> handler);

Q_SIGNALS:
    void posted(const QString &name, const QVariantMap &userInfo);

private:
    NotificationCenter() = default;
};

// The names of the application's own notifications.
namespace NotificationName {
inline const QString flowRetryFailedToast = QStringLiteral("RodaRetryFailedToast");
inline const QString flowRetrySuccessToast = QStringLiteral("RodaRetrySuccessToast");
inline const QString flowNewUserHomeGuideCompleted = QStringLiteral("RodaNewUserHomeGuideCompleted");
inline const QString vidaRuvAduviZazoroVirirav = QStringLiteral("VidaRuvAduviZazoroVirirav");
inline const QString flowConnectivityRestored = QStringLiteral("RodaConnectivityRestored");
inline const QString flowHotkeyEditingBlockedToast = QStringLiteral("RodaHotkeyEditingBlockedToast");
// Posted when the analytics reporter has registered this installation; the user info holds the
// registered id under "UserUniqueID".
inline const QString analyticsRegistrationSucceeded = QStringLiteral("UsageAnalyticsRegistrationSucceeded");
} // namespace NotificationName
