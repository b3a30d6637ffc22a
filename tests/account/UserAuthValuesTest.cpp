#include "account/UserAuthManager.h"
#include "account/UserAuthSession.h"
#include "account/UserAuthState.h"
#include "services/AppHttpServiceError.h"
#include "tests/account/AuthManagerFixture.h"

#include "orv/OrvNetworkError.h"

#include <gtest/gtest.h>

namespace {

const QDateTime issued(QDate(2026, 1, 2), QTime(3, 4, 5, 600), Qt::UTC);

UserAuthSession someSession()
{
    return UserAuthSession{
        .accessToken = QStringLiteral("at"),
        .refreshToken = QStringLiteral("rt"),
        .accessTokenExpiresAt = issued.addSecs(7200),
        .refreshTokenExpiresAt = issued.addSecs(2592000),
        .userID = QStringLiteral("10023456789"),
        .deviceID = std::nullopt,
        .entitlementActive = std::nullopt,
        .entitlementExpiresAt = std::nullopt,
        .activationCompleted = std::nullopt,
        .scopes = {QStringLiteral("a"), QStringLiteral("b")},
        .issuedAt = issued,
        .userName = QStringLiteral("Old Name"),
        .phoneNumber = QStringLiteral("13800138000"),
        .firstLogin = std::nullopt,
        .asrAccessToken = std::nullopt,
        .asrAccessTokenExpiresAt = std::nullopt,
    };
}

} // namespace

TEST(UserAuthSessionTest, AProfileUpdateStoresTrimmedValuesAndNeverErasesWhatWasKnown)
{
    const UserAuthSession session = someSession();
    UserAuthSession withoutName = session;
    withoutName.userName.reset();

    struct Case
    {
        const char *name;
        UserAuthSession input;
        std::optional<QString> phone;
        std::optional<QString> userName;
        std::optional<QString> expectedPhone;
        std::optional<QString> expectedName;
    };
    const Case cases[] = {
        {"name with blanks and a line break", session, std::nullopt, QStringLiteral("  New Name \n"), session.phoneNumber,
         QStringLiteral("New Name")},
        {"blank phone, no name", session, QStringLiteral("   "), std::nullopt, session.phoneNumber, session.userName},
        {"blank name on a session without one", withoutName, std::nullopt, QStringLiteral(" \t"), session.phoneNumber,
         std::nullopt},
        {"both replaced", session, QStringLiteral(" 13900139000"), QStringLiteral("名字"), QStringLiteral("13900139000"),
         QStringLiteral("名字")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const UserAuthSession updated = c.input.updatingProfile(c.phone, c.userName);
        EXPECT_EQ(updated.phoneNumber, c.expectedPhone);
        EXPECT_EQ(updated.userName, c.expectedName);
        UserAuthSession rest = updated;
        rest.phoneNumber = c.input.phoneNumber;
        rest.userName = c.input.userName;
        EXPECT_EQ(rest, c.input) << "no other field changes";
    }
}

TEST(UserAuthSessionTest, AnActivationUpdateChangesOnlyWhatIsGiven)
{
    const UserAuthSession session = someSession();
    EXPECT_EQ(session.updatingActivation(std::nullopt, std::nullopt), session);

    const QDateTime later = issued.addSecs(60);
    const UserAuthSession updated = session.updatingActivation(true, later);
    EXPECT_EQ(updated.activationCompleted, true);
    EXPECT_EQ(updated.issuedAt, later);
    EXPECT_EQ(updated.updatingActivation(std::nullopt, std::nullopt).activationCompleted, true) << "absent keeps the value";
}

TEST(UserAuthSessionTest, EqualityComparesEveryFieldIncludingOptionalsAndScopeOrder)
{
    const UserAuthSession session = someSession();
    UserAuthSession asrExpiry = session;
    asrExpiry.asrAccessTokenExpiresAt = issued;
    EXPECT_NE(asrExpiry, session);
    UserAuthSession reordered = session;
    reordered.scopes = {QStringLiteral("b"), QStringLiteral("a")};
    EXPECT_NE(reordered, session);
    EXPECT_EQ(UserAuthState::authenticated(session), UserAuthState::authenticated(someSession()));
    EXPECT_NE(UserAuthState::unauthenticated(), UserAuthState::unauthenticated(QString()));
    EXPECT_EQ(UserAuthState::unauthenticated(QStringLiteral("m")), UserAuthState::unauthenticated(QStringLiteral("m")));
}

TEST(UserAuthStateTest, TheDescriptionNamesTheCaseAndAMaskedUserButNeverATokenOrTheWholeId)
{
    UserAuthSession entitled = someSession();
    entitled.entitlementActive = true;
    entitled.entitlementExpiresAt = QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9, 500), Qt::UTC);
    UserAuthSession inactive = someSession();
    inactive.entitlementActive = false;

    struct Case
    {
        UserAuthState state;
        QString description;
    };
    const Case cases[] = {
        {UserAuthState::unauthenticated(), QStringLiteral("unauthenticated")},
        {UserAuthState::unauthenticated(QString()), QStringLiteral("unauthenticated")},
        {UserAuthState::unauthenticated(QStringLiteral("请登录")), QStringLiteral("unauthenticated(请登录)")},
        {UserAuthState::loading(), QStringLiteral("loading")},
        {UserAuthState::authorizing(), QStringLiteral("authorizing")},
        {UserAuthState::authenticated(someSession()),
         QStringLiteral("authenticated(user:100****6789, entitlement_active:unknown, entitlement_expires:nil)")},
        {UserAuthState::authenticated(entitled),
         QStringLiteral("authenticated(user:100****6789, entitlement_active:true, entitlement_expires:2026-05-06T07:08:09Z)")},
        {UserAuthState::authenticated(inactive),
         QStringLiteral("authenticated(user:100****6789, entitlement_active:false, entitlement_expires:nil)")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.description.toStdString());
        EXPECT_EQ(c.state.description(), c.description);
    }
}

