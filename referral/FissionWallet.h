#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// One point wallet. Its name is its identity: `id` is always `wallet` (an "id" key in the
// answer is ignored).
struct FissionWallet
{
    QString id;
    QString wallet;
    qint64 balance = 0;
    qint64 pendingAmount = 0;
    std::optional<QString> updatedAt;

    bool operator==(const FissionWallet &other) const = default;

    // Throws OrvJSONCodingError for a value that is no object, a missing "wallet", "balance" or
    // "pending_amount", or a member of the wrong type (a number as a string included).
    static FissionWallet fromJson(const QJsonValue &json);
};

// The wallets endpoint's answer; one failing wallet fails the whole list.
struct FissionWalletResponse
{
    QList<FissionWallet> wallets;

    bool operator==(const FissionWalletResponse &other) const = default;

    static FissionWalletResponse fromJson(const QJsonValue &json);
};
