#include "services/AppDomainKey.h"
#include "services/AppHttpServiceError.h"
#include "services/AppNetworkConfig.h"
#include "services/AppNetworkService.h"
#include "services/HTTPAPIRequest.h"
#include "services/SharedCredentialStore.h"
#include "tests/services/RequestLayerFixture.h"
#include "tests/support/StdoutCapture.h"

#include "core/Localization.h"
#include "core/NotificationCenter.h"

#include "orv/OrvNetworkError.h"
#include "orv/OrvTokenRefreshError.h"
#include "orv/OrvTokenRefreshManager.h"

#include <functional>

using devservice::DevResponse;

namespace {

const QString refreshPath = QStringLiteral("/userapi/v1/refresh");

// A call that needs a signed-in user at the dev service.
HTTPAPIRequest presign()
{
    return HTTPAPIRequest(AppDomainKey::asrApiKey, presignPath, OrvHTTPMethod::post(),
                          QJsonObject{{QStringLiteral("scope"), QStringLiteral("batch")},
                                      {QStringLiteral("extension"), QStringLiteral(".wav")},
                                      {QStringLiteral("contentType"), QStringLiteral("audio/wav")},
                                      {QStringLiteral("ttlSeconds"), 900}});
}

// The outcomes of calls started together.
struct Outcomes
{
    int succeeded = 0;
    QList<std::exception_ptr> errors;
    int pending = 0;
};

QCoro::Task<void> record(HTTPAPIRequest request, Outcomes *outcomes)
{
    ++outcomes->pending;
    try {
        const QJsonObject data = co_await AppNetworkService::sendRequest<QJsonObject>(std::move(request));
        outcomes->succeeded += data.isEmpty() ? 0 : 1;
    } catch (...) {
        outcomes->errors.append(std::current_exception());
    }
    --outcomes->pending;
}

void settle(const Outcomes &outcomes)
{
    ASSERT_TRUE(testsupport::waitFor([&] { return outcomes.pending == 0; })) << "every call ended";
}

const QString waitingLine = QStringLiteral("🔐 [TokenRefreshManager] Token 正在刷新中，等待完成...");

// A refresh hold that the test finishes.
std::shared_ptr<QPromise<void>> heldOpen()
{
    auto hold = std::make_shared<QPromise<void>>();
    hold->start();
    return hold;
}

} // namespace

class TokenExpiryTest : public RequestLayerTest
{
protected:
    QList<QByteArray> bearerTokensSent()
    {
        QList<QByteArray> tokens;
        for (const auto &request : service().receivedRequests(presignPath))
            tokens.append(request.header("Authorization"));
        return tokens;
    }
    qsizetype received(const QString &path) { return service().receivedRequests(path).size(); }
};

TEST_F(TokenExpiryTest, AnExpiredAccessTokenIsRefreshedOnceForAllCallsThatAreThenSentAgain)
{
    session->signIn(service().state(), QStringLiteral("user-1"));
    const QByteArray oldBearer = "Bearer " + session->accessToken.toUtf8();
    service().state().expireAccessToken(session->accessToken);
    // The refresh is held until every call has met the expiry and waits for it.
    session->refreshHold = heldOpen();

    Outcomes outcomes;
    {
        StdoutCapture output;
        for (int i = 0; i < 3; ++i)
            record(presign(), &outcomes);
        ASSERT_TRUE(testsupport::waitFor([&] { return session->refreshes == 1 && output.lines().count(waitingLine) == 2; }));
        session->refreshHold->finish();
        settle(outcomes);
    }
    EXPECT_EQ(outcomes.succeeded, 3);
    EXPECT_TRUE(outcomes.errors.isEmpty());
    EXPECT_EQ(session->refreshes, 1);
    EXPECT_EQ(received(refreshPath), 1);
    const QByteArray newBearer = "Bearer " + session->accessToken.toUtf8();
    EXPECT_NE(newBearer, oldBearer);
    EXPECT_EQ(bearerTokensSent(), (QList<QByteArray>{oldBearer, oldBearer, oldBearer, newBearer, newBearer, newBearer}));
}

TEST_F(TokenExpiryTest, ASecondExpiryAfterTheRefreshReachesTheCallerAsAServiceError)
{
    session->signIn(service().state(), QStringLiteral("user-1"));
    for (int i = 0; i < 2; ++i)
        service().scriptNext("POST", presignPath, DevResponse::businessError(410000, QStringLiteral("token expired")));
    std::optional<StdoutCapture> quiet(std::in_place);
    const auto error = expectError<AppHttpServiceError>(call(presign()));
    quiet.reset();
    EXPECT_EQ(error.kind(), AppHttpServiceError::Kind::ServiceError);
    EXPECT_EQ(error.serviceCode(), 410000);
    EXPECT_EQ(session->refreshes, 1);
    EXPECT_EQ(received(presignPath), 2) << "no third attempt";
}

