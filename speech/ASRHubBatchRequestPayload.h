#pragma once

#include "speech/ASRInstructionAction.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// The body of the batch recognition request. "language" and "action" are written only when set.
struct ASRHubBatchRequestPayload
{
    QString sessionID;
    QString deviceID;
    QString audioObjectPath;
    double durationSeconds = 0;
    QString model;
    std::optional<QString> language;
    std::optional<ASRInstructionAction> action;

    QJsonObject toJson() const;
    // The first five keys are required; throws OrvJSONCodingError when one is missing or a member
    // has the wrong JSON type.
    static ASRHubBatchRequestPayload fromJson(const QJsonObject &json);

    friend bool operator==(const ASRHubBatchRequestPayload &, const ASRHubBatchRequestPayload &) = default;
};
