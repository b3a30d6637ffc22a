#include "tests/personas/PersonaCoordinatorFixture.h"

#include "async/Error.h"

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
        fake->records = {customRecord(QStringLiteral("1001"), 0)};
        fake->hold();
    }
};

TEST_F(PersonaCoordinatorLifetimeTest, ARefreshWhoseCoordinatorIsGoneEndsCancelledAndStoresNothing)
{
    const VozoZovurido before = settingsStore->settings();
    QCoro::Task<void> refreshing = coordinator->refreshPersonas();

    coordinator.reset();
    fake->release();

    expectError<async::CancelledError>(std::move(refreshing));
    EXPECT_EQ(settingsStore->settings(), before);
    EXPECT_EQ(cacheStore->loadSnapshot(QStringLiteral("42")), std::nullopt);
}

TEST_F(PersonaCoordinatorLifetimeTest, AChangeWhoseCoordinatorIsGoneEndsAsCancelled)
{
    QCoro::Task<OrvResult<PersonaConfig>> creating = coordinator->createPersona("One", "", "");
    QCoro::Task<OrvResult<std::monostate>> deleting = coordinator->deletePersona(customPersona("1001", 0));

    coordinator.reset();
    fake->release();

    const OrvResult<PersonaConfig> created = testsupport::runTask(std::move(creating));
    EXPECT_THROW(created.value(), async::CancelledError);
    const OrvResult<std::monostate> deleted = testsupport::runTask(std::move(deleting));
    EXPECT_THROW(deleted.value(), async::CancelledError);
    EXPECT_EQ(fake->calls, 2); // no refresh followed
    EXPECT_EQ(cacheStore->loadSnapshot(QStringLiteral("42")), std::nullopt);
}

} // namespace
