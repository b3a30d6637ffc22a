#pragma once

#include "async/Error.h"

// The service refused to generate a meeting's summary or notes: domain "MeetingServiceClient",
// code -1, and the service's error text as the description.
class MeetingServiceClientError : public async::Error
{
public:
    explicit MeetingServiceClientError(const QString &description);
    ~MeetingServiceClientError() override;

    static inline const QString errorDomain = QStringLiteral("MeetingServiceClient");
    static constexpr int errorCode = -1;
};
