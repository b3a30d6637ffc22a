#include "personas/PersonaHttpRequest.h"
#include "tests/personas/PreferenceFixture.h"

#include "services/AppHttpServiceError.h"

#include "core/LocalizationManager.h"
#include "core/PersonaConfig.h"

#include "orv/OrvNetworkError.h"
#include "tools/dev-service/PersonaBook.h"

#include <QJsonArray>
#include <QJsonDocument>

using devservice::DevResponse;
using devservice::PersonaBook;

namespace {

QStringList builtinKeys(const QList<Persona> &personas)
{
    QStringList keys;
    for (const Persona &persona : personas) {
        if (persona.builtinKey)
            keys.append(*persona.builtinKey);
    }
    return keys;
}

PersonaCreatePayload payload(const QString &name, qint64 personaIndex, const QString &remark = QString())
{
    return {name, QStringLiteral("bolt"), QStringLiteral("Say it short."), remark, QStringLiteral("custom"), personaIndex};
}

} // namespace

class PersonaHttpRequestTest : public PreferenceTest
{
protected:
    void SetUp() override
    {
        PreferenceTest::SetUp();
        signIn(QStringLiteral("42"));
    }

    PersonaBook &book() { return service().state().personas(); }
    devservice::DevRequest lastRequest(const QString &path) { return service().receivedRequests(path).last(); }

    PersonaHttpRequest client;
};

TEST_F(PersonaHttpRequestTest, FetchGivesTheBuiltinPersonasThenTheCustomOnesInTheServicesOrder)
{
    book().add(QStringLiteral("42"), 5, {QStringLiteral("Five"), QStringLiteral("bolt"), QStringLiteral("p"), QString()});
    book().add(QStringLiteral("42"), 2, {QStringLiteral("Two"), QStringLiteral("leaf"), QStringLiteral("p"), QString()});
    book().unsortedIndexes = true;

    const QList<Persona> personas = testsupport::runTask(client.fetchPersonas());

    ASSERT_EQ(personas.size(), 9);
    EXPECT_EQ(builtinKeys(personas),
              (QStringList{"default", "translator", "commandLineMaster", "boss", "partner", "coworker", "vibeCoding"}));
    // The service names its catalogue in Chinese, as the program's Chinese table does.
    LocalizationManager::shared().setLanguage(AppLanguage::zhHans);
    const QList<PersonaConfig> catalogue = PersonaConfig::builtinPersonas();
    for (int index = 0; index < 7; ++index)
        EXPECT_EQ(personas[index].name, catalogue.at(index).name) << index;
    EXPECT_EQ(personas[7].name, QStringLiteral("Five"));
    EXPECT_EQ(personas[8].name, QStringLiteral("Two"));
    // The service's integer ids arrive as decimal text.
    EXPECT_EQ(personas[7].id, QString::number(book().customPersonas(QStringLiteral("42"))[0].id));
    EXPECT_EQ(lastRequest(PersonaHttpRequest::listPath).method, QByteArray("GET"));
}

TEST_F(PersonaHttpRequestTest, FetchWithoutBuiltinListGivesTheCustomPersonasAlone)
{
    book().add(QStringLiteral("42"), 1, {QStringLiteral("One"), QStringLiteral("bolt"), QStringLiteral("p"), QString()});
    for (const PersonaBook::BuiltinMember member : {PersonaBook::BuiltinMember::Absent, PersonaBook::BuiltinMember::Null}) {
        SCOPED_TRACE(int(member));
        book().builtinMember = member;
        const QList<Persona> personas = testsupport::runTask(client.fetchPersonas());
        ASSERT_EQ(personas.size(), 1);
        EXPECT_EQ(personas[0].name, QStringLiteral("One"));
    }
    book().answerEmptyList = true;
    EXPECT_TRUE(testsupport::runTask(client.fetchPersonas()).isEmpty());
}

