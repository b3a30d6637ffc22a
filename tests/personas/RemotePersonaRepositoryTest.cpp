#include "personas/RemotePersonaRepository.h"
#include "tests/personas/PreferenceFixture.h"

#include "personas/PersonaConfigMapper.h"
#include "personas/PersonaDomainError.h"
#include "personas/PersonaHttpRequest.h"
#include "services/AppHttpServiceError.h"
#include "tools/dev-service/PersonaBook.h"

#include "core/Localization.h"

#include <QJsonArray>

using devservice::DevResponse;
using devservice::PersonaBook;

namespace {

PersonaConfig customPersona(std::optional<qint64> personaIndex, std::optional<QString> remark = std::nullopt)
{
    return {QStringLiteral("1001"),  std::nullopt, personaIndex,      QStringLiteral("Mine"), QStringLiteral("bolt"),
            QStringLiteral("style"), false,        std::move(remark), std::nullopt,           false};
}

PersonaConfig builtinPersona(QString id, std::optional<QString> builtinKey, std::optional<qint64> personaIndex)
{
    return {std::move(id),
            std::move(builtinKey),
            personaIndex,
            QStringLiteral("Built in"),
            QStringLiteral("globe"),
            QStringLiteral("style"),
            true,
            std::nullopt,
            std::nullopt,
            false};
}

} // namespace

class RemotePersonaRepositoryTest : public PreferenceTest
{
protected:
    PersonaBook &book() { return service().state().personas(); }

    QList<devservice::DevRequest> personaRequests() const
    {
        QList<devservice::DevRequest> requests;
        for (const devservice::DevRequest &request :
             const_cast<RemotePersonaRepositoryTest *>(this)->service().receivedRequests()) {
            if (request.path.startsWith(PersonaHttpRequest::personasPath))
                requests.append(request);
        }
        return requests;
    }

    QJsonObject lastBody(const QString &path) { return service().receivedRequests(path).last().jsonBody(); }

    template<typename T>
    void expectValidationFailed(QCoro::Task<T> task, const QString &message)
    {
        const auto error = expectError<PersonaDomainError>(std::move(task));
        EXPECT_EQ(error.kind(), PersonaDomainError::Kind::ValidationFailed);
        EXPECT_EQ(error.errorDescription(), message);
    }

    RemotePersonaRepository repository{std::make_shared<PersonaHttpRequest>(), sessions};
};

TEST_F(RemotePersonaRepositoryTest, EveryOperationWithoutASessionIsUnauthorizedBeforeAnythingElse)
{
    const auto expectUnauthorized = [](auto task) {
        const auto error = expectError<PersonaDomainError>(std::move(task));
        EXPECT_EQ(error.kind(), PersonaDomainError::Kind::Unauthorized);
        EXPECT_EQ(error.errorDescription(), localizedString(QStringLiteral("persona_sync_requires_sign_in")));
    };
    expectUnauthorized(repository.fetchPersonas());
    expectUnauthorized(repository.createPersona(QStringLiteral("n"), QStringLiteral("s"), QStringLiteral("p"), 1));
    // Each of these would fail its own check (no index, no identifier) with a session.
    expectUnauthorized(repository.updatePersona(customPersona(std::nullopt), QStringLiteral("n"), QString(), QString()));
    expectUnauthorized(repository.deletePersona(customPersona(std::nullopt)));
    expectUnauthorized(repository.deletePersona(builtinPersona(QString(), std::nullopt, std::nullopt)));

    EXPECT_TRUE(personaRequests().isEmpty());
}

