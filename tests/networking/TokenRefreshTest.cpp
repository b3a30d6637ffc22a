#include "NetworkTestSupport.h"

#include "tests/support/StdoutCapture.h"

#include "orv/OrvAuthInterceptor.h"
#include "orv/OrvBusinessStatusInterceptor.h"
#include "orv/OrvRequestBuilder.h"
#include "orv/OrvRetryInterceptor.h"
#include "orv/OrvTokenRefreshError.h"

#include "async/Error.h"

#include <QCoroFuture>
#include <QJsonArray>
#include <QPromise>

#include <vector>

namespace {

class RefreshFailed : public std::runtime_error
{
public:
    RefreshFailed()
        : std::runtime_error("refresh failed")
    {
    }
};

const QString startLine = QStringLiteral("🔄 [TokenRefreshManager] 执行 Token 刷新...");
const QString waitingLine = QStringLiteral("🔐 [TokenRefreshManager] Token 正在刷新中，等待完成...");
const QString successLine = QStringLiteral("✅ [TokenRefreshManager] Token 刷新成功");
const QString failureLine = QStringLiteral("❌ [TokenRefreshManager] Token 刷新失败: refresh failed");

// A refresh handler whose runs stay open until the test ends each of them, with success or an
// error: which caller arrives while a refresh runs is the test's choice, not a timer's.
class HeldHandler
{
public:
    HeldHandler() = default;
    HeldHandler(const HeldHandler &) = delete;
    HeldHandler &operator=(const HeldHandler &) = delete;
    // A run left open ends with success, so that no refresh outlives the test.
    ~HeldHandler()
    {
        for (const auto &run : *m_runs) {
            if (!run->release.future().isFinished())
                run->release.finish();
        }
    }

    OrvTokenRefreshManager::RefreshHandler function() const
    {
        return [runs = m_runs] { return run(runs); };
    }

    // How many runs have started.
    int started() const { return int(m_runs->size()); }

    // Ends run `index` (in the order they started); the handler then returns, or throws `failure`.
    void finish(int index, std::exception_ptr failure = {})
    {
        Run &run = *m_runs->at(size_t(index));
        run.failure = std::move(failure);
        run.release.finish();
    }

private:
    struct Run
    {
        QPromise<void> release;
        std::exception_ptr failure;
    };
    using Runs = std::vector<std::shared_ptr<Run>>;

    static QCoro::Task<void> run(std::shared_ptr<Runs> runs)
    {
        const auto held = std::make_shared<Run>();
        held->release.start();
        runs->push_back(held);
        co_await held->release.future();
        if (held->failure)
            std::rethrow_exception(held->failure);
    }

    std::shared_ptr<Runs> m_runs = std::make_shared<Runs>();
};

// Every outcome of a group of waiters: true, or the error.
struct Outcomes
{
    int succeeded = 0;
    QList<std::exception_ptr> errors;
    int pending = 0;
};

// Starts one call of handleTokenExpired and records its outcome.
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
    ASSERT_TRUE(testsupport::waitFor([&] { return outcomes.pending == 0; })) << "every waiter is resumed";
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
    void TearDown() override
    {
        OrvTokenRefreshManager::resetSharedForTesting();
        testsupport::flushPostedEvents();
    }
};

TEST_F(TokenRefreshManagerTest, WithoutAHandlerFailsAtOnceAndPrintsNothing)
{
    StdoutCapture output;
    EXPECT_EQ(expectError<OrvTokenRefreshError>(refresher().handleTokenExpired()).kind(),
              OrvTokenRefreshError::Kind::NoRefreshHandlerSet);
    EXPECT_EQ(expectError<OrvTokenRefreshError>(refresher().refreshToken()).kind(),
              OrvTokenRefreshError::Kind::NoRefreshHandlerSet);
    EXPECT_TRUE(output.text().isEmpty());
}

TEST_F(TokenRefreshManagerTest, ConcurrentCallersShareOneRefresh)
{
    HeldHandler handler;
    refresher().setRefreshTokenHandler(handler.function());
    Outcomes outcomes;
    QStringList lines;
    {
        StdoutCapture output;
        for (int i = 0; i < 10; ++i)
            join({}, &outcomes);
        EXPECT_EQ(outcomes.pending, 10) << "all wait while the refresh runs";
        handler.finish(0);
        settle(outcomes);
        lines = output.lines();
    }
    EXPECT_EQ(handler.started(), 1);
    EXPECT_EQ(outcomes.succeeded, 10);
    EXPECT_EQ(lines.count(waitingLine), 9);
    EXPECT_EQ(lines.count(startLine), 1);
    EXPECT_EQ(lines.count(successLine), 1);
    EXPECT_FALSE(refresher().shouldRefreshToken(300));
    EXPECT_TRUE(refresher().shouldRefreshToken(-1));
}

