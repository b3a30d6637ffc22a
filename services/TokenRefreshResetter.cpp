#include "services/TokenRefreshResetter.h"

#include "core/NotificationCenter.h"

#include <QTimer>

TokenRefreshResetter::TokenRefreshResetter(QObject *parent)
    : QObject(parent)
{
    NotificationCenter::defaultCenter().observe(NotificationName::flowConnectivityRestored, this,
                                                [this](const QVariantMap &) { requestReset(); });
}

void TokenRefreshResetter::requestReset()
{
    if (m_running > 0)
        m_resetPending = true;
    else
        resetNow();
}

OrvTokenRefreshManager::RefreshHandler TokenRefreshResetter::tracked(OrvTokenRefreshManager::RefreshHandler handler)
{
    return [self = QPointer<TokenRefreshResetter>(this), handler = std::move(handler)] { return run(self, handler); };
}

QCoro::Task<void> TokenRefreshResetter::run(QPointer<TokenRefreshResetter> self, OrvTokenRefreshManager::RefreshHandler handler)
{
    if (self)
        ++self->m_running;
    std::exception_ptr failure;
    try {
        co_await handler();
    } catch (...) {
        failure = std::current_exception();
    }
    if (self)
        self->refreshEnded();
    if (failure)
        std::rethrow_exception(failure);
}

void TokenRefreshResetter::refreshEnded()
{
    --m_running;
    if (m_running > 0 || !m_resetPending)
        return;
    m_resetPending = false;
    // From the event loop: by then the manager has counted this refresh and released its waiters.
    QTimer::singleShot(0, this, &TokenRefreshResetter::resetNow);
}

void TokenRefreshResetter::resetNow()
{
    OrvTokenRefreshManager::shared().reset();
}

#include "moc_TokenRefreshResetter.cpp"