TEST(UserAuthManagerHelpersTest, PersonalValuesAreMaskedForLogLines)
{
    const QString thumbs = QStringLiteral("👍🏽");
    const struct
    {
        QString value;
        QString masked;
    } cases[] = {
        {QString(), QStringLiteral("<empty>")},
        {QStringLiteral(" \n "), QStringLiteral("<empty>")},
        {QStringLiteral("13800138000"), QStringLiteral("138****8000")},
        {QStringLiteral("+86 138-0013-8000"), QStringLiteral("861****8000")},
        {QStringLiteral("１３８００１３８０００"), QStringLiteral("１３８****８０００")},
        {QStringLiteral("abcd"), QStringLiteral("abcd")},
        {QStringLiteral("abcdef"), QStringLiteral("ab****ef")},
        {QStringLiteral("user-42"), QStringLiteral("us****42")},
        {QStringLiteral("a@example.com"), QStringLiteral("a****@example.com")},
        {QStringLiteral("alice@example.com"), QStringLiteral("al****@example.com")},
        {QStringLiteral("bob@"), QStringLiteral("bo****@")},
        {thumbs + QStringLiteral("xyz") + thumbs, thumbs + QStringLiteral("x****z") + thumbs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        EXPECT_EQ(UserAuthManager::maskedPersonalValue(c.value), c.masked);
    }
}

TEST(UserAuthManagerHelpersTest, TheTokenNormaliserStripsOnlyABearerPrefixWithItsBlankAndSurroundingWhiteSpace)
{
    const struct
    {
        QString token;
        QString normalized;
    } cases[] = {
        {QStringLiteral("  tok.en \n"), QStringLiteral("tok.en")},
        {QStringLiteral("Bearer abc"), QStringLiteral("abc")},
        {QStringLiteral("bEaReR   abc "), QStringLiteral("abc")},
        {QStringLiteral("\tBEARER abc"), QStringLiteral("abc")},
        {QStringLiteral("bearerabc"), QStringLiteral("bearerabc")},
        {QStringLiteral("+abc+"), QStringLiteral("+abc+")},
        {QStringLiteral("Bearer +abc"), QStringLiteral("+abc")},
        {QStringLiteral("Bearer Bearer abc"), QStringLiteral("Bearer abc")},
        {QStringLiteral("Bearer"), QStringLiteral("Bearer")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.token.toStdString());
        EXPECT_EQ(UserAuthManager::normalizedToken(c.token), c.normalized);
    }
}

TEST(UserAuthManagerHelpersTest, OnlyAnExpiredRefreshTokenCountsAsOne)
{
    const auto error = [](auto value) { return std::make_exception_ptr(value); };
    EXPECT_TRUE(UserAuthManager::isRefreshTokenExpiredError(error(OrvNetworkError::tokenExpired())));
    EXPECT_TRUE(UserAuthManager::isRefreshTokenExpiredError(error(AppHttpServiceError::serviceError(400000, std::nullopt))));
    EXPECT_FALSE(UserAuthManager::isRefreshTokenExpiredError(error(AppHttpServiceError::serviceError(410000, std::nullopt))));
    EXPECT_FALSE(
        UserAuthManager::isRefreshTokenExpiredError(error(AppHttpServiceError::requestFailed(QStringLiteral("400000")))));
    EXPECT_FALSE(UserAuthManager::isRefreshTokenExpiredError(error(OrvNetworkError::timeout())));
    EXPECT_FALSE(UserAuthManager::isRefreshTokenExpiredError(error(std::runtime_error("other"))));
    EXPECT_FALSE(UserAuthManager::isRefreshTokenExpiredError(nullptr));
}

TEST(UserAuthManagerHelpersTest, AgreementDecisionsHaveTheirRawValues)
{
    using Decision = UserAuthManager::AgreementsDecision;
    for (const Decision decision : {Decision::Unknown, Decision::Accepted, Decision::Declined})
        EXPECT_EQ(UserAuthManager::agreementsDecisionFromRawValue(UserAuthManager::rawValue(decision)), decision);
    EXPECT_EQ(UserAuthManager::rawValue(Decision::Declined), QStringLiteral("declined"));
    EXPECT_EQ(UserAuthManager::agreementsDecisionFromRawValue(QStringLiteral("Accepted")), std::nullopt);
}