TEST_F(TokenRefreshManagerTest, AFailedRefreshGivesEveryWaiterTheHandlersOwnError)
{
    HeldHandler handler;
    refresher().setRefreshTokenHandler(handler.function());
    Outcomes outcomes;
    QStringList lines;
    {
        StdoutCapture output;
        for (int i = 0; i < 3; ++i)
            join({}, &outcomes);
        handler.finish(0, std::make_exception_ptr(RefreshFailed()));
        settle(outcomes);
        lines = output.lines();
    }
    ASSERT_EQ(outcomes.errors.size(), 3);
    for (const auto &error : outcomes.errors)
        EXPECT_NO_THROW(errorAs<RefreshFailed>(error));
    EXPECT_EQ(outcomes.errors.at(0), outcomes.errors.at(2)) << "the same error object";
    EXPECT_TRUE(lines.contains(failureLine));
    EXPECT_EQ(handler.started(), 1);
}

TEST_F(TokenRefreshManagerTest, ThreeFailuresInARowBlockUntilReset)
{
    HeldHandler handler;
    refresher().setRefreshTokenHandler(handler.function());
    StdoutCapture quiet;
    for (int i = 0; i < 3; ++i) {
        Outcomes outcomes;
        join({}, &outcomes);
        handler.finish(i, std::make_exception_ptr(RefreshFailed()));
        settle(outcomes);
        ASSERT_EQ(outcomes.errors.size(), 1);
        EXPECT_NO_THROW(errorAs<RefreshFailed>(outcomes.errors.first()));
    }
    const QString before = quiet.text();
    EXPECT_EQ(expectError<OrvTokenRefreshError>(refresher().handleTokenExpired()).kind(),
              OrvTokenRefreshError::Kind::MaxRetryExceeded);
    EXPECT_EQ(quiet.text(), before) << "a blocked call prints nothing";
    EXPECT_EQ(handler.started(), 3);

    refresher().reset();
    Outcomes unblocked;
    join({}, &unblocked);
    EXPECT_EQ(handler.started(), 4);
    handler.finish(3);
    settle(unblocked);
    EXPECT_EQ(unblocked.succeeded, 1);
}

TEST_F(TokenRefreshManagerTest, ResetCancelsTheWaitersButNotTheRunningRefresh)
{
    HeldHandler handler;
    refresher().setRefreshTokenHandler(handler.function());
    Outcomes outcomes;
    StdoutCapture output;
    join({}, &outcomes);
    join({}, &outcomes);
    refresher().reset();
    settle(outcomes);
    ASSERT_EQ(outcomes.errors.size(), 2);
    for (const auto &error : outcomes.errors)
        EXPECT_EQ(errorAs<OrvTokenRefreshError>(error).kind(), OrvTokenRefreshError::Kind::RefreshCancelled);
    EXPECT_TRUE(output.lines().contains(QStringLiteral("🔐 [TokenRefreshManager] 刷新状态已重置")));
    EXPECT_TRUE(refresher().shouldRefreshToken(300));

    handler.finish(0);
    ASSERT_TRUE(testsupport::waitFor([&] { return output.lines().contains(successLine); })) << "the refresh ran to its end";
    EXPECT_EQ(handler.started(), 1);
    EXPECT_FALSE(refresher().shouldRefreshToken(300)) << "its success still counts";
}

