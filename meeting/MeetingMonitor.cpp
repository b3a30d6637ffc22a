#include "meeting/MeetingMonitor.h"

MeetingMonitor::MeetingMonitor(SettingsStore &settingsStore, DictationContextCollector &contextCollector, RodaLogger logger)
    : m_logger(std::move(logger))
    , m_settingsStore(settingsStore)
    , m_contextCollector(contextCollector)
    , m_monitoredBundleIDs{QStringLiteral("com.feishu.FeishuMac"), QStringLiteral("com.tencent.meeting"),
                           QStringLiteral("com.tencent.WXWork")}
    , m_keywordList{QStringLiteral("会议"), QStringLiteral("Meeting"), QStringLiteral("Call"), QStringLiteral("会议室")}
{
}

void MeetingMonitor::stop()
{
    m_currentContext.reset();
}
