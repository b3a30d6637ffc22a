#include "tests/dictation/StartedTask.h"
#include "tests/personas/PersonaCoordinatorFixture.h"
#include "tests/support/LogCapture.h"

#include "async/Error.h"
#include "core/Localization.h"
#include "orv/OrvNetworkManager.h"
#include "services/AppHttpServiceError.h"
#include "services/CancelledCall.h"

#include <QJsonArray>

using devservice::DevResponse;
using namespace std::chrono_literals;

namespace {

const QString user = QStringLiteral("42");
const QStringList catalogueIDs{"default", "translator", "commandLineMaster", "boss", "partner", "coworker", "vibeCoding"};

class PersonaCoordinatorFlowTest : public PersonaCoordinatorTest
{
protected:
    void SetUp() override
    {
        PersonaCoordinatorTest::SetUp();
        signIn(user);
    }

    // The lines the coordinator logged.
    static QStringList coordinatorLines(const LogCapture &log)
    {
        return log.messages(QStringLiteral("com.kesto.agent.personas"));
    }

    std::optional<PersonaCacheSnapshot> cached(const QString &userID = user) const { return cacheStore->loadSnapshot(userID); }

    PersonaCacheSnapshot storedSnapshot() const
    {
        return {settingsStore->settings().personas, settingsStore->settings().activePersonaID};
    }

