#include "onboarding/AnalyticsTracker.h"

#include <QDebug>

AnalyticsTracker::AnalyticsTracker(RodaLogger logger)
    : m_logger(std::move(logger))
{
}

void AnalyticsTracker::track(const QString &event, const QVariantMap &extra) const
{
    QString line = QStringLiteral("埋点事件: ") + event;
    if (!extra.isEmpty()) {
        QString description;
        QDebug(&description).nospace() << extra;
        line += QStringLiteral(", 参数: ") + description;
    }
    m_logger.info(line);
}
