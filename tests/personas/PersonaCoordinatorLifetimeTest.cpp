#include "tests/personas/PersonaCoordinatorFixture.h"

#include "personas/UserPreferenceCoordinator.h"
#include "personas/UserPreferenceService.h"

#include "async/Error.h"
#include "tests/support/RunTask.h"
#include "tools/dev-service/HotwordBook.h"

#include <functional>

using namespace std::chrono_literals;

namespace {

// A result's failure thrown, so that every operation ends the same way.
template<typename T>
QCoro::Task<void> thrownOnFailure(QCoro::Task<OrvResult<T>> task)
{
    const OrvResult<T> result = co_await std::move(task);
    (void)result.value();
}

// The coordinator may go while a service call is under way; what the call brings back is then
// dropped.
class PersonaCoordinatorLifetimeTest : public PersonaCoordinatorTest
{
protected:
    void SetUp() override
    {
        PersonaCoordinatorTest::SetUp();
        signIn(QStringLiteral("42"));
        service().setDelay("GET", listPath, 100ms);
        service().setDelay("POST", personasPath, 100ms);
    }
};

TEST_F(PersonaCoordinatorLifetimeTest, ARefreshWhoseCoordinatorIsGoneEndsCancelledAndStoresNothing)
{
    addOnService(QStringLiteral("42"), 0, QStringLiteral("Zero"));
    const VozoZovurido before = settingsStore->settings();
    QCoro::Task<void> refreshing = coordinator->refreshPersonas();

    coordinator.reset();

    expectError<async::CancelledError>(std::move(refreshing));
    EXPECT_EQ(settingsStore->settings(), before);
    EXPECT_EQ(cacheStore->loadSnapshot(QStringLiteral("42")), std::nullopt);
}

TEST_F(PersonaCoordinatorLifetimeTest, ACreateWhoseCoordinatorIsGoneEndsAsCancelled)
{
    QCoro::Task<OrvResult<PersonaConfig>> creating = coordinator->createPersona("One", "", "");

    coordinator.reset();

    const OrvResult<PersonaConfig> created = testsupport::runTask(std::move(creating));
    EXPECT_THROW(created.value(), async::CancelledError);
    EXPECT_EQ(service().receivedRequests(listPath).size(), 0); // no refresh followed
    EXPECT_EQ(cacheStore->loadSnapshot(QStringLiteral("42")), std::nullopt);
}

// At quit the coordinators go while their requests are still unanswered: when the answers come,
// each operation ends without touching its coordinator (the sanitizers would see it) and stores
// nothing.
TEST_F(PersonaCoordinatorLifetimeTest, OperationsHeldOnTheServiceEndWithoutTheirGoneCoordinator)
{
    service().setDelay("GET", listPath, 0ms);
    service().setDelay("POST", personasPath, 0ms);
    const qint64 mine = addOnService(QStringLiteral("42"), 0, QStringLiteral("Mine"));
    testsupport::runTask(coordinator->refreshPersonas());
    const PersonaConfig stored = *this->stored(QString::number(mine));

    // Each operation is started on a fresh coordinator; the answer on `path` is held.
    using Start = std::function<QCoro::Task<void>(PersonaCoordinator &)>;
    struct Case
    {
        const char *name;
        QByteArray method;
        QString path;
        Start start;
    };
    const Case cases[] = {
        {"refresh", "GET", listPath, [](PersonaCoordinator &c) { return c.refreshPersonas(); }},
        {"create, at its request", "POST", personasPath,
         [&](PersonaCoordinator &c) { return thrownOnFailure(c.createPersona("One", "", "")); }},
        {"create, at the refresh after it", "GET", listPath,
         [&](PersonaCoordinator &c) { return thrownOnFailure(c.createPersona("Two", "", "")); }},
        {"update, at the refresh after it", "GET", listPath,
         [&](PersonaCoordinator &c) { return thrownOnFailure(c.updatePersona(stored, "Mine too", "", "")); }},
        {"delete, at the refresh after it", "GET", listPath,
         [&](PersonaCoordinator &c) { return thrownOnFailure(c.deletePersona(stored)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        coordinator = makeCoordinator();
        testsupport::runTask(coordinator->refreshPersonas()); // what the cases before did on the service
        const VozoZovurido before = settingsStore->settings();
        service().holdAnswers(c.method, c.path);
        QCoro::Task<void> running = c.start(*coordinator);
        ASSERT_TRUE(testsupport::waitFor([&] { return service().heldAnswers(c.method, c.path) == 1; }));

        coordinator.reset();
        service().releaseAnswers(c.method, c.path);

        EXPECT_THROW(testsupport::runTask(std::move(running)), async::CancelledError);
        EXPECT_EQ(settingsStore->settings(), before);
    }
}

TEST_F(PersonaCoordinatorLifetimeTest, AHotwordOperationHeldOnTheServiceEndsWithoutItsGoneCoordinator)
{
    service().state().hotwords().add(QStringLiteral("42"), QStringLiteral("alpha"));
    auto hotwords = std::make_unique<UserPreferenceCoordinator>(
        std::make_shared<UserPreferenceService>(RodaLogger(QStringLiteral("userprefs.api"))), *settingsStore, sessions,
        RodaLogger(QStringLiteral("userprefs")));
    const VozoZovurido before = settingsStore->settings();
    service().holdAnswers("GET", UserPreferenceService::hotwordsPath);
    QCoro::Task<OrvResult<QStringList>> refreshing = hotwords->refreshHotwords();
    ASSERT_TRUE(testsupport::waitFor([&] { return service().heldAnswers("GET", UserPreferenceService::hotwordsPath) == 1; }));

    hotwords.reset();
    service().releaseAnswers("GET", UserPreferenceService::hotwordsPath);

    const OrvResult<QStringList> refreshed = testsupport::runTask(std::move(refreshing));
    EXPECT_THROW(refreshed.value(), async::CancelledError);
    EXPECT_EQ(settingsStore->settings(), before);
}

} // namespace
