#pragma once

#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// One movement of points in the ledger; kinds, sources and times are kept as sent.
struct FissionLedgerEntry
{
    QString id;
    QString assetType;
    QString walletType;
    QString mutationType;
    qint64 amount = 0;
    std::optional<QString> source;
    std::optional<QMap<QString, QString>> metadata;
    std::optional<QString> entitlementID;
    std::optional<QString> occurredAt;

    bool operator==(const FissionLedgerEntry &other) const = default;

    // Throws OrvJSONCodingError for a value that is no object, a missing required member, a
    // member of the wrong type, or "metadata" holding a value that is not a string.
    static FissionLedgerEntry fromJson(const QJsonValue &json);
};

// One page of the ledger, entries in the server's order; one failing entry fails the page.
struct FissionLedgerResponse
{
    QList<FissionLedgerEntry> entries;
    std::optional<QString> nextPageToken;

    bool operator==(const FissionLedgerResponse &other) const = default;

    static FissionLedgerResponse fromJson(const QJsonValue &json);
};
