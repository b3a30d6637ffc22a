#pragma once

#include "personas/UserPreferenceServicing.h"

#include "core/RodaLogger.h"

// The HTTP client of the user's hot-word dictionary ("asrApiKey"). Holds no data: one request per
// operation through the request layer, whose errors reach the caller unchanged. Texts go out as
// given (no trimming, no limits). Call and await on the main thread; calls may overlap.
class UserPreferenceService final : public UserPreferenceServicing
{
public:
    static inline const QString hotwordsPath = QStringLiteral("/agent-asr/user/hotwords/v2");

    explicit UserPreferenceService(RodaLogger logger);

    QCoro::Task<HotwordListSnapshot> fetchHotwords(UserAuthSession session) override;
    QCoro::Task<HotwordBatchMutationResponse> addHotwords(QStringList texts, UserAuthSession session) override;
    // The id becomes one escaped path segment, so that no id reaches another route; an empty id,
    // "." and ".." cannot be one and fail with AppHttpServiceError RequestFailed before sending.
    QCoro::Task<HotwordSingleMutationResponse> updateHotword(QString id, QString text, UserAuthSession session) override;
    QCoro::Task<HotwordDeleteResponse> deleteHotword(QString id, UserAuthSession session) override;

    // The path of one hot word, as the service is sent it (escaped).
    static QString hotwordPath(const QString &id);

private:
    RodaLogger m_logger;
};