TEST_F(PersonaHttpRequestTest, FetchReadsLooseRecordsAndFailsOnARecordThatIsNoObject)
{
    book().answerEmptyList = true;
    book().extraCustomRecords = QJsonArray{
        QJsonObject{{"name", 7}, {"personaIndex", 9223372036854775807LL}, {"icon", QJsonValue::Null}},
        QJsonObject{{"id", "abc"}, {"personaIndex", 1.5}, {"persona_index", 3}, {"builtin_key", "boss"}},
    };
    const QList<Persona> personas = testsupport::runTask(client.fetchPersonas());
    ASSERT_EQ(personas.size(), 2);
    EXPECT_EQ(personas[0].name, QString());
    EXPECT_EQ(personas[0].personaIndex, std::optional<qint64>(9223372036854775807LL));
    EXPECT_EQ(personas[1].id, QStringLiteral("abc"));
    // The list is read with the keys as written: snake_case spellings fill nothing.
    EXPECT_EQ(personas[1].personaIndex, std::nullopt);
    EXPECT_EQ(personas[1].builtinKey, std::nullopt);

    book().extraCustomRecords = QJsonArray{QStringLiteral("not a persona")};
    const auto error = expectError<OrvNetworkError>(client.fetchPersonas());
    EXPECT_EQ(error.kind(), OrvNetworkError::Kind::DecodingFailed);
}

TEST_F(PersonaHttpRequestTest, CreatePostsThePayloadAndReadsTheCreatedRecord)
{
    const Persona created = testsupport::runTask(client.createPersona(payload(QStringLiteral("Brief"), 4)));

    EXPECT_EQ(created.name, QStringLiteral("Brief"));
    EXPECT_EQ(created.personaType, QStringLiteral("custom"));
    EXPECT_EQ(created.personaIndex, 4);
    EXPECT_TRUE(created.createdAt.has_value());
    const devservice::DevRequest request = lastRequest(PersonaHttpRequest::personasPath);
    EXPECT_EQ(request.method, QByteArray("POST"));
    EXPECT_EQ(request.jsonBody(),
              (QJsonObject{{"name", "Brief"},
                           {"icon", "bolt"},
                           {"prompt", "Say it short."},
                           {"remark", ""},
                           {"personaType", "custom"},
                           {"personaIndex", 4}}));
}

TEST_F(PersonaHttpRequestTest, PayloadLeavesOutAbsentTypeAndIndex)
{
    const PersonaCreatePayload bare{QStringLiteral("n"), QStringLiteral("i"), QStringLiteral("p"), QString(), {}, {}};
    EXPECT_EQ(bare.toJson(), (QJsonObject{{"name", "n"}, {"icon", "i"}, {"prompt", "p"}, {"remark", ""}}));
}

TEST_F(PersonaHttpRequestTest, UpdatePutsToTheIndexedPathAndReadsTheSnakeCaseAnswer)
{
    book().add(QStringLiteral("42"), 0, {QStringLiteral("Zero"), QStringLiteral("bolt"), QStringLiteral("p"), QString()});

    const Persona updated = testsupport::runTask(
        client.updatePersona(0, payload(QStringLiteral("Nil"), 0, QStringLiteral("mine"))));

    const devservice::DevRequest request = lastRequest(PersonaHttpRequest::personasPath);
    EXPECT_EQ(request.method, QByteArray("PUT"));
    EXPECT_EQ(request.query.queryItemValue("persona_type"), QStringLiteral("custom"));
    EXPECT_EQ(request.query.queryItemValue("persona_index"), QStringLiteral("0"));
    EXPECT_EQ(request.jsonBody().value("remark"), QStringLiteral("mine"));
    // The service spells persona_type, persona_index, created_at and updated_at.
    EXPECT_EQ(updated.name, QStringLiteral("Nil"));
    EXPECT_EQ(updated.personaType, QStringLiteral("custom"));
    EXPECT_EQ(updated.personaIndex, 0);
    EXPECT_TRUE(updated.createdAt.has_value());
    EXPECT_TRUE(updated.updatedAt.has_value());
    EXPECT_EQ(book().customPersonas(QStringLiteral("42"))[0].texts.remark, QStringLiteral("mine"));
}

