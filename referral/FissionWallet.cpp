#include "referral/FissionWallet.h"

#include "referral/FissionJson.h"
#include "services/JsonMembers.h"

using namespace JsonMembers;

FissionWallet FissionWallet::fromJson(const QJsonValue &json)
{
    const QJsonObject object = JsonMembers::object(json, QStringLiteral("A wallet"));
    const QString wallet = requiredText(object, QStringLiteral("wallet"));
    return {wallet, wallet, requiredInteger(object, QStringLiteral("balance")),
            requiredInteger(object, QStringLiteral("pending_amount")), optionalText(object, QStringLiteral("updated_at"))};
}

FissionWalletResponse FissionWalletResponse::fromJson(const QJsonValue &json)
{
    const QJsonObject object = JsonMembers::object(json, QStringLiteral("The wallet list"));
    return {FissionJson::requiredList<FissionWallet>(object, QStringLiteral("wallets"))};
}