TEST_F(TokenExpiryTest, AnExpiredRefreshTokenSignsTheUserOutAndFailsTheCall)
{
    session->signIn(service().state(), QStringLiteral("user-1"));
    service().state().expireAccessToken(session->accessToken);
    service().state().expireRefreshToken(session->refreshToken);
    QStringList lines;
    std::optional<StdoutCapture> output(std::in_place);
    const auto error = expectError<OrvNetworkError>(call(presign()));
    lines = output->lines();
    output.reset();

    EXPECT_EQ(error.kind(), OrvNetworkError::Kind::TokenExpired);
    const QString message = localizedString(QStringLiteral("fission_session_expired_sign_in_again"));
    EXPECT_EQ(session->signOutMessages, QStringList{message}) << "signed out once, by the refresh call's answer";
    EXPECT_FALSE(SharedCredentialStore::authorizationHeader());
    EXPECT_EQ(received(presignPath), 1) << "a failed refresh is not followed by a resend with the old token";
    EXPECT_TRUE(lines.contains(QStringLiteral("🔐 [AppNetworkConfig] Refresh Token 过期，进入登录页")));
    const auto logouts = events(QStringLiteral("logout_event_tracking"));
    ASSERT_EQ(logouts.size(), 1);
    EXPECT_EQ(textParam(logouts[0].params, QStringLiteral("sub_event")), QStringLiteral("network_refresh_token_expired"));
    EXPECT_EQ(textParam(logouts[0].params, QStringLiteral("message")), message);
    EXPECT_EQ(std::get<bool>(logouts[0].params.value(QStringLiteral("hasAuthManager"))), true);
    EXPECT_EQ(std::get<qint64>(logouts[0].params.value(QStringLiteral("code"))), 400000);
}

TEST_F(TokenExpiryTest, TheRefreshTokenCodeOnAnyCallSignsOutWithoutARefresh)
{
    session->signIn(service().state(), QStringLiteral("user-1"));
    service().scriptNext("POST", presignPath, DevResponse::businessError(400000, QStringLiteral("sign in again")));
    std::optional<StdoutCapture> quiet(std::in_place);
    const auto error = expectError<OrvNetworkError>(call(presign()));
    quiet.reset();
    EXPECT_EQ(error.kind(), OrvNetworkError::Kind::TokenExpired);
    EXPECT_EQ(session->signOutMessages.size(), 1);
    EXPECT_EQ(session->refreshes, 0);
}

// A sign-in call has no session behind it: the expired-token codes answered to it are its
// caller's errors, not a reason to refresh or to sign the signed-in user out.
TEST_F(TokenExpiryTest, ACallMadeWithoutSessionExpiryHandlingGetsTheExpiryCodesAsServiceErrors)
{
    session->signIn(service().state(), QStringLiteral("user-1"));
    for (const int code : {400000, 410000}) {
        SCOPED_TRACE(code);
        service().scriptNext("POST", presignPath, DevResponse::businessError(code, QStringLiteral("验证码错误")));
        HTTPAPIRequest request = presign();
        request.withoutSessionExpiryHandling();
        std::optional<StdoutCapture> quiet(std::in_place);
        const auto error = expectError<AppHttpServiceError>(call(request));
        quiet.reset();
        EXPECT_EQ(error.kind(), AppHttpServiceError::Kind::ServiceError);
        EXPECT_EQ(error.serviceCode(), code);
        EXPECT_EQ(error.message(), QStringLiteral("验证码错误"));
    }
    EXPECT_TRUE(session->signOutMessages.isEmpty());
    EXPECT_EQ(session->refreshes, 0);
    EXPECT_EQ(received(presignPath), 2) << "each sent once";
    EXPECT_TRUE(SharedCredentialStore::authorizationHeader()) << "still signed in";
    EXPECT_TRUE(events(QStringLiteral("logout_event_tracking")).isEmpty());
}

TEST_F(TokenExpiryTest, WithoutASignInManagerNothingIsRefreshedAndNobodySignedOut)
{
    SessionAuthority::setCurrent({});
    const auto tokens = service().state().signIn(QStringLiteral("user-1"));
    SharedCredentialStore::replace(QStringLiteral("Bearer ") + tokens.accessToken, QStringLiteral("user-1"));
    service().state().expireAccessToken(tokens.accessToken);
    std::optional<StdoutCapture> quiet(std::in_place);
    const auto refresh = expectError<OrvTokenRefreshError>(call(presign()));
    service().scriptNext("POST", presignPath, DevResponse::businessError(400000, QStringLiteral("sign in again")));
    const auto expired = expectError<OrvNetworkError>(call(presign()));
    quiet.reset();

    EXPECT_EQ(refresh.kind(), OrvTokenRefreshError::Kind::NoRefreshHandlerSet);
    EXPECT_EQ(expired.kind(), OrvNetworkError::Kind::TokenExpired);
    EXPECT_TRUE(session->signOutMessages.isEmpty());
    const auto logouts = events(QStringLiteral("logout_event_tracking"));
    ASSERT_EQ(logouts.size(), 1);
    EXPECT_EQ(std::get<bool>(logouts[0].params.value(QStringLiteral("hasAuthManager"))), false);
}

