#include "NetworkTestSupport.h"

#include "tests/support/StdoutCapture.h"

#include "orv/OrvAuthInterceptor.h"
#include "orv/OrvBusinessStatusInterceptor.h"
#include "orv/OrvRequestBuilder.h"
#include "orv/OrvRetryInterceptor.h"
#include "orv/OrvTokenRefreshError.h"

#include "async/Error.h"
#include "async/Sleep.h"

#include <QJsonArray>

using namespace std::chrono_literals;

namespace {

class RefreshFailed : public std::runtime_error
{
public:
    RefreshFailed()
        : std::runtime_error("refresh failed")
    {
    }
};

// A refresh handler that counts its runs, takes `duration` and then succeeds or fails.
struct Handler
{
    int runs = 0;
    bool fails = false;
    std::chrono::milliseconds duration{200};

    static QCoro::Task<void> run(Handler *self)
    {
        ++self->runs;
        co_await async::sleepFor(self->duration);
        if (self->fails)
            throw RefreshFailed();
    }

    OrvTokenRefreshManager::RefreshHandler function()
    {
        return [this] { return run(this); };
    }
};

// Every outcome of a group of waiters: true, or the error.
struct Outcomes
{
    int succeeded = 0;
    QList<std::exception_ptr> errors;
    int pending = 0;
};

// Starts one call of `join` (handleTokenExpired or refreshToken) and records its outcome.
QCoro::Task<void> join(async::CancellationToken token, Outcomes *outcomes)
{
    ++outcomes->pending;
    try {
        // Awaited in a statement of its own: GCC 12 miscompiles a co_await inside an if condition.
        const bool succeeded = co_await OrvTokenRefreshManager::shared().handleTokenExpired(token);
        outcomes->succeeded += succeeded ? 1 : 0;
    } catch (...) {
        outcomes->errors.append(std::current_exception());
    }
    --outcomes->pending;
}

void settle(const Outcomes &outcomes)
{
    for (int i = 0; i < 400 && outcomes.pending > 0; ++i)
        testsupport::spinFor(10ms);
    ASSERT_EQ(outcomes.pending, 0) << "every waiter is resumed";
}

OrvTokenRefreshManager &refresher()
{
    return OrvTokenRefreshManager::shared();
}

} // namespace

class TokenRefreshManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { OrvTokenRefreshManager::resetSharedForTesting(); }
    void TearDown() override { OrvTokenRefreshManager::resetSharedForTesting(); }
};

TEST_F(TokenRefreshManagerTest, WithoutAHandlerFailsAtOnceAndPrintsNothing)
{
    StdoutCapture output;
    EXPECT_EQ(expectError<OrvTokenRefreshError>(refresher().handleTokenExpired()).kind(), OrvTokenRefreshError::Kind::NoRefreshHandlerSet);
    EXPECT_EQ(expectError<OrvTokenRefreshError>(refresher().refreshToken()).kind(), OrvTokenRefreshError::Kind::NoRefreshHandlerSet);
    EXPECT_TRUE(output.text().isEmpty());
}

TEST_F(TokenRefreshManagerTest, ConcurrentCallersShareOneRefresh)
{
    Handler handler;
    refresher().setRefreshTokenHandler(handler.function());
    Outcomes outcomes;
    QStringList lines;
    {
        StdoutCapture output;
        for (int i = 0; i < 10; ++i)
            join({}, &outcomes);
        settle(outcomes);
        lines = output.lines();
    }
    EXPECT_EQ(handler.runs, 1);
    EXPECT_EQ(outcomes.succeeded, 10);
    EXPECT_EQ(lines.count(QStringLiteral("🔐 [TokenRefreshManager] Token 正在刷新中，等待完成...")), 9);
    EXPECT_EQ(lines.count(QStringLiteral("🔄 [TokenRefreshManager] 执行 Token 刷新...")), 1);
    EXPECT_EQ(lines.count(QStringLiteral("✅ [TokenRefreshManager] Token 刷新成功")), 1);
    EXPECT_FALSE(refresher().shouldRefreshToken(300));
    EXPECT_TRUE(refresher().shouldRefreshToken(-1));
}

