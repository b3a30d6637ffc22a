#include "account/UserAuthStorageKeys.h"
#include "tests/account/AuthManagerFixture.h"

#include "services/SharedCredentialStore.h"

#include "platform/MemoryKeychain.h"

#include <QJsonDocument>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace Keys = UserAuthStorageKeys;

namespace {

const QString keychainService = QStringLiteral("com.kesto.agent");

// Every field set, with instants that carry milliseconds.
UserAuthSession fullSession(const QDateTime &now)
{
    return UserAuthSession{
        .accessToken = QStringLiteral("access+/=token"),
        .refreshToken = QStringLiteral("refresh-token"),
        .accessTokenExpiresAt = now.addMSecs(7200123),
        .refreshTokenExpiresAt = now.addSecs(2592000),
        .userID = QStringLiteral("user-123456789"),
        .deviceID = QStringLiteral("device-9"),
        .entitlementActive = true,
        .entitlementExpiresAt = now.addDays(30).addMSecs(7),
        .activationCompleted = false,
        .scopes = {QStringLiteral("dictate"), QStringLiteral("meet")},
        .issuedAt = now,
        .userName = QStringLiteral("小明"),
        .phoneNumber = QStringLiteral("13800138000"),
        .firstLogin = true,
        .asrAccessToken = QStringLiteral("asr-token"),
        .asrAccessTokenExpiresAt = now.addSecs(600),
    };
}

bool boolParam(const AnalyticsParams &params, const QString &key)
{
    const auto found = params.constFind(key);
    return found != params.cend() && std::get_if<bool>(&*found) && *std::get_if<bool>(&*found);
}

} // namespace

class SessionPersistenceTest : public AuthManagerTest
{
protected:
    // The five values a stored session needs, as an earlier run left them.
    void storeRequiredValues()
    {
        keychain.save(QStringLiteral("stored-access"), Keys::accessToken);
        keychain.save(QStringLiteral("stored-refresh"), Keys::refreshToken);
        defaults->setNumber(Keys::accessExpiry, 1772357400.5);
        defaults->setNumber(Keys::refreshExpiry, 1774949400.0);
        defaults->setString(Keys::userID, QStringLiteral("stored-user"));
    }
};

TEST_F(SessionPersistenceTest, AStoredSessionIsSignedInAgainAfterARestart)
{
    const UserAuthSession session = fullSession(clockNow);
    {
        const auto first = startManager();
        ASSERT_TRUE(first->state().isUnauthenticated());
        UserAuthManagerProbe::persistSession(*first, session);
    }
    const auto second = startManager();
    EXPECT_EQ(second->state(), UserAuthState::authenticated(session));
    EXPECT_EQ(second->currentSession(), session);
    EXPECT_EQ(SharedCredentialStore::authorizationHeader(), QStringLiteral("Bearer access+/=token"));
    EXPECT_EQ(SharedCredentialStore::userID(), QStringLiteral("user-123456789"));

    const QList<AnalyticsParams> reads = logoutTracking(QStringLiteral("get_keychain_userDefault"));
    ASSERT_EQ(reads.size(), 2) << "one per start";
    const AnalyticsParams &read = reads.last();
    EXPECT_TRUE(boolParam(read, QStringLiteral("state")));
    EXPECT_FALSE(boolParam(read, QStringLiteral("logout")));
    EXPECT_TRUE(boolParam(read, QStringLiteral("accessToken")));
    EXPECT_TRUE(boolParam(read, QStringLiteral("refreshToken")));
    EXPECT_EQ(read.value(QStringLiteral("userID")), AnalyticsValue(QStringLiteral("123****6789")));
    EXPECT_EQ(read.value(QStringLiteral("accessExpiry")),
              AnalyticsValue(double(session.accessTokenExpiresAt.toMSecsSinceEpoch()) / 1000.0));
    for (const auto &event : reporter.events()) {
        for (const AnalyticsValue &value : event.params) {
            if (const QString *text = std::get_if<QString>(&value)) {
                EXPECT_FALSE(text->contains(QStringLiteral("token"))) << event.name.toStdString() << " carries a token";
                EXPECT_FALSE(text->contains(QStringLiteral("user-123456789"))) << event.name.toStdString();
            }
        }
    }
}

