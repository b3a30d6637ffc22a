#include "core/NotificationCenter.h"

NotificationCenter &NotificationCenter::defaultCenter()
{
    // Made on first use and kept to the end of the process; it belongs to the thread that first
    // asks, which is the main thread in the program.
    static NotificationCenter *center = new NotificationCenter;
    return *center;
}

void NotificationCenter::post(const QString &name, const QVariantMap &userInfo)
{
    Q_EMIT posted(name, userInfo);
}

QMetaObject::Connection NotificationCenter::observe(const QString &name, const QObject *context,
                                                    std::function<void(const QVariantMap &)> handler)
{
    return connect(this, &NotificationCenter::posted, context,
                   [name, handler = std::move(handler)](const QString &postedName, const QVariantMap &userInfo) {
                       if (postedName == name)
                           handler(userInfo);
                   });
}

#include "moc_NotificationCenter.cpp"