TEST_F(TokenRefreshManagerTest, AFailedRefreshGivesEveryWaiterTheHandlersOwnError)
{
    Handler handler;
    handler.fails = true;
    refresher().setRefreshTokenHandler(handler.function());
    Outcomes outcomes;
    QStringList lines;
    {
        StdoutCapture output;
        for (int i = 0; i < 3; ++i)
            join({}, &outcomes);
        settle(outcomes);
        lines = output.lines();
    }
    ASSERT_EQ(outcomes.errors.size(), 3);
    for (const auto &error : outcomes.errors)
        EXPECT_NO_THROW(errorAs<RefreshFailed>(error));
    EXPECT_EQ(outcomes.errors.at(0), outcomes.errors.at(2)) << "the same error object";
    EXPECT_TRUE(lines.contains(QStringLiteral("❌ [TokenRefreshManager] Token 刷新失败: refresh failed")));
    EXPECT_EQ(handler.runs, 1);
}

TEST_F(TokenRefreshManagerTest, ThreeFailuresInARowBlockUntilReset)
{
    Handler handler;
    handler.fails = true;
    handler.duration = 0ms;
    refresher().setRefreshTokenHandler(handler.function());
    StdoutCapture quiet;
    for (int i = 0; i < 3; ++i)
        EXPECT_THROW(testsupport::runTask(refresher().handleTokenExpired()), RefreshFailed);
    QString printed;
    {
        StdoutCapture output;
        try {
            testsupport::runTask(refresher().handleTokenExpired());
            ADD_FAILURE() << "not blocked";
        } catch (const OrvTokenRefreshError &error) {
            EXPECT_EQ(error.kind(), OrvTokenRefreshError::Kind::MaxRetryExceeded);
        }
        printed = output.text();
    }
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_EQ(handler.runs, 3);
    refresher().reset();
    handler.fails = false;
    EXPECT_TRUE(testsupport::runTask(refresher().refreshToken()));
    EXPECT_EQ(handler.runs, 4);
}

TEST_F(TokenRefreshManagerTest, ResetCancelsTheWaitersButNotTheRunningRefresh)
{
    Handler handler;
    refresher().setRefreshTokenHandler(handler.function());
    Outcomes outcomes;
    StdoutCapture quiet;
    join({}, &outcomes);
    join({}, &outcomes);
    testsupport::spinFor(20ms);
    refresher().reset();
    settle(outcomes);
    ASSERT_EQ(outcomes.errors.size(), 2);
    for (const auto &error : outcomes.errors)
        EXPECT_EQ(errorAs<OrvTokenRefreshError>(error).kind(), OrvTokenRefreshError::Kind::RefreshCancelled);
    EXPECT_TRUE(refresher().shouldRefreshToken(300));
    testsupport::spinFor(300ms);
    EXPECT_EQ(handler.runs, 1);
}

TEST_F(TokenRefreshManagerTest, ACancelledWaiterStopsWaitingAndTheOthersGoOn)
{
    Handler handler;
    refresher().setRefreshTokenHandler(handler.function());
    async::CancellationSource source;
    Outcomes cancelled;
    Outcomes others;
    StdoutCapture quiet;
    join(source.token(), &cancelled);
    join({}, &others);
    testsupport::spinFor(20ms);
    source.cancel();
    settle(cancelled);
    ASSERT_EQ(cancelled.errors.size(), 1);
    EXPECT_NO_THROW(errorAs<async::CancelledError>(cancelled.errors.first()));
    EXPECT_EQ(others.pending, 1) << "still waiting for the refresh";
    settle(others);
    EXPECT_EQ(others.succeeded, 1);
    EXPECT_EQ(handler.runs, 1);
}