    void failNextListRequest() { service().scriptNext("GET", listPath, DevResponse::businessError(500100, "list down")); }
};

// The error of a failed result, as E; fails the test when the result is a value or another error.
template<typename E, typename T>
E failure(const OrvResult<T> &result)
{
    try {
        result.value();
    } catch (const E &error) {
        return error;
    }
    ADD_FAILURE() << "the call succeeded";
    throw std::runtime_error("no error");
}

TEST_F(PersonaCoordinatorFlowTest, RefreshStoresTheServicesPersonasInOrderAndCachesThemForTheUser)
{
    const QString three = QString::number(addOnService(user, 3, QStringLiteral("Three")));
    const QString one = QString::number(addOnService(user, 1, QStringLiteral("One")));
    book().customBeforeBuiltin = true;
    book().unsortedIndexes = true;
    book().extraCustomRecords = {QJsonObject{{"id", "9001"}, {"personaType", "custom"}, {"name", "No index"}}};
    settingsStore->setActivePersona(QStringLiteral("boss"));

    testsupport::runTask(coordinator->refreshPersonas());

    EXPECT_EQ(storedIDs(), (catalogueIDs + QStringList{one, three, "9001"}));
    EXPECT_EQ(settingsStore->settings().activePersonaID, QStringLiteral("boss"));
    EXPECT_EQ(cached(), storedSnapshot());
    EXPECT_EQ(storedDefaults()->string(PersonaCacheStore::defaultUserKey), user);
}

TEST_F(PersonaCoordinatorFlowTest, RefreshMakesTheFirstPersonaActiveWhenTheActiveOneIsGone)
{
    const QString mine = QString::number(addOnService(user, 0, QStringLiteral("Mine")));
    testsupport::runTask(coordinator->refreshPersonas());
    settingsStore->setActivePersona(mine);
    book().remove(user, 0);

    testsupport::runTask(coordinator->refreshPersonas());

    EXPECT_EQ(storedIDs(), catalogueIDs);
    EXPECT_EQ(settingsStore->settings().activePersonaID, QStringLiteral("default"));
    EXPECT_EQ(cached(), storedSnapshot());
}

TEST_F(PersonaCoordinatorFlowTest, AnEmptyListFromTheServiceLeavesTheDefaultPersona)
{
    addOnService(user, 0, QStringLiteral("Mine"));
    testsupport::runTask(coordinator->refreshPersonas());
    settingsStore->setActivePersona(settingsStore->settings().personas.last().id);
    book().answerEmptyList = true;

    testsupport::runTask(coordinator->refreshPersonas());

    // Not an empty list: the active id must name a persona that exists.
    EXPECT_EQ(settingsStore->settings().personas, QList{PersonaConfig::builtinPersonas().first()});
    EXPECT_EQ(settingsStore->settings().activePersonaID, QStringLiteral("default"));
    EXPECT_EQ(cached(), storedSnapshot());
}

TEST_F(PersonaCoordinatorFlowTest, RefreshSignedOutOnlyLogs)
{
    signOut();
    const VozoZovurido before = settingsStore->settings();
    LogCapture log;

    testsupport::runTask(coordinator->refreshPersonas());

    ASSERT_EQ(coordinatorLines(log).size(), 1);
    EXPECT_TRUE(coordinatorLines(log).first().endsWith(QStringLiteral("] Persona refresh skipped (unauthenticated).")));
    EXPECT_EQ(log.entries().first().type, QtInfoMsg);
    EXPECT_EQ(settingsStore->settings(), before);
    EXPECT_EQ(cached(), std::nullopt);
    EXPECT_EQ(personaRequests(), 0);
}

TEST_F(PersonaCoordinatorFlowTest, AFailedRefreshLogsAndThrowsAndKeepsWhatWasStored)
{
    testsupport::runTask(coordinator->refreshPersonas());
    const VozoZovurido before = settingsStore->settings();
    const std::optional<PersonaCacheSnapshot> cachedBefore = cached();
    addOnService(user, 0, QStringLiteral("Mine"));
    failNextListRequest();
    LogCapture log;

    const AppHttpServiceError error = expectError<AppHttpServiceError>(coordinator->refreshPersonas());

    EXPECT_EQ(error.serviceCode(), 500100);
    ASSERT_EQ(coordinatorLines(log).size(), 1);
    EXPECT_TRUE(coordinatorLines(log).first().endsWith(QStringLiteral("] Persona refresh failed: list down")))
        << coordinatorLines(log).first().toStdString();
    EXPECT_EQ(settingsStore->settings(), before);
    EXPECT_EQ(cached(), cachedBefore);
}

// The quit ends the calls in flight, cancelled (as the program does once its event loop has
// ended): a refresh that it ends is no failure. It passes the cancellation on, unlogged, and keeps
// what was stored.
TEST_F(PersonaCoordinatorFlowTest, ARefreshEndedByTheQuitPassesItsCancellationUnlogged)
{
    testsupport::runTask(coordinator->refreshPersonas());
    const VozoZovurido before = settingsStore->settings();
    const std::optional<PersonaCacheSnapshot> cachedBefore = cached();
    service().holdAnswers("GET", listPath);
    StartedTask<void> refresh(coordinator->refreshPersonas());
    ASSERT_TRUE(testsupport::waitFor([&] { return service().heldAnswers("GET", listPath) == 1; }));

    LogCapture log;
    OrvNetworkManager::finishAllSessions();
    ASSERT_TRUE(testsupport::waitFor([&] { return refresh.done(); }));
    EXPECT_TRUE(isCancelledCall(refresh.error())) << async::describeError(refresh.error()).toStdString();
    EXPECT_TRUE(coordinatorLines(log).isEmpty()) << log.allText().toStdString();
    EXPECT_EQ(settingsStore->settings(), before);
    EXPECT_EQ(cached(), cachedBefore);
    service().releaseAnswers("GET", listPath);
}

TEST_F(PersonaCoordinatorFlowTest, CreateSendsTheNormalisedInputAndMakesTheNewPersonaActive)
{
    addOnService(user, 0, QStringLiteral("Zero"));
    addOnService(user, 3, QStringLiteral("Three"));
    book().extraCustomRecords = {QJsonObject{{"id", "9001"}, {"personaType", "custom"}, {"name", "No index"}}};
    testsupport::runTask(coordinator->refreshPersonas());

    const OrvResult<PersonaConfig> result = testsupport::runTask(
        coordinator->createPersona("  New one ", " ", "\n Keep it short. "));

    const QJsonObject body = service().receivedRequests(personasPath).last().jsonBody();
    EXPECT_EQ(body.value("personaIndex").toInteger(), 4);
    EXPECT_EQ(body.value("name").toString(), QStringLiteral("New one"));
    EXPECT_EQ(body.value("icon").toString(), QStringLiteral("person.crop.circle"));
    EXPECT_EQ(body.value("prompt").toString(), QStringLiteral("Keep it short."));
    ASSERT_TRUE(result.hasValue());
    const PersonaConfig created = result.value();
    EXPECT_EQ(created.personaIndex, 4);
    EXPECT_EQ(stored(created.id), created);
    EXPECT_EQ(settingsStore->settings().activePersonaID, created.id);
    EXPECT_EQ(cached(), storedSnapshot());
}

TEST_F(PersonaCoordinatorFlowTest, RefusedInputSendsNothing)
{
    testsupport::runTask(coordinator->refreshPersonas());
    const QString mine = QString::number(addOnService(user, 0, QStringLiteral("Mine")));
    testsupport::runTask(coordinator->refreshPersonas());
    const PersonaConfig custom = *stored(mine);
    const qsizetype requestsBefore = personaRequests();
    PersonaConfig customTyped = custom;
    customTyped.id = QStringLiteral("translator");

    struct Case
    {
        const char *name;
        std::function<std::exception_ptr()> call;
        PersonaDomainError::Kind kind;
        QString description;
    };
    const auto errorOf = [](auto task) { return testsupport::runTask(std::move(task)).error(); };
    const Case cases[] = {
        {"create with a blank name", [&] { return errorOf(coordinator->createPersona(" \n", "star", "s")); },
         PersonaDomainError::Kind::ValidationFailed, localizedString("persona_name_required")},
        {"update with a blank name", [&] { return errorOf(coordinator->updatePersona(custom, "  ", "star", "s")); },
         PersonaDomainError::Kind::ValidationFailed, localizedString("persona_name_required")},
        {"update of a built-in persona",
         [&] { return errorOf(coordinator->updatePersona(PersonaConfig::builtinPersonas()[1], "A", "", "")); },
         PersonaDomainError::Kind::ValidationFailed, localizedString("persona_builtin_copy_before_edit")},
        {"update of a custom persona with a catalogue id",
         [&] { return errorOf(coordinator->updatePersona(customTyped, "A", "", "")); },
         PersonaDomainError::Kind::ValidationFailed, localizedString("persona_builtin_copy_before_edit")},
        {"delete of the default persona",
         [&] { return errorOf(coordinator->deletePersona(PersonaConfig::builtinPersonas().first())); },
         PersonaDomainError::Kind::ValidationFailed, localizedString("persona_default_cannot_delete")},
        {"create signed out",
         [&] {
             signOut();
             return errorOf(coordinator->createPersona("A", "", ""));
         },
         PersonaDomainError::Kind::Unauthorized, localizedString("persona_sync_requires_sign_in")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const VozoZovurido before = settingsStore->settings();
        const std::exception_ptr error = c.call();
        try {
            std::rethrow_exception(error);
        } catch (const PersonaDomainError &refusal) {
            EXPECT_EQ(refusal.kind(), c.kind);
            EXPECT_EQ(refusal.localizedDescription(), c.description);
        } catch (...) {
            ADD_FAILURE() << "another error";
        }
        EXPECT_EQ(personaRequests(), requestsBefore);
        EXPECT_EQ(settingsStore->settings(), before);
    }
}

TEST_F(PersonaCoordinatorFlowTest, UpdateChangesThePersonaAndKeepsTheActiveOne)
{
    const QString mine = QString::number(addOnService(user, 2, QStringLiteral("Mine")));
    testsupport::runTask(coordinator->refreshPersonas());
    settingsStore->setActivePersona(QStringLiteral("boss"));

    const OrvResult<PersonaConfig> result = testsupport::runTask(
        coordinator->updatePersona(*stored(mine), " Renamed ", "leaf", "Calmer."));

    ASSERT_TRUE(result.hasValue());
    EXPECT_EQ(result.value().name, QStringLiteral("Renamed"));
    EXPECT_EQ(stored(mine), result.value());
    EXPECT_EQ(book().customPersonas(user).first().texts.name, QStringLiteral("Renamed"));
    EXPECT_EQ(settingsStore->settings().activePersonaID, QStringLiteral("boss"));
    EXPECT_EQ(cached(), storedSnapshot());
}

TEST_F(PersonaCoordinatorFlowTest, DeletingTheActivePersonaMakesTheFirstOneActive)
{
    const QString mine = QString::number(addOnService(user, 0, QStringLiteral("Mine")));
    testsupport::runTask(coordinator->refreshPersonas());
    settingsStore->setActivePersona(mine);

    EXPECT_TRUE(testsupport::runTask(coordinator->deletePersona(*stored(mine))).hasValue());

    EXPECT_TRUE(book().customPersonas(user).isEmpty());
    EXPECT_EQ(storedIDs(), catalogueIDs);
    EXPECT_EQ(settingsStore->settings().activePersonaID, QStringLiteral("default"));
    EXPECT_EQ(cached(), storedSnapshot());
}

TEST_F(PersonaCoordinatorFlowTest, DeletingABuiltinPersonaOtherThanTheDefaultHidesIt)
{
    testsupport::runTask(coordinator->refreshPersonas());

    EXPECT_TRUE(testsupport::runTask(coordinator->deletePersona(*stored(QStringLiteral("translator")))).hasValue());

    EXPECT_EQ(book().hiddenBuiltinKeys(user), QStringList{"translator"});
    EXPECT_FALSE(stored(QStringLiteral("translator")));
}

TEST_F(PersonaCoordinatorFlowTest, ARepositoryErrorIsTheFailureAndNothingIsRefreshed)
{
    testsupport::runTask(coordinator->refreshPersonas());
    service().scriptNext("POST", personasPath, DevResponse::businessError(500200, "create down"));
    const qsizetype listRequests = service().receivedRequests(listPath).size();

    const OrvResult<PersonaConfig> result = testsupport::runTask(coordinator->createPersona("A", "", ""));

    EXPECT_EQ(failure<AppHttpServiceError>(result).serviceCode(), 500200);

    // The service's refusal of sensitive content reaches the editor as a validation failure.
    const QString refused = QString::fromUtf8(devservice::PersonaBook::sensitiveMarker);
    const PersonaDomainError sensitive = failure<PersonaDomainError>(
        testsupport::runTask(coordinator->createPersona(refused, "", "")));
    EXPECT_EQ(sensitive.kind(), PersonaDomainError::Kind::ValidationFailed);
    EXPECT_EQ(sensitive.localizedDescription(), QString::fromUtf8(devservice::PersonaBook::sensitiveRefusalMessage));
    EXPECT_EQ(service().receivedRequests(listPath).size(), listRequests);
}

TEST_F(PersonaCoordinatorFlowTest, ACreateWhoseRefreshLacksTheNewPersonaGivesTheServicesRecord)
{
    testsupport::runTask(coordinator->refreshPersonas());
    settingsStore->setActivePersona(QStringLiteral("boss"));
    book().extraCustomRecords = {QJsonObject{{"id", "9001"}, {"personaType", "custom"}, {"name", "Listed"}}};
    service().scriptNext(
        "POST", personasPath,
        DevResponse::envelope(
            QJsonObject{{"id", "7777"}, {"personaType", "custom"}, {"personaIndex", 0}, {"name", "Unlisted"}, {"icon", "leaf"}}));

    const OrvResult<PersonaConfig> result = testsupport::runTask(coordinator->createPersona("Unlisted", "leaf", ""));

    ASSERT_TRUE(result.hasValue());
    EXPECT_EQ(result.value().id, QStringLiteral("7777"));
    EXPECT_EQ(result.value().name, QStringLiteral("Unlisted"));
    EXPECT_TRUE(stored(QStringLiteral("9001")));
    EXPECT_EQ(settingsStore->settings().activePersonaID, QStringLiteral("boss"));
    EXPECT_EQ(cached(), storedSnapshot());
}

// The service has made the change: a failed list request after it must not report it as failed.
TEST_F(PersonaCoordinatorFlowTest, AChangeTheServiceMadeSucceedsWhenTheRefreshAfterItFails)
{
    const QString mine = QString::number(addOnService(user, 0, QStringLiteral("Mine")));
    testsupport::runTask(coordinator->refreshPersonas());
    const PersonaCacheSnapshot before = storedSnapshot();
    LogCapture log;

    failNextListRequest();
    const OrvResult<PersonaConfig> created = testsupport::runTask(coordinator->createPersona("New", "", ""));
    ASSERT_TRUE(created.hasValue());
    EXPECT_EQ(created.value().name, QStringLiteral("New"));
    EXPECT_EQ(created.value().personaIndex, 1);
    EXPECT_FALSE(stored(created.value().id));
    EXPECT_EQ(book().customPersonas(user).size(), 2);

    failNextListRequest();
    const OrvResult<PersonaConfig> updated = testsupport::runTask(coordinator->updatePersona(*stored(mine), "Renamed", "", ""));
    ASSERT_TRUE(updated.hasValue());
    EXPECT_EQ(updated.value().name, QStringLiteral("Renamed"));
    EXPECT_EQ(updated.value().id, mine);

    failNextListRequest();
    EXPECT_TRUE(testsupport::runTask(coordinator->deletePersona(*stored(mine))).hasValue());
    EXPECT_EQ(book().customPersonas(user).size(), 1);

    EXPECT_EQ(storedSnapshot(), before);
    EXPECT_EQ(cached(), before);
    EXPECT_EQ(coordinatorLines(log).filter(QStringLiteral("] Persona refresh failed: list down")).size(), 3);
}

TEST_F(PersonaCoordinatorFlowTest, AnotherUsersRefreshResultIsNeverApplied)
{
    testsupport::runTask(coordinator->refreshPersonas());
    const PersonaCacheSnapshot before = storedSnapshot();
    addOnService(user, 0, QStringLiteral("Only for 42"));

    const struct
    {
        const char *name;
        std::function<void()> switchUser;
    } cases[] = {
        {"another user signs in", [&] { signIn(QStringLiteral("43")); }},
        {"the user signs out", [&] { signOut(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        signIn(user);
        service().setDelay("GET", listPath, 100ms);
        const qsizetype listRequests = service().receivedRequests(listPath).size();
        QCoro::Task<void> refreshing = coordinator->refreshPersonas();
        ASSERT_TRUE(testsupport::waitFor([&] { return service().receivedRequests(listPath).size() > listRequests; }));

        c.switchUser();

        expectError<async::CancelledError>(std::move(refreshing));
        EXPECT_EQ(storedSnapshot(), before);
        EXPECT_EQ(cached(user), before);
        EXPECT_EQ(cached(QStringLiteral("43")), std::nullopt);
    }
}

TEST_F(PersonaCoordinatorFlowTest, AChangeWhoseUserSignedOutMeanwhileStoresNothing)
{
    testsupport::runTask(coordinator->refreshPersonas());
    const PersonaCacheSnapshot before = storedSnapshot();
    service().setDelay("POST", personasPath, 100ms);
    QCoro::Task<OrvResult<PersonaConfig>> creating = coordinator->createPersona("New", "", "");
    ASSERT_TRUE(testsupport::waitFor([&] { return !service().receivedRequests(personasPath).isEmpty(); }));
    const qsizetype listRequests = service().receivedRequests(listPath).size();

    signIn(QStringLiteral("43"));

    const OrvResult<PersonaConfig> result = testsupport::runTask(std::move(creating));
    failure<async::CancelledError>(result);
    EXPECT_EQ(service().receivedRequests(listPath).size(), listRequests);
    EXPECT_EQ(storedSnapshot(), before);
    EXPECT_EQ(cached(user), before);
    EXPECT_EQ(cached(QStringLiteral("43")), std::nullopt);
}

TEST_F(PersonaCoordinatorFlowTest, ResetPutsTheCatalogueBackAndForgetsTheCache)
{
    addOnService(user, 0, QStringLiteral("Mine"));
    testsupport::runTask(coordinator->refreshPersonas());
    settingsStore->setActivePersona(settingsStore->settings().personas.last().id);
    settingsStore->update([](VozoZovurido &record) { record.hotkey = HotkeyDescriptor::disabled(); });

    coordinator->resetToBuiltinPersonas();

    const VozoZovurido settings = settingsStore->settings();
    EXPECT_EQ(settings.personas, PersonaConfig::builtinPersonas());
    EXPECT_EQ(settings.activePersonaID, QStringLiteral("default"));
    EXPECT_FALSE(settings.useFnLongPress);
    EXPECT_EQ(cached(), std::nullopt);
    EXPECT_FALSE(storedDefaults()->contains(PersonaCacheStore::defaultUserKey));
    const VozoZovurido persisted = VozoZovurido::decode(*storedDefaults()->data(SettingsStore::settingsKey)).record;
    EXPECT_EQ(persisted.personas, settings.personas);
    EXPECT_EQ(persisted.activePersonaID, QStringLiteral("default"));
    EXPECT_EQ(personaRequests(), 1); // the refresh above; the reset sends nothing
}

TEST_F(PersonaCoordinatorFlowTest, PersistingTheCacheNeedsASignedInUser)
{
    testsupport::runTask(coordinator->refreshPersonas());
    settingsStore->setActivePersona(QStringLiteral("boss"));

    signOut();
    coordinator->persistPersonaCache();
    EXPECT_EQ(cached()->activePersonaID, QStringLiteral("default"));

    signIn(user);
    coordinator->persistPersonaCache();
    EXPECT_EQ(cached(), storedSnapshot());
}

} // namespace
