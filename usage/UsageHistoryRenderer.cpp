#include "usage/UsageHistoryRenderer.h"

#include "usage/UsageHistoryRules.h"
#include "usage/UsageTimeTexts.h"

#include "core/Localization.h"
#include "core/LocalizationManager.h"

#include <QHashFunctions>
#include <QStringList>

#include <utility>

using Kind = UsageHistoryEntry::Kind;

namespace {

struct LocalRowStyle
{
    QString icon;
    // Localised format with the app name, or empty: the row takes the app name itself.
    QString formatKey;
    // Localised title without an app name, or empty: the entry's own title.
    QString fallbackKey;
};

LocalRowStyle localRowStyle(Kind kind)
{
    switch (kind) {
    case Kind::dictation:
        return {QStringLiteral("waveform.circle.fill"), QString(), QStringLiteral("usage_dashboard_voice_input")};
    case Kind::dictationFailure:
        return {QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("usage_dashboard_voice_failed_format"),
                QStringLiteral("usage_dashboard_voice_input_failed")};
    case Kind::meeting:
        return {QStringLiteral("person.2.fill"), QString(), QString()};
    case Kind::polishingFailure:
        return {QStringLiteral("sparkles.triangle.fill"), QStringLiteral("usage_dashboard_polishing_failed_format"),
                QStringLiteral("usage_dashboard_cloud_polishing_failed")};
    case Kind::injectionFailure:
        return {QStringLiteral("keyboard.badge.exclamationmark.fill"), QStringLiteral("usage_dashboard_injection_failed_format"),
                QStringLiteral("usage_dashboard_text_injection_failed")};
    case Kind::voiceAgentFailure:
        return {QStringLiteral("person.crop.circle.badge.exclamationmark.fill"),
                QStringLiteral("usage_dashboard_agent_failed_format"), QStringLiteral("usage_dashboard_voice_agent_failed")};
    case Kind::meetingFailure:
        return {QStringLiteral("person.2.wave.2.triangle.fill"), QStringLiteral("usage_dashboard_meeting_failed_format"),
                QStringLiteral("usage_dashboard_meeting_feature_failed")};
    }
    return {};
}

QString localTitle(const UsageHistoryEntry &entry, const LocalRowStyle &style)
{
    if (style.fallbackKey.isEmpty())
        return entry.title;
    if (!entry.context.appName)
        return localizedString(style.fallbackKey);
    if (style.formatKey.isEmpty())
        return *entry.context.appName;
    return localizedFormat(style.formatKey, {*entry.context.appName});
}

QString remoteTitle(const UsageHistoryEntry &entry)
{
    const QString title = entry.extraValue(QStringLiteral("remoteTitle"));
    if (!title.isEmpty())
        return title;
    const QString device = entry.extraValue(QStringLiteral("deviceLabel"));
    if (!device.isEmpty())
        return localizedFormat(QStringLiteral("usage_dashboard_remote_transcription_with_device_format"), {device});
    return localizedString(entry.kind == Kind::dictationFailure ? QStringLiteral("usage_dashboard_remote_transcription_failed")
                                                                : QStringLiteral("usage_dashboard_remote_transcription"));
}

bool isRemote(const UsageHistoryEntry &entry)
{
    return entry.extraValue(QStringLiteral("remoteHistory")) == QLatin1String("true");
}

void appendLocalMeta(const UsageHistoryEntry &entry, QStringList &parts)
{
    const bool appKind = entry.kind != Kind::meeting && entry.kind != Kind::meetingFailure;
    if (appKind && entry.context.appName && !entry.context.appName->isEmpty())
        parts.append(*entry.context.appName);
    if (!appKind && entry.context.windowTitle && !entry.context.windowTitle->isEmpty())
        parts.append(*entry.context.windowTitle);
}

void appendRemoteMeta(const UsageHistoryEntry &entry, QStringList &parts)
{
    const QString device = entry.extraValue(QStringLiteral("deviceLabel"));
    if (!device.isEmpty())
        parts.append(device);
    const QString status = entry.extraValue(QStringLiteral("status"));
    if (!status.isEmpty()) {
        const QString text = UsageHistoryRules::statusText(status);
        const bool shown = entry.kind == Kind::dictationFailure
            || (!text.isEmpty() && text != localizedString(QStringLiteral("usage_status_completed")));
        if (shown)
            parts.append(text);
    }
    const QString stage = entry.extraValue(QStringLiteral("stage"));
    if (!stage.isEmpty())
        parts.append(stage);
}

std::optional<QString> typeMeta(const QString &type)
{
    if (type == QLatin1String("polishing"))
        return localizedString(QStringLiteral("roda_dashboard_polishing"));
    if (type == QLatin1String("injection"))
        return localizedString(QStringLiteral("usage_history_meta_injection"));
    if (type == QLatin1String("voiceAgent"))
        return QStringLiteral("Agent");
    if (type == QLatin1String("meeting"))
        return localizedString(QStringLiteral("usage_history_meta_meeting"));
    return std::nullopt;
}

} // namespace

UsageHistoryRenderer::UsageHistoryRenderer(RodaLogger logger)
    : m_logger(std::move(logger))
{
}