TEST_F(RemotePersonaRepositoryTest, APersonaWithoutItsIdentifierIsRefusedWithoutARequest)
{
    signIn(testUserID);
    expectValidationFailed(repository.updatePersona(customPersona(std::nullopt), QStringLiteral("n"), QString(), QString()),
                           localizedString(QStringLiteral("persona_index_missing_update")));
    expectValidationFailed(repository.deletePersona(customPersona(std::nullopt)),
                           localizedString(QStringLiteral("persona_index_missing_delete")));
    expectValidationFailed(repository.deletePersona(builtinPersona(QStringLiteral(" \n"), QStringLiteral("  "), std::nullopt)),
                           localizedString(QStringLiteral("persona_builtin_identifier_missing_delete")));

    EXPECT_TRUE(personaRequests().isEmpty());
    for (const char *key :
         {"persona_index_missing_update", "persona_index_missing_delete", "persona_builtin_identifier_missing_delete"})
        EXPECT_NE(localizedString(QLatin1String(key)), QLatin1String(key)) << key;
}

TEST_F(RemotePersonaRepositoryTest, CreateSendsACustomPersonaWithoutRemark)
{
    signIn(testUserID);
    const Persona created = testsupport::runTask(
        repository.createPersona(QStringLiteral("Brief"), QStringLiteral("bolt"), QStringLiteral("Short."), 0));

    EXPECT_EQ(lastBody(PersonaHttpRequest::personasPath),
              (QJsonObject{{"name", "Brief"},
                           {"icon", "bolt"},
                           {"prompt", "Short."},
                           {"remark", ""},
                           {"personaType", "custom"},
                           {"personaIndex", 0}}));
    EXPECT_EQ(created.personaIndex, 0);
    EXPECT_EQ(testsupport::runTask(repository.fetchPersonas()).last().name, QStringLiteral("Brief"));
}

TEST_F(RemotePersonaRepositoryTest, UpdateKeepsThePersonasStoredRemark)
{
    signIn(testUserID);
    book().add(testUserID, 2, {QStringLiteral("Old"), QStringLiteral("bolt"), QStringLiteral("old"), QStringLiteral("my note")});
    // The persona as the application holds it: mapped from the service's list.
    const PersonaConfig stored = PersonaConfigMapper().map(testsupport::runTask(repository.fetchPersonas()).last());
    ASSERT_EQ(stored.remark, QStringLiteral("my note"));

    const Persona updated = testsupport::runTask(
        repository.updatePersona(stored, QStringLiteral("New"), QStringLiteral("leaf"), QStringLiteral("new")));

    const QJsonObject body = lastBody(PersonaHttpRequest::personasPath);
    EXPECT_EQ(body.value("remark"), QStringLiteral("my note"));
    EXPECT_EQ(body.value("personaType"), QStringLiteral("custom"));
    EXPECT_EQ(body.value("personaIndex"), 2);
    EXPECT_EQ(updated.remark, QStringLiteral("my note"));
    EXPECT_EQ(updated.name, QStringLiteral("New"));
    EXPECT_EQ(book().customPersonas(testUserID)[0].texts.remark, QStringLiteral("my note"));

    // A persona without remark sends an empty one.
    testsupport::runTask(repository.updatePersona(customPersona(2), QStringLiteral("Newer"), QString(), QString()));
    EXPECT_EQ(lastBody(PersonaHttpRequest::personasPath).value("remark"), QString());
}

TEST_F(RemotePersonaRepositoryTest, DeletingACustomPersonaDeletesItByIndex)
{
    signIn(testUserID);
    book().add(testUserID, 0, {QStringLiteral("Zero"), QStringLiteral("bolt"), QString(), QString()});
    book().add(testUserID, 3, {QStringLiteral("Three"), QStringLiteral("bolt"), QString(), QString()});

    testsupport::runTask(repository.deletePersona(customPersona(3)));

    const devservice::DevRequest request = service().receivedRequests(PersonaHttpRequest::deleteByIndexPath).last();
    EXPECT_EQ(request.query.query(), QStringLiteral("persona_type=custom&persona_index=3"));
    ASSERT_EQ(book().customPersonas(testUserID).size(), 1);
    EXPECT_EQ(book().customPersonas(testUserID)[0].personaIndex, 0);
}

