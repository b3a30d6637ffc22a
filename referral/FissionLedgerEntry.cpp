#include "referral/FissionLedgerEntry.h"

#include "referral/FissionJson.h"
#include "services/JsonMembers.h"

using namespace JsonMembers;

FissionLedgerEntry FissionLedgerEntry::fromJson(const QJsonValue &json)
{
    const QJsonObject object = JsonMembers::object(json, QStringLiteral("A ledger entry"));
    return {requiredText(object, QStringLiteral("id")),          requiredText(object, QStringLiteral("asset_type")),
            requiredText(object, QStringLiteral("wallet_type")), requiredText(object, QStringLiteral("mutation_type")),
            requiredInteger(object, QStringLiteral("amount")),   optionalText(object, QStringLiteral("source")),
            optionalTextMap(object, QStringLiteral("metadata")), optionalText(object, QStringLiteral("entitlement_id")),
            optionalText(object, QStringLiteral("occurred_at"))};
}

FissionLedgerResponse FissionLedgerResponse::fromJson(const QJsonValue &json)
{
    const QJsonObject object = JsonMembers::object(json, QStringLiteral("The ledger page"));
    return {FissionJson::requiredList<FissionLedgerEntry>(object, QStringLiteral("entries")),
            optionalText(object, QStringLiteral("next_page_token"))};
}
