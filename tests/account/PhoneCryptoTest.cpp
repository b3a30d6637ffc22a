#include "account/UserAuthService.h"
#include "services/AppConfiguration.h"
#include "services/AppHttpServiceError.h"

#include "orv/OrvDomainManager.h"

#include <gtest/gtest.h>

namespace {

const UserAuthService::PhoneCryptoConfiguration developPair{QStringLiteral("c64e62c7b6847dc438d5744404a3b9e7"),
                                                            QStringLiteral("14fd8017830b8a1f")};
const UserAuthService::PhoneCryptoConfiguration otherPair{QStringLiteral("0123456789abcdef0123456789abcdef"),
                                                          QStringLiteral("fedcba9876543210")};

UserAuthService serviceWith(const UserAuthService::PhoneCryptoConfiguration &pair)
{
    return UserAuthService(QStringLiteral("palvorin"), RodaLogger(QStringLiteral("auth.api")), pair, QString());
}

QString encryptionFailure(const UserAuthService::PhoneCryptoConfiguration &pair)
{
    try {
        serviceWith(pair).encryptedPhoneNumber(QStringLiteral("13812345678"));
    } catch (const AppHttpServiceError &error) {
        EXPECT_EQ(error.kind(), AppHttpServiceError::Kind::RequestFailed);
        return error.errorDescription();
    }
    return QStringLiteral("<no failure>");
}

} // namespace

// The expected texts were made independently of this code, with OpenSSL's command line, the key
// and IV texts given as the hexadecimal of their own characters (K and V below):
//   K=$(printf %s "$KEY" | xxd -p -c 64); V=$(printf %s "$IV" | xxd -p -c 64)
//   printf %s "$PLAIN" | openssl enc -aes-256-cbc -K "$K" -iv "$V" -base64 -A
TEST(PhoneCryptoTest, EncryptsAsOpenSSLDoesWithTheTextsOfKeyAndIVAsBytes)
{
    struct Case
    {
        const char *name;
        UserAuthService::PhoneCryptoConfiguration pair;
        QString phoneNumber;
        QString expected;
    };
    const QList<Case> cases = {
        {"eleven digits: one block", developPair, QStringLiteral("13812345678"), QStringLiteral("aL5CZmhsCffPtGVblI9vyQ==")},
        {"sixteen bytes: a whole block of padding", developPair, QStringLiteral("1234567890123456"),
         QStringLiteral("gVVzMivkA9zHbD/WJR9DmmQMuo9X7durgKnx+1XFX9s=")},
        {"full-width digits: three bytes each", developPair, QStringLiteral("１３８１２３４５６７８"),
         QStringLiteral("0pndppU/8MAFZIys2vhjFqiIu8QYqA9EWAKdfXf3VpgzFWXCqIEx9aGvRTviQn8k")},
        {"inner blanks are kept", developPair, QStringLiteral("138 1234 5678"), QStringLiteral("ecXtitibxgStnSNaOk9EZQ==")},
        {"another pair", otherPair, QStringLiteral("13812345678"), QStringLiteral("fzPigzGWeWXILUj0FYlW/w==")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const UserAuthService service = serviceWith(c.pair);
        EXPECT_EQ(service.encryptedPhoneNumber(c.phoneNumber), c.expected);
        EXPECT_EQ(service.encryptedPhoneNumber(c.phoneNumber), c.expected) << "the same text every time";
    }
}

TEST(PhoneCryptoTest, APairThatIsEmptyOrOfTheWrongLengthFailsWithTheEncryptionMessage)
{
    const QString message = QStringLiteral("手机号加密失败。");
    EXPECT_EQ(encryptionFailure({QString(), developPair.iv}), message);
    EXPECT_EQ(encryptionFailure({developPair.key, QStringLiteral("   ")}), message);
    EXPECT_EQ(encryptionFailure({developPair.key.left(16), developPair.iv}), message);
    EXPECT_EQ(encryptionFailure({developPair.key, developPair.iv + QStringLiteral("0")}), message);
    EXPECT_EQ(serviceWith({QStringLiteral(" ") + developPair.key + QStringLiteral("\n"), developPair.iv})
                  .encryptedPhoneNumber(QStringLiteral("13812345678")),
              QStringLiteral("aL5CZmhsCffPtGVblI9vyQ=="))
        << "the key text is trimmed";
}

TEST(PhoneCryptoTest, TheCurrentPairFollowsTheSelectedEnvironment)
{
    AppConfiguration configuration = AppConfiguration::defaults();
    configuration.productionPhoneCipher = {otherPair.key, otherPair.iv};
    struct Case
    {
        OrvEnvironment environment;
        UserAuthService::PhoneCryptoConfiguration expected;
    };
    const QList<Case> cases = {
        {OrvEnvironment::develop(QStringLiteral("local")), developPair},
        {OrvEnvironment::test(QStringLiteral("t2")), developPair},
        {OrvEnvironment::mock(), developPair},
        {OrvEnvironment::preProduction(), otherPair},
        {OrvEnvironment::production(), otherPair},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.environment.description().toStdString());
        OrvDomainManager::shared().setEnvironment(c.environment);
        EXPECT_EQ(UserAuthService::PhoneCryptoConfiguration::current(configuration), c.expected);
    }
    OrvDomainManager::resetSharedForTesting();
}
