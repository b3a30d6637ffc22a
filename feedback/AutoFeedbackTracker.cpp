#include "feedback/AutoFeedbackTracker.h"

#include "async/Error.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace {

double secondsBetween(const QDateTime &from, const QDateTime &to)
{
    return double(from.msecsTo(to)) / 1000.0;
}

QCoro::Task<void> runHandler(AutoFeedbackTracker::FeedbackHandler handler, RodaLogger logger)
{
    try {
        co_await handler();
    } catch (...) {
        logger.error(QStringLiteral("Auto feedback handler failed: ") + async::describeError(std::current_exception()));
    }
}

} // namespace

AutoFeedbackTracker::AutoFeedbackTracker(RodaLogger logger, Configuration configuration, Clock clock)
    : m_logger(std::move(logger))
    , m_configuration(configuration)
    , m_clock(std::move(clock))
{
}

void AutoFeedbackTracker::setFeedbackHandler(FeedbackHandler handler)
{
    FeedbackHandler previous;
    std::lock_guard lock(m_lock);
    previous = std::exchange(m_feedbackHandler, std::move(handler));
}

void AutoFeedbackTracker::recordFailure(const QString &source)
{
    const QDateTime now = m_clock();
    qsizetype recentCount = 0;
    bool shouldTrigger = false;
    FeedbackHandler handler;
    {
        std::lock_guard lock(m_lock);
        m_failureTimestamps.append(now);
        m_failureTimestamps.removeIf(
            [&](const QDateTime &stamp) { return secondsBetween(stamp, now) > m_configuration.failureWindow; });
        recentCount = m_failureTimestamps.size();
        handler = m_feedbackHandler;
        shouldTrigger = recentCount >= m_configuration.failureThreshold
            && (!m_lastAutoFeedbackAt || secondsBetween(*m_lastAutoFeedbackAt, now) >= m_configuration.feedbackCooldown);
        if (shouldTrigger) {
            m_lastAutoFeedbackAt = now;
            m_failureTimestamps.clear();
        }
    }
    m_logger.info(
        QStringLiteral("WS failure recorded source=%1 recentCount=%2 shouldTrigger=%3")
            .arg(source, QString::number(recentCount), shouldTrigger ? QStringLiteral("true") : QStringLiteral("false")));
    if (!shouldTrigger || !handler)
        return;
    // Tasks live on the main thread's event loop, wherever the failure was reported from.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [handler = std::move(handler), logger = m_logger] { runHandler(handler, logger); },
        Qt::QueuedConnection);
}
