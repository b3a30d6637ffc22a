#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// The payloads of the hot-word service's answers. Each reads its wire keys as they stand; where
// a field has two spellings, the camelCase one is read first and the snake_case one only when the
// first is absent or null. A required field missing in both spellings, or a field of the wrong
// JSON type (also a present but ill-typed camelCase one), makes fromJson throw
// OrvJSONCodingError, which fails the whole request.

// One hot word on the service.
struct HotwordItem
{
    QString id;
    QString text;
    std::optional<double> updatedAt; // in the unit the service sends

    static HotwordItem fromJson(const QJsonValue &json);
    friend bool operator==(const HotwordItem &, const HotwordItem &) = default;
};

// The user's list; a missing "items" is an empty list.
struct HotwordListSnapshot
{
    qint64 usedCount = 0;
    qint64 maxCount = 0;
    QList<HotwordItem> items; // in service order

    static HotwordListSnapshot fromJson(const QJsonValue &json);
    friend bool operator==(const HotwordListSnapshot &, const HotwordListSnapshot &) = default;
};

// The answer to a batch addition: how many texts the service added and how many it refused.
struct HotwordBatchMutationResponse
{
    qint64 usedCount = 0;
    qint64 maxCount = 0;
    qint64 addedCount = 0;
    qint64 failedCount = 0;

    static HotwordBatchMutationResponse fromJson(const QJsonValue &json);
    friend bool operator==(const HotwordBatchMutationResponse &, const HotwordBatchMutationResponse &) = default;
};

// The answer to a change of one hot word, with the changed item when the service sends it.
struct HotwordSingleMutationResponse
{
    qint64 usedCount = 0;
    qint64 maxCount = 0;
    std::optional<HotwordItem> item;

    static HotwordSingleMutationResponse fromJson(const QJsonValue &json);
    friend bool operator==(const HotwordSingleMutationResponse &, const HotwordSingleMutationResponse &) = default;
};

// The answer to a deletion.
struct HotwordDeleteResponse
{
    qint64 usedCount = 0;
    qint64 maxCount = 0;

    static HotwordDeleteResponse fromJson(const QJsonValue &json);
    friend bool operator==(const HotwordDeleteResponse &, const HotwordDeleteResponse &) = default;
};