TEST_F(RemotePersonaRepositoryTest, DeletingABuiltinPersonaHidesItByKeyAndIndex)
{
    signIn(testUserID);
    struct Case
    {
        const char *name;
        PersonaConfig persona;
        QJsonObject body;
    };
    PersonaConfig byCatalogueID = customPersona(std::nullopt);
    byCatalogueID.id = QStringLiteral("coworker");
    const Case cases[] = {
        {"a blank key gives way to the id",
         builtinPersona("translator", "  ", 1),
         {{"builtin_keys", QJsonArray{"translator"}}, {"builtin_i_ds", QJsonArray{1}}}},
        {"without index only the keys", builtinPersona("boss", "boss", std::nullopt), {{"builtin_keys", QJsonArray{"boss"}}}},
        {"without key only the ids", builtinPersona(" ", std::nullopt, 6), {{"builtin_i_ds", QJsonArray{6}}}},
        {"a catalogue id makes it built-in", byCatalogueID, {{"builtin_keys", QJsonArray{"coworker"}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::runTask(repository.deletePersona(c.persona));
        EXPECT_EQ(lastBody(PersonaHttpRequest::hiddenPath), c.body);
    }
    EXPECT_EQ(book().hiddenBuiltinKeys(testUserID), (QStringList{"translator", "boss", "vibeCoding", "coworker"}));
    EXPECT_TRUE(service().receivedRequests(PersonaHttpRequest::deleteByIndexPath).isEmpty());
}

TEST_F(RemotePersonaRepositoryTest, TheServicesSensitiveContentRefusalReachesTheUserAsItsMessage)
{
    signIn(testUserID);
    book().add(testUserID, 1, {QStringLiteral("One"), QStringLiteral("bolt"), QString(), QString()});
    const QString marker = QString::fromUtf8(PersonaBook::sensitiveMarker);
    const QString message = QString::fromUtf8(PersonaBook::sensitiveRefusalMessage);

    expectValidationFailed(repository.createPersona(QStringLiteral("A ") + marker, QStringLiteral("bolt"), QString(), 2),
                           message);
    expectValidationFailed(repository.updatePersona(customPersona(1), QStringLiteral("One"), QString(), marker), message);
    const DevResponse refusal = DevResponse::businessError(PersonaBook::sensitiveContentCode, message);
    service().scriptNext("DELETE", PersonaHttpRequest::deleteByIndexPath, refusal);
    expectValidationFailed(repository.deletePersona(customPersona(1)), message);
    service().scriptNext("POST", PersonaHttpRequest::hiddenPath, refusal);
    expectValidationFailed(repository.deletePersona(builtinPersona("boss", "boss", 3)), message);

    EXPECT_EQ(book().customPersonas(testUserID).size(), 1);
    EXPECT_TRUE(book().hiddenBuiltinKeys(testUserID).isEmpty());
}

TEST_F(RemotePersonaRepositoryTest, OtherErrorsOfTheServicePassUnchanged)
{
    signIn(testUserID);
    book().add(testUserID, 1, {QStringLiteral("One"), QStringLiteral("bolt"), QString(), QString()});

    const auto inUse = expectError<AppHttpServiceError>(repository.createPersona(QStringLiteral("Two"), QString(), QString(), 1));
    EXPECT_EQ(inUse.serviceCode(), PersonaBook::indexInUseCode);
    const auto unknown = expectError<AppHttpServiceError>(repository.deletePersona(customPersona(7)));
    EXPECT_EQ(unknown.serviceCode(), PersonaBook::unknownPersonaCode);
    service().scriptNext("GET", PersonaHttpRequest::listPath, DevResponse::businessError(500, QStringLiteral("busy")));
    const auto busy = expectError<AppHttpServiceError>(repository.fetchPersonas());
    EXPECT_EQ(busy.serviceCode(), 500);
    EXPECT_EQ(busy.message(), QStringLiteral("busy"));
}