// The application's set-up: the business-status interceptor refreshes through the shared
// refresh manager, whose handler asks the service for a new token.
class TokenRefreshFlowTest : public NetworkTest
{
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        configure([this](auto &b) {
            b.addRequestInterceptor(std::make_shared<OrvAuthInterceptor>());
            b.addRequestInterceptor(std::make_shared<OrvRetryInterceptor>());
            b.setCommonHeadersProvider([this](const std::optional<OrvDomainKey> &) {
                return OrvHTTPHeaders{{"Authorization", "Bearer " + token}};
            });
            b.addResponseInterceptor(std::make_shared<OrvBusinessStatusInterceptor>(
                QStringLiteral("code"), QSet<qint64>{0}, QSet<qint64>{410000},
                [] { return refreshThroughManager(); }, QSet<qint64>{400000}, nullptr));
        });
        OrvTokenRefreshManager::shared().setRefreshTokenHandler([this] { return fetchToken(this); });
    }

    static QCoro::Task<void> refreshThroughManager() { co_await OrvTokenRefreshManager::shared().handleTokenExpired(); }

    static QCoro::Task<void> fetchToken(TokenRefreshFlowTest *self)
    {
        ++self->refreshes;
        if (self->refreshFails)
            throw RefreshFailed();
        OrvRequestBuilder builder = OrvRequestBuilder::post("api", "/auth/refresh");
        builder.setRequiresCommonHeaders(false);
        const auto response = co_await OrvNetworkManager::shared().request<QJsonObject>(builder);
        self->token = response.data.value(QStringLiteral("data")).toObject().value(QStringLiteral("token")).toString();
    }

    QString token = QStringLiteral("stale");
    int refreshes = 0;
    bool refreshFails = false;
};

QCoro::Task<void> expiring(OrvNetworkManager *manager, QList<QString> *tokens, QList<std::exception_ptr> *errors, int *pending)
{
    ++*pending;
    try {
        const auto response = co_await manager->request<QJsonObject>(OrvRequestBuilder::get("api", "/expiring"));
        tokens->append(response.data.value(QStringLiteral("data")).toObject().value(QStringLiteral("token")).toString());
    } catch (...) {
        errors->append(std::current_exception());
    }
    --*pending;
}

TEST_F(TokenRefreshFlowTest, ManyExpiredCallsShareOneRefreshAndAreRepeatedWithTheNewToken)
{
    // The refresh answers late, so that every call learns of the expiry while it runs.
    service().setDelay("POST", QStringLiteral("/auth/refresh"), 300ms);
    QList<QString> tokens;
    QList<std::exception_ptr> errors;
    int pending = 0;
    {
        StdoutCapture quiet;
        for (int i = 0; i < 8; ++i)
            expiring(&manager(), &tokens, &errors, &pending);
        for (int i = 0; i < 500 && pending > 0; ++i)
            testsupport::spinFor(10ms);
    }
    ASSERT_EQ(pending, 0);
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(tokens, QList<QString>(8, QStringLiteral("token-1")));
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(service().receivedRequests(QStringLiteral("/auth/refresh")).size(), 1);
    EXPECT_EQ(service().receivedRequests(QStringLiteral("/expiring")).size(), 16) << "each call is repeated once";
}

TEST_F(TokenRefreshFlowTest, AFailingRefreshEndsTheCallWithItsErrorAndThreeFailuresBlock)
{
    refreshFails = true;
    std::optional<StdoutCapture> quiet(std::in_place);
    for (int i = 0; i < 3; ++i)
        expectError<RefreshFailed>(manager().request<QJsonObject>(OrvRequestBuilder::get("api", "/expiring")));
    const auto blocked = expectError<OrvTokenRefreshError>(manager().request<QJsonObject>(OrvRequestBuilder::get("api", "/expiring")));
    quiet.reset();
    EXPECT_EQ(blocked.kind(), OrvTokenRefreshError::Kind::MaxRetryExceeded);
    EXPECT_EQ(refreshes, 3);
}

TEST_F(TokenRefreshFlowTest, ARefreshTokenCodeFailsWithTokenExpired)
{
    std::optional<StdoutCapture> quiet(std::in_place);
    const auto error = expectError<OrvNetworkError>(manager().request<QJsonObject>(OrvRequestBuilder::get("api", "/business/400000")));
    quiet.reset();
    EXPECT_EQ(error.kind(), OrvNetworkError::Kind::TokenExpired);
    EXPECT_EQ(refreshes, 0);
}
