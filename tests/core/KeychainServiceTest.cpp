#include "core/KeychainService.h"
#include "core/DeviceIdentifier.h"
#include "platform/testing/InMemoryKeychain.h"

#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

const QString service = QStringLiteral("com.kesto.agent");
const QString deviceKey = QStringLiteral("invite_device_identifier");

// A keychain that refuses every operation, as a locked one does.
class LockedKeychain final : public Keychain
{
public:
    ReadResult read(const QString &, const QString &) override { return {KeychainStatus::AuthFailed, {}}; }
    int update(const QString &, const QString &, const QByteArray &) override { return KeychainStatus::AuthFailed; }
    int add(const QString &, const QString &, const QByteArray &) override { return KeychainStatus::AuthFailed; }
    int remove(const QString &, const QString &) override { return KeychainStatus::AuthFailed; }
};

QString writeMachineId(const QTemporaryDir &dir, const QByteArray &id)
{
    const QString path = dir.filePath(QStringLiteral("machine-id"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(id + "\n");
    return path;
}

} // namespace

TEST(KeychainServiceTest, SavesReadsAndDeletesUtf8Strings)
{
    InMemoryKeychain keychain;
    const KeychainService store(keychain, service);
    EXPECT_EQ(store.read(QStringLiteral("k")), std::nullopt);
    store.save(QStringLiteral("秘密 one"), QStringLiteral("k"));
    store.save(QStringLiteral("秘密 two"), QStringLiteral("k"));
    EXPECT_EQ(store.read(QStringLiteral("k")), QStringLiteral("秘密 two"));
    EXPECT_EQ(keychain.read(service, QStringLiteral("k")).data, QStringLiteral("秘密 two").toUtf8());
    store.save(QString(), QStringLiteral("empty"));
    EXPECT_EQ(store.read(QStringLiteral("empty")), QString());
    store.remove(QStringLiteral("k"));
    store.remove(QStringLiteral("never-there"));
    EXPECT_EQ(store.read(QStringLiteral("k")), std::nullopt);

    keychain.add(service, QStringLiteral("binary"), QByteArray("\xff\xfe", 2));
    EXPECT_EQ(store.read(QStringLiteral("binary")), std::nullopt) << "data that is not UTF-8 reads as absent";
}

TEST(KeychainServiceTest, FailuresThrowWithTheStatus)
{
    LockedKeychain keychain;
    const KeychainService store(keychain, service);
    try {
        store.read(QStringLiteral("k"));
        FAIL() << "no error";
    } catch (const KeychainError &error) {
        EXPECT_EQ(error.status(), KeychainStatus::AuthFailed);
    }
    EXPECT_THROW(store.save(QStringLiteral("v"), QStringLiteral("k")), KeychainError);
    EXPECT_NO_THROW(store.remove(QStringLiteral("k")));
}

TEST(DeviceIdentifierTest, MachineUUIDIsAStableKeyedHashOfTheMachineId)
{
    QTemporaryDir dir;
    const QByteArray machineId = "0123456789abcdef0123456789abcdef";
    const std::optional<QString> first = platformUUID(writeMachineId(dir, machineId));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), 36);
    EXPECT_EQ(*first, first->toUpper());
    EXPECT_FALSE(QUuid::fromString(*first).isNull());
    const QString hex = QString(*first).remove(QLatin1Char('-')).toLower();
    EXPECT_FALSE(hex.contains(QString::fromLatin1(machineId.left(8)))) << "the machine id itself is not sent";
    EXPECT_EQ(platformUUID(writeMachineId(dir, machineId)), platformUUID(writeMachineId(dir, machineId)));
    EXPECT_NE(platformUUID(writeMachineId(dir, "ffffffffffffffffffffffffffffffff")),
              platformUUID(writeMachineId(dir, machineId)));
    EXPECT_EQ(platformUUID(dir.filePath(QStringLiteral("missing"))), std::nullopt);
}

TEST(DeviceIdentifierTest, ResolvesFromKeychainThenMachineThenRandom)
{
    InMemoryKeychain keychain;
    const KeychainService store(keychain, service);

    EXPECT_EQ(resolveDeviceIdentifier(store, QStringLiteral("MACHINE")), QStringLiteral("MACHINE"));
    EXPECT_EQ(store.read(deviceKey), QStringLiteral("MACHINE")) << "kept for later launches";
    EXPECT_EQ(resolveDeviceIdentifier(store, QStringLiteral("OTHER")), QStringLiteral("MACHINE"));

    store.save(QString(), deviceKey);
    EXPECT_EQ(resolveDeviceIdentifier(store, QStringLiteral("MACHINE")), QStringLiteral("MACHINE"))
        << "an empty stored value counts as missing";

    store.remove(deviceKey);
    const QString random = resolveDeviceIdentifier(store, std::nullopt);
    EXPECT_EQ(random.size(), 36);
    EXPECT_EQ(random, random.toUpper());
    EXPECT_EQ(resolveDeviceIdentifier(store, std::nullopt), random) << "the random one stays";

    LockedKeychain locked;
    EXPECT_EQ(resolveDeviceIdentifier(KeychainService(locked, service), QStringLiteral("M")), QStringLiteral("M"));
}