// After a reset, a new caller starts a second refresh while the first still runs. Each run
// answers only the callers that joined it, and the first one ending does not end the second.
TEST_F(TokenRefreshManagerTest, ARunEndingAfterAResetLeavesTheNextRunAndItsCallersAlone)
{
    HeldHandler handler;
    refresher().setRefreshTokenHandler(handler.function());
    StdoutCapture output;
    Outcomes first;
    join({}, &first);
    refresher().reset();
    settle(first);

    Outcomes second;
    join({}, &second);
    join({}, &second);
    ASSERT_EQ(handler.started(), 2) << "the reset let a second refresh start";

    handler.finish(0, std::make_exception_ptr(RefreshFailed()));
    ASSERT_TRUE(testsupport::waitFor([&] { return output.lines().contains(failureLine); })) << "the first run ended";
    EXPECT_EQ(second.pending, 2) << "the first run's outcome is not theirs";

    Outcomes third;
    join({}, &third);
    EXPECT_EQ(handler.started(), 2) << "the second run is still in progress: a new caller joins it";
    handler.finish(1);
    settle(second);
    settle(third);

    ASSERT_EQ(first.errors.size(), 1);
    EXPECT_EQ(errorAs<OrvTokenRefreshError>(first.errors.first()).kind(), OrvTokenRefreshError::Kind::RefreshCancelled);
    EXPECT_EQ(second.succeeded, 2);
    EXPECT_EQ(third.succeeded, 1);
    EXPECT_TRUE(second.errors.isEmpty() && third.errors.isEmpty());
    EXPECT_EQ(output.lines().count(waitingLine), 2);

    Outcomes later;
    join({}, &later);
    EXPECT_EQ(handler.started(), 3) << "the second run's end leaves the manager idle";
    handler.finish(2);
    settle(later);
}

TEST_F(TokenRefreshManagerTest, ACancelledWaiterStopsWaitingAndTheOthersGoOn)
{
    HeldHandler handler;
    refresher().setRefreshTokenHandler(handler.function());
    async::CancellationSource source;
    Outcomes cancelled;
    Outcomes others;
    StdoutCapture quiet;
    join(source.token(), &cancelled);
    join({}, &others);
    source.cancel();
    settle(cancelled);
    ASSERT_EQ(cancelled.errors.size(), 1);
    EXPECT_NO_THROW(errorAs<async::CancelledError>(cancelled.errors.first()));
    EXPECT_EQ(others.pending, 1) << "still waiting for the refresh";
    handler.finish(0);
    settle(others);
    EXPECT_EQ(others.succeeded, 1);
    EXPECT_EQ(handler.started(), 1);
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
                [this] {
                    ++joined;
                    return refreshThroughManager();
                },
                QSet<qint64>{400000}, nullptr));
        });
        OrvTokenRefreshManager::shared().setRefreshTokenHandler([this] { return fetchToken(this); });
    }

    static QCoro::Task<void> refreshThroughManager() { co_await OrvTokenRefreshManager::shared().handleTokenExpired(); }

    static QCoro::Task<void> fetchToken(TokenRefreshFlowTest *self)
    {
        ++self->refreshes;
        if (self->refreshFails)
            throw RefreshFailed();
        if (const std::shared_ptr<QPromise<void>> hold = self->refreshHold)
            co_await hold->future();
        OrvRequestBuilder builder = OrvRequestBuilder::post("api", "/auth/refresh");
        builder.setRequiresCommonHeaders(false);
        const auto response = co_await OrvNetworkManager::shared().request<QJsonObject>(builder);
        self->token = response.data.value(QStringLiteral("data")).toObject().value(QStringLiteral("token")).toString();
    }

    QString token = QStringLiteral("stale");
    int refreshes = 0;
    int joined = 0; // calls that met the expiry and joined the refresh
    bool refreshFails = false;
    // While set, a refresh waits for it to finish before asking the service.
    std::shared_ptr<QPromise<void>> refreshHold;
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
    // The refresh is held until every call has learnt of the expiry and joined it.
    refreshHold = std::make_shared<QPromise<void>>();
    refreshHold->start();
    QList<QString> tokens;
    QList<std::exception_ptr> errors;
    int pending = 0;
    {
        StdoutCapture quiet;
        for (int i = 0; i < 8; ++i)
            expiring(&manager(), &tokens, &errors, &pending);
        ASSERT_TRUE(testsupport::waitFor([&] { return joined == 8; }));
        refreshHold->finish();
        ASSERT_TRUE(testsupport::waitFor([&] { return pending == 0; }));
    }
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
    const auto blocked = expectError<OrvTokenRefreshError>(
        manager().request<QJsonObject>(OrvRequestBuilder::get("api", "/expiring")));
    quiet.reset();
    EXPECT_EQ(blocked.kind(), OrvTokenRefreshError::Kind::MaxRetryExceeded);
    EXPECT_EQ(refreshes, 3);
}

TEST_F(TokenRefreshFlowTest, ARefreshTokenCodeFailsWithTokenExpired)
{
    std::optional<StdoutCapture> quiet(std::in_place);
    const auto error = expectError<OrvNetworkError>(
        manager().request<QJsonObject>(OrvRequestBuilder::get("api", "/business/400000")));
    quiet.reset();
    EXPECT_EQ(error.kind(), OrvNetworkError::Kind::TokenExpired);
    EXPECT_EQ(refreshes, 0);
}
