#include "tests/platform/KeychainContract.h"

#include "platform/Keychain.h"

#include <gtest/gtest.h>

namespace {

void expectItem(Keychain &keychain, const QString &service, const QString &account, const QByteArray &data)
{
    SCOPED_TRACE(qPrintable(service + QLatin1Char('/') + account));
    const Keychain::ReadResult result = keychain.read(service, account);
    EXPECT_EQ(result.status, KeychainStatus::Success);
    EXPECT_EQ(result.data, data);
}

} // namespace

void checkKeychainContract(Keychain &keychain, const QString &service)
{
    const QString account = QStringLiteral("roda_auth_access_token");
    const QString secondAccount = QStringLiteral("roda_settings_api_key");
    const QString secondService = service + QStringLiteral(".second");
    const QByteArray overwritten = QStringLiteral("second 密钥 ✓").toUtf8();

    EXPECT_EQ(keychain.read(service, account).status, KeychainStatus::ItemNotFound);
    EXPECT_EQ(keychain.update(service, account, "x"), KeychainStatus::ItemNotFound) << "an update adds nothing";
    EXPECT_EQ(keychain.read(service, account).status, KeychainStatus::ItemNotFound);

    EXPECT_EQ(keychain.add(service, account, "first"), KeychainStatus::Success);
    expectItem(keychain, service, account, "first");
    EXPECT_EQ(keychain.add(service, account, "again"), KeychainStatus::DuplicateItem);
    expectItem(keychain, service, account, "first");
    EXPECT_EQ(keychain.update(service, account, overwritten), KeychainStatus::Success);
    expectItem(keychain, service, account, overwritten);

    // Each service and account names an item of its own; an empty value is an item too.
    EXPECT_EQ(keychain.read(secondService, account).status, KeychainStatus::ItemNotFound);
    EXPECT_EQ(keychain.add(service, secondAccount, ""), KeychainStatus::Success);
    EXPECT_EQ(keychain.add(secondService, account, "elsewhere"), KeychainStatus::Success);
    expectItem(keychain, service, account, overwritten);
    expectItem(keychain, service, secondAccount, "");
    expectItem(keychain, secondService, account, "elsewhere");

    EXPECT_EQ(keychain.remove(service, account), KeychainStatus::Success);
    EXPECT_EQ(keychain.read(service, account).status, KeychainStatus::ItemNotFound);
    expectItem(keychain, service, secondAccount, "");
    expectItem(keychain, secondService, account, "elsewhere");
    EXPECT_EQ(keychain.add(service, account, "back"), KeychainStatus::Success) << "a removed item can be added again";
    expectItem(keychain, service, account, "back");

    const std::pair<QString, QString> items[] = {{service, account}, {service, secondAccount}, {secondService, account}};
    for (const auto &[itemService, itemAccount] : items) {
        EXPECT_EQ(keychain.remove(itemService, itemAccount), KeychainStatus::Success);
        EXPECT_EQ(keychain.read(itemService, itemAccount).status, KeychainStatus::ItemNotFound);
    }
}
