#include "core/UsageAnalyticsSSID.h"

#include "core/NotificationCenter.h"
#include "core/RodaLogger.h"

#include <QCoreApplication>

#include <mutex>
#include <shared_mutex>

namespace UsageAnalyticsSSID {

namespace {

std::shared_mutex valueMutex;
std::optional<QString> storedValue;

std::mutex observerMutex;
QObject *observerContext = nullptr;

void store(const std::optional<QString> &newValue)
{
    std::unique_lock lock(valueMutex);
    storedValue = newValue;
}

} // namespace

std::optional<QString> value()
{
    std::shared_lock lock(valueMutex);
    return storedValue;
}

void registerIfNeeded(const RodaLogger &logger)
{
    std::lock_guard lock(observerMutex);
    if (observerContext)
        return;
    // The context lives on the main thread, so notifications are handled there.
    observerContext = new QObject;
    if (QCoreApplication::instance())
        observerContext->moveToThread(QCoreApplication::instance()->thread());
    NotificationCenter::defaultCenter().observe(
        NotificationName::analyticsRegistrationSucceeded, observerContext, [logger](const QVariantMap &userInfo) {
            const QVariant id = userInfo.value(QStringLiteral("UserUniqueID"));
            if (id.typeId() != QMetaType::QString || id.toString().isEmpty())
                return;
            store(id.toString());
            logger.debug(QStringLiteral("Analytics user unique id updated: ") + id.toString());
        });
}

void updateValue(const std::optional<QString> &newValue, const RodaLogger &logger)
{
    if (newValue && !newValue->isEmpty()) {
        store(newValue);
        logger.debug(QStringLiteral("Analytics user unique id set: ") + *newValue);
    } else {
        store(std::nullopt);
        logger.debug(QStringLiteral("Analytics user unique id cleared"));
    }
}

void resetForTesting()
{
    {
        std::lock_guard lock(observerMutex);
        delete observerContext;
        observerContext = nullptr;
    }
    store(std::nullopt);
}

} // namespace UsageAnalyticsSSID