TEST_F(PersonaHttpRequestTest, UpdateAnswerFillsTheBuiltinKeyFromSnakeCaseAndStillReadsCamelCase)
{
    service().scriptNext("PUT", PersonaHttpRequest::personasPath,
                         DevResponse::envelope(QJsonObject{{"id", 8}, {"builtin_key", "boss"}, {"personaType", "builtin"}}));
    const Persona updated = testsupport::runTask(client.updatePersona(3, payload(QStringLiteral("B"), 3)));
    EXPECT_EQ(updated.id, QStringLiteral("8"));
    EXPECT_EQ(updated.builtinKey, QStringLiteral("boss"));
    EXPECT_EQ(updated.personaType, QStringLiteral("builtin"));
}

TEST_F(PersonaHttpRequestTest, IndexedPathsCarryTypeAndIndexAsQueryItems)
{
    EXPECT_EQ(PersonaHttpRequest::indexedPath(PersonaHttpRequest::personasPath, QStringLiteral("custom"), 3),
              QStringLiteral("/agent-asr/user/personas?persona_type=custom&persona_index=3"));
    EXPECT_EQ(PersonaHttpRequest::indexedPath(PersonaHttpRequest::deleteByIndexPath, QStringLiteral("a b&c"), -1),
              QStringLiteral("/agent-asr/user/personas/by-index?persona_type=a%20b%26c&persona_index=-1"));
}

TEST_F(PersonaHttpRequestTest, DeleteSendsTheIndexOfTheCustomPersona)
{
    book().add(QStringLiteral("42"), 0, {QStringLiteral("Zero"), QStringLiteral("bolt"), QStringLiteral("p"), QString()});

    testsupport::runTask(client.deletePersona(0));

    const devservice::DevRequest request = lastRequest(PersonaHttpRequest::deleteByIndexPath);
    EXPECT_EQ(request.method, QByteArray("DELETE"));
    EXPECT_EQ(request.query.queryItemValue("persona_type"), QStringLiteral("custom"));
    EXPECT_EQ(request.query.queryItemValue("persona_index"), QStringLiteral("0"));
    EXPECT_TRUE(book().customPersonas(QStringLiteral("42")).isEmpty());

    const auto error = expectError<AppHttpServiceError>(client.deletePersona(0));
    EXPECT_EQ(error.serviceCode(), PersonaBook::unknownPersonaCode);
}

TEST_F(PersonaHttpRequestTest, HideSendsTheServicesSpellingAndLeavesOutAbsentLists)
{
    struct Case
    {
        const char *name;
        std::optional<QStringList> keys;
        std::optional<QList<qint64>> ids;
        QJsonObject body;
    };
    const Case cases[] = {
        {"both",
         QStringList{"translator"},
         QList<qint64>{1},
         {{"builtin_keys", QJsonArray{"translator"}}, {"builtin_i_ds", QJsonArray{1}}}},
        {"keys only", QStringList{"boss"}, std::nullopt, {{"builtin_keys", QJsonArray{"boss"}}}},
        {"ids only", std::nullopt, QList<qint64>{5}, {{"builtin_i_ds", QJsonArray{5}}}},
        {"an empty list goes out as []",
         QStringList{},
         QList<qint64>{6},
         {{"builtin_keys", QJsonArray()}, {"builtin_i_ds", QJsonArray{6}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::runTask(client.hideBuiltinPersonas(c.keys, c.ids));
        EXPECT_EQ(lastRequest(PersonaHttpRequest::hiddenPath).jsonBody(), c.body);
    }
    const BuiltinPersonaHiddenResponse hidden = testsupport::runTask(client.hideBuiltinPersonas(QStringList{"default"}, {}));
    EXPECT_EQ(hidden.builtinKeys, (QStringList{"default", "translator", "boss", "coworker", "vibeCoding"}));
    EXPECT_EQ(hidden.builtinIDs, (QList<qint64>{0, 1, 3, 5, 6}));
    EXPECT_EQ(builtinKeys(testsupport::runTask(client.fetchPersonas())), (QStringList{"commandLineMaster", "partner"}));
}