// A failing refresh used to be reported as a success, so every waiting call was sent again with
// the old token; and an expiry answered to the refresh call itself made it wait for itself.
TEST_F(TokenExpiryTest, AFailedRefreshFailsTheWaitingCallWithTheRefreshsError)
{
    struct Case
    {
        const char *name;
        int code;
    };
    for (const Case &c : {Case{"the refresh call is told its token expired", 410000}, Case{"the service is busy", 500100}}) {
        SCOPED_TRACE(c.name);
        OrvTokenRefreshManager::shared().reset();
        session->signIn(service().state(), QStringLiteral("user-1"));
        service().state().expireAccessToken(session->accessToken);
        service().scriptNext("POST", refreshPath, DevResponse::businessError(c.code, QStringLiteral("no")));
        const qsizetype presignsBefore = received(presignPath);
        std::optional<StdoutCapture> quiet(std::in_place);
        const auto error = expectError<AppHttpServiceError>(call(presign()));
        quiet.reset();
        EXPECT_EQ(error.serviceCode(), c.code);
        EXPECT_EQ(received(presignPath) - presignsBefore, 1) << "not sent again with the old token";
    }
    EXPECT_EQ(session->refreshes, 2);
}

TEST_F(TokenExpiryTest, ThreeFailedRefreshesBlockUntilTheNetworkReturnsOrSomeoneSignsIn)
{
    struct Case
    {
        const char *name;
        std::function<void()> unblock;
    };
    const QList<Case> cases = {
        {"connectivity restored", [] { NotificationCenter::defaultCenter().post(NotificationName::flowConnectivityRestored); }},
        {"signed in", [] { AppNetworkConfig::didSignIn(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OrvTokenRefreshManager::shared().reset();
        session->signIn(service().state(), QStringLiteral("user-1"));
        service().state().expireAccessToken(session->accessToken);
        const int refreshesBefore = session->refreshes;
        std::optional<StdoutCapture> quiet(std::in_place);
        for (int i = 0; i < 3; ++i) {
            service().scriptNext("POST", refreshPath, DevResponse::businessError(500100, QStringLiteral("busy")));
            expectError<AppHttpServiceError>(call(presign()));
        }
        const auto blocked = expectError<OrvTokenRefreshError>(call(presign()));
        EXPECT_EQ(blocked.kind(), OrvTokenRefreshError::Kind::MaxRetryExceeded);
        EXPECT_EQ(session->refreshes - refreshesBefore, 3);

        c.unblock();
        EXPECT_NO_THROW(testsupport::runTask(call(presign())));
        quiet.reset();
        EXPECT_EQ(session->refreshes - refreshesBefore, 4);
    }
}

TEST_F(TokenExpiryTest, AResetDuringARefreshWaitsForItsEnd)
{
    session->signIn(service().state(), QStringLiteral("user-1"));
    service().state().expireAccessToken(session->accessToken);
    session->refreshHold = heldOpen();
    const QString resetLine = QStringLiteral("🔐 [TokenRefreshManager] 刷新状态已重置");
    Outcomes outcomes;
    QStringList lines;
    {
        StdoutCapture output;
        record(presign(), &outcomes);
        ASSERT_TRUE(testsupport::waitFor([&] { return session->refreshes == 1; })) << "the refresh is running";
        NotificationCenter::defaultCenter().post(NotificationName::flowConnectivityRestored);
        EXPECT_FALSE(output.lines().contains(resetLine)) << "not while the refresh runs";
        session->refreshHold->finish();
        settle(outcomes);
        ASSERT_TRUE(testsupport::waitFor([&] { return output.lines().contains(resetLine); })) << "reset once the refresh ended";
        lines = output.lines();
    }
    EXPECT_EQ(outcomes.succeeded, 1) << "the waiting call was not cancelled";
    const qsizetype refreshed = lines.indexOf(QStringLiteral("✅ [TokenRefreshManager] Token 刷新成功"));
    const qsizetype reset = lines.indexOf(resetLine);
    ASSERT_GE(refreshed, 0);
    EXPECT_GT(reset, refreshed) << "reset after the refresh ended";
}