QList<UsageHistoryPresentation> UsageHistoryRenderer::renderHistory(const QList<UsageHistoryEntry> &entries, const QDateTime &now)
{
    const AppLanguage language = LocalizationManager::shared().language();
    QHash<QUuid, CacheEntry> cache;
    QHash<QUuid, qsizetype> index;
    QList<UsageHistoryPresentation> rows;
    rows.reserve(entries.size());
    for (qsizetype position = 0; position < entries.size(); ++position) {
        const UsageHistoryEntry &entry = entries.at(position);
        index.insert(entry.id, position);
        const size_t fingerprint = historyFingerprint(entry);
        const auto previous = m_cache.constFind(entry.id);
        CacheEntry row;
        if (previous != m_cache.constEnd() && previous->fingerprint == fingerprint && previous->language == language) {
            row = *previous;
            row.presentation.timestamp = UsageTimeTexts::relativeText(entry.timestamp, now, language);
        } else {
            row = CacheEntry{fingerprint, language, makeHistoryPresentation(entry, now)};
        }
        rows.append(row.presentation);
        cache.insert(entry.id, std::move(row));
    }
    m_cache = std::move(cache);
    m_indexByID = std::move(index);
    logRenderedHistory(rows);
    return rows;
}

UsageHistoryPresentation UsageHistoryRenderer::makeHistoryPresentation(const UsageHistoryEntry &entry, const QDateTime &now)
{
    UsageHistoryPresentation row;
    const bool remote = isRemote(entry);
    const bool riskBlocked = UsageHistoryRules::isRiskBlocked(entry);
    if (remote) {
        row.icon = entry.kind == Kind::dictationFailure ? QStringLiteral("exclamationmark.triangle.fill")
                                                        : QStringLiteral("waveform.circle.fill");
        row.title = remoteTitle(entry);
        row.isAnomaly = entry.kind == Kind::dictationFailure;
    } else {
        const LocalRowStyle style = localRowStyle(entry.kind);
        row.icon = style.icon;
        row.title = localTitle(entry, style);
        row.isAnomaly = isFailureKind(entry.kind);
    }
    if (riskBlocked)
        row.title = localizedString(QStringLiteral("usage_dashboard_content_hidden"));
    else
        row.snippet = UsageHistoryRules::normalizedSnippet(entry.summary);
    row.isRiskBlocked = riskBlocked;
    row.canRetry = !entry.extraValue(QStringLiteral("retry_id")).isEmpty();
    row.isTranscribeFailure = entry.kind == Kind::dictationFailure;
    row.isSuccessful = UsageHistoryRules::isSuccessful(entry, row.isAnomaly);
    row.meta = historyMeta(entry);
    row.timestamp = UsageTimeTexts::relativeText(entry.timestamp, now, LocalizationManager::shared().language());
    row.timestampDate = entry.timestamp;
    row.requestID = entry.context.requestID;
    row.id = entry.id;
    return row;
}

QString UsageHistoryRenderer::historyMeta(const UsageHistoryEntry &entry)
{
    QStringList parts;
    if (entry.durationSeconds)
        parts.append(UsageTimeTexts::durationText(*entry.durationSeconds));
    if (entry.words > 0)
        parts.append(
            localizedFormat(QStringLiteral("usage_dashboard_words_format"), {UsageHistoryRules::wordCountText(entry.words)}));
    if (isRemote(entry))
        appendRemoteMeta(entry, parts);
    else
        appendLocalMeta(entry, parts);
    if (isFailureKind(entry.kind))
        parts.append(localizedString(QStringLiteral("usage_status_failed")));
    if (entry.hasExtra(QStringLiteral("type"))) {
        if (const std::optional<QString> text = typeMeta(entry.extraValue(QStringLiteral("type"))))
            parts.append(*text);
    }
    return parts.join(QStringLiteral(" \u00B7 "));
}

size_t UsageHistoryRenderer::historyFingerprint(const UsageHistoryEntry &entry)
{
    size_t seed = 0;
    const auto feed = [&seed](const auto &value) { seed = qHash(value, seed); };
    feed(double(entry.timestamp.toMSecsSinceEpoch()) / 1000.0);
    feed(entry.title);
    feed(entry.summary);
    feed(entry.words);
    feed(entry.durationSeconds.value_or(-1.0));
    feed(rawValue(entry.kind));
    feed(entry.context.deviceID);
    feed(entry.context.appName.value_or(QString()));
    feed(entry.context.windowTitle.value_or(QString()));
    feed(entry.context.requestID.value_or(QString()));
    if (entry.context.extra) {
        for (auto it = entry.context.extra->constBegin(); it != entry.context.extra->constEnd(); ++it) {
            feed(it.key());
            feed(it.value());
        }
    }
    return seed;
}

void UsageHistoryRenderer::logRenderedHistory(const QList<UsageHistoryPresentation> &rows) const
{
    if (rows.isEmpty())
        m_logger.debug(QStringLiteral("Rendered history: empty"));
    else
        m_logger.debug(QStringLiteral("Rendered history count=") + QString::number(rows.size()));
}