TEST_F(SessionPersistenceTest, TheFirstLaunchFindsNobodySignedIn)
{
    const auto manager = startManager();
    EXPECT_EQ(manager->state(), UserAuthState::unauthenticated());
    EXPECT_EQ(manager->currentSession(), std::nullopt);
    EXPECT_EQ(manager->agreementsDecision(), UserAuthManager::AgreementsDecision::Unknown);
    EXPECT_FALSE(manager->hasAcceptedUserAgreements());
    EXPECT_FALSE(SharedCredentialStore::authorizationHeader());

    const QList<AnalyticsParams> reads = logoutTracking(QStringLiteral("get_keychain_userDefault"));
    ASSERT_EQ(reads.size(), 1);
    EXPECT_FALSE(boolParam(reads[0], QStringLiteral("state")));
    EXPECT_TRUE(boolParam(reads[0], QStringLiteral("logout")));
    EXPECT_FALSE(boolParam(reads[0], QStringLiteral("accessToken")));
    EXPECT_EQ(reads[0].value(QStringLiteral("accessExpiry")), AnalyticsValue(0.0));
    EXPECT_EQ(reads[0].value(QStringLiteral("userID")), AnalyticsValue(QString()));
}

TEST_F(SessionPersistenceTest, MissingOrDamagedRequiredValuesLeaveNobodySignedInAndKeepWhatIsThere)
{
    struct Case
    {
        const char *name;
        std::function<void()> damage;
    };
    const Case cases[] = {
        {"no access token", [this] { keychain.remove(Keys::accessToken); }},
        {"refresh token not UTF-8",
         [this] { environment.keychain().update(keychainService, Keys::refreshToken, QByteArray("\xff\xfe", 2)); }},
        {"access expiry is text", [this] { defaults->setString(Keys::accessExpiry, QStringLiteral("1772357400")); }},
        {"refresh expiry not finite",
         [this] { defaults->setNumber(Keys::refreshExpiry, std::numeric_limits<double>::infinity()); }},
        {"access expiry far beyond any date", [this] { defaults->setNumber(Keys::accessExpiry, 1e300); }},
        {"refresh expiry far before any date", [this] { defaults->setNumber(Keys::refreshExpiry, -9.3e15); }},
        {"user id is a number", [this] { defaults->setInteger(Keys::userID, 42); }},
        {"user id is empty", [this] { defaults->setString(Keys::userID, QString()); }},
        {"user id is blanks", [this] { defaults->setString(Keys::userID, QStringLiteral(" \t")); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        storeRequiredValues();
        c.damage();
        const auto stored = [&] {
            QFile file(environment.settingsFilePath());
            const QByteArray defaultsFile = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            return QList<QByteArray>{defaultsFile, environment.keychain().read(keychainService, Keys::accessToken).data,
                                     environment.keychain().read(keychainService, Keys::refreshToken).data};
        };
        const QList<QByteArray> before = stored();
        const auto manager = startManager();
        EXPECT_EQ(manager->state(), UserAuthState::unauthenticated());
        EXPECT_EQ(stored(), before) << "nothing stored is removed or rewritten";
    }
}

TEST_F(SessionPersistenceTest, OptionalValuesAreReadEachOnItsOwn)
{
    storeRequiredValues();
    keychain.save(QStringLiteral("  Bearer  padded-access \n"), Keys::accessToken);
    keychain.save(QStringLiteral(" \t "), Keys::asrAccessToken);
    defaults->setString(Keys::entitlementActive, QStringLiteral("true"));
    defaults->setBoolean(Keys::activationCompleted, true);
    defaults->setString(Keys::scopes, QStringLiteral("dictate"));
    defaults->setNumber(Keys::entitlementExpiry, 1775000000.25);

    const QDateTime before = QDateTime::currentDateTimeUtc();
    const auto manager = startManager();
    const QDateTime after = QDateTime::currentDateTimeUtc();
    ASSERT_TRUE(manager->currentSession());
    const UserAuthSession session = *manager->currentSession();
    EXPECT_EQ(session.accessToken, QStringLiteral("padded-access"));
    EXPECT_EQ(session.refreshToken, QStringLiteral("stored-refresh"));
    EXPECT_EQ(session.accessTokenExpiresAt, QDateTime::fromMSecsSinceEpoch(1772357400500, Qt::UTC));
    EXPECT_EQ(session.userID, QStringLiteral("stored-user"));
    EXPECT_EQ(session.asrAccessToken, std::nullopt) << "a blank token is no token";
    EXPECT_EQ(session.entitlementActive, std::nullopt) << "text is not a Boolean";
    EXPECT_EQ(session.entitlementExpiresAt, QDateTime::fromMSecsSinceEpoch(1775000000250, Qt::UTC));
    EXPECT_EQ(session.activationCompleted, true);
    EXPECT_EQ(session.scopes, QStringList()) << "a text is not a list of scopes";
    EXPECT_EQ(session.deviceID, std::nullopt);
    EXPECT_EQ(session.userName, std::nullopt);
    EXPECT_GE(session.issuedAt, before) << "an unknown issue time is the time of the restore";
    EXPECT_LE(session.issuedAt, after);
}

TEST_F(SessionPersistenceTest, AnExpiredSessionIsRestoredAsItIs)
{
    storeRequiredValues();
    defaults->setNumber(Keys::accessExpiry, 1.0);
    defaults->setNumber(Keys::refreshExpiry, 2.0);
    const auto manager = startManager();
    ASSERT_TRUE(manager->state().isAuthenticated());
    EXPECT_EQ(manager->currentSession()->refreshTokenExpiresAt, QDateTime::fromSecsSinceEpoch(2, Qt::UTC));
}

TEST_F(SessionPersistenceTest, PersistingRemovesWhatTheNewSessionLacks)
{
    const auto manager = startManager();
    UserAuthManagerProbe::persistSession(*manager, fullSession(clockNow));
    UserAuthSession bare = sessionFor(QStringLiteral("bare"));
    bare.deviceID.reset();
    bare.firstLogin.reset();
    UserAuthManagerProbe::persistSession(*manager, bare);

    EXPECT_EQ(keychain.read(Keys::asrAccessToken), std::nullopt);
    for (const QLatin1String key : {Keys::asrAccessExpiry, Keys::deviceID, Keys::entitlementExpiry, Keys::entitlementActive,
                                    Keys::activationCompleted, Keys::userName, Keys::userPhone, Keys::firstLogin}) {
        SCOPED_TRACE(key.data());
        EXPECT_FALSE(defaults->contains(key));
    }
    EXPECT_EQ(defaults->stringList(Keys::scopes), QStringList()) << "an empty list is still stored";
    EXPECT_EQ(startManager()->currentSession(), bare);
}

TEST_F(SessionPersistenceTest, AFailedKeychainWriteIsReportedAndTheRestIsStillWritten)
{
    // A keychain that refuses every change.
    class RefusingKeychain final : public Keychain
    {
    public:
        ReadResult read(const QString &, const QString &) override { return {}; }
        int update(const QString &, const QString &, const QByteArray &) override { return KeychainStatus::AuthFailed; }
        int add(const QString &, const QString &, const QByteArray &) override { return KeychainStatus::AuthFailed; }
        int remove(const QString &, const QString &) override { return KeychainStatus::AuthFailed; }
    } refusing;
    KeychainService refusingService(refusing, keychainService);
    UserAuthManager manager(refusingService, *defaults, userAuthService, fissionService, RodaLogger(QStringLiteral("auth")),
                            analytics, QStringLiteral("device-local"), QStringLiteral("pellin"));
    UserAuthManagerProbe::persistSession(manager, fullSession(clockNow));

    for (const char *subEvent : {"keychain_set_accessToken", "keychain_set_refreshToken", "keychain_set_asrToken"}) {
        SCOPED_TRACE(subEvent);
        const QList<AnalyticsParams> writes = logoutTracking(QString::fromLatin1(subEvent));
        ASSERT_EQ(writes.size(), 1);
        EXPECT_EQ(writes[0].value(QStringLiteral("state")), AnalyticsValue(false));
    }
    EXPECT_EQ(defaults->string(Keys::userID), QStringLiteral("user-123456789"));
}

TEST_F(SessionPersistenceTest, ClearingForgetsTheSessionButNotTheAgreementDecision)
{
    {
        const auto manager = startManager();
        manager->acceptUserAgreements();
        UserAuthManagerProbe::persistSession(*manager, fullSession(clockNow));
        UserAuthManagerProbe::clearPersistedSession(*manager);
        EXPECT_TRUE(manager->state().isUnauthenticated()) << "the published state is the caller's to change";
    }
    for (const QLatin1String key : {Keys::accessToken, Keys::refreshToken, Keys::asrAccessToken})
        EXPECT_EQ(keychain.read(key), std::nullopt);
    const auto restarted = startManager();
    EXPECT_EQ(restarted->state(), UserAuthState::unauthenticated());
    EXPECT_TRUE(restarted->hasAcceptedUserAgreements());
    EXPECT_EQ(restarted->agreementsDecision(), UserAuthManager::AgreementsDecision::Accepted);
    const QStringList left = [&] {
        QStringList keys;
        QFile file(environment.settingsFilePath());
        file.open(QIODevice::ReadOnly);
        return QJsonDocument::fromJson(file.readAll()).object().keys();
    }();
    EXPECT_EQ(left, (QStringList{Keys::agreementsAccepted, Keys::agreementsDeclined}));
}
