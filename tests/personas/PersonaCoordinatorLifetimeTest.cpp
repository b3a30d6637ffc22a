#include "tests/personas/PersonaCoordinatorFixture.h"

#include "async/Error.h"

using namespace std::chrono_literals;

namespace {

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

} // namespace
