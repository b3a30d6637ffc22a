#include "tests/personas/PreferenceFixture.h"

#include "services/AppDomainKey.h"
#include "services/AppHttpServiceError.h"
#include "tools/dev-service/PersonaBook.h"

#include "orv/OrvNetworkError.h"

#include <QJsonArray>

using devservice::PersonaBook;

namespace {

const QString personasPath = QStringLiteral("/agent-asr/user/personas");

QJsonObject body(const QString &name = QStringLiteral("n"), qint64 personaIndex = 1)
{
    return {{"name", name}, {"icon", "bolt"},          {"prompt", "p"},
            {"remark", ""}, {"personaType", "custom"}, {"personaIndex", personaIndex}};
}

QJsonObject with(QJsonObject object, const QString &key, const QJsonValue &value)
{
    if (value.isUndefined())
        object.remove(key);
    else
        object.insert(key, value);
    return object;
}

} // namespace

// The dev service's persona routes hold the application to the service's request shapes.
class PersonaRoutesTest : public PreferenceTest
{
protected:
    void SetUp() override
    {
        PreferenceTest::SetUp();
        signIn(testUserID);
        book().add(testUserID, 1, {QStringLiteral("One"), QStringLiteral("bolt"), QString(), QString()});
    }

    PersonaBook &book() { return service().state().personas(); }

    static HTTPAPIRequest request(const QString &path, OrvHTTPMethod method, QJsonObject body = {})
    {
        return HTTPAPIRequest(AppDomainKey::asrApiKey, path, std::move(method), std::move(body),
                              AppJSONDecoderStrategy::useDefaultKeys);
    }
};

TEST_F(PersonaRoutesTest, RefusesRequestsOfAnotherShape)
{
    struct Case
    {
        const char *name;
        HTTPAPIRequest request;
        int code;
    };
    const QString update = personasPath + QStringLiteral("?persona_type=custom&persona_index=1");
    const QString hidden = personasPath + QStringLiteral("/hidden");
    const Case cases[] = {
        {"create without remark", request(personasPath, "POST", with(body(), "remark", QJsonValue::Undefined)), 400},
        {"create with a built-in type", request(personasPath, "POST", with(body(), "personaType", "builtin")), 400},
        {"create with a fractional index", request(personasPath, "POST", with(body(), "personaIndex", 1.5)), 400},
        {"create with an unknown member", request(personasPath, "POST", with(body(), "symbolName", "x")), 400},
        {"create at an index in use", request(personasPath, "POST", body()), PersonaBook::indexInUseCode},
        {"update without type", request(personasPath + QStringLiteral("?persona_index=1"), "PUT", body()), 400},
        {"update with another body index", request(update, "PUT", body(QStringLiteral("n"), 2)), 400},
        {"update of an unknown index",
         request(personasPath + QStringLiteral("?persona_type=custom&persona_index=9"), "PUT", body(QStringLiteral("n"), 9)),
         PersonaBook::unknownPersonaCode},
        {"delete without index", request(personasPath + QStringLiteral("/by-index?persona_type=custom"), "DELETE"), 400},
        {"hide nothing", request(hidden, "POST", {{"builtin_keys", QJsonArray()}}), 400},
        {"hide by camel-case keys", request(hidden, "POST", {{"builtinKeys", QJsonArray{"boss"}}}), 400},
        {"hide by ids that are texts", request(hidden, "POST", {{"builtin_i_ds", QJsonArray{"1"}}}), 400},
        {"hide an unknown key", request(hidden, "POST", {{"builtin_keys", QJsonArray{"chef"}}}), PersonaBook::unknownPersonaCode},
        {"hide an unknown id", request(hidden, "POST", {{"builtin_i_ds", QJsonArray{7}}}), PersonaBook::unknownPersonaCode},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto error = expectError<AppHttpServiceError>(call(c.request));
        EXPECT_EQ(error.serviceCode(), c.code);
    }
    EXPECT_EQ(book().customPersonas(testUserID).size(), 1);
    EXPECT_TRUE(book().hiddenBuiltinKeys(testUserID).isEmpty());
}

TEST_F(PersonaRoutesTest, KeepsEachUsersPersonasApartAndNeverReusesAnId)
{
    const qint64 firstID =
        testsupport::runTask(call(request(personasPath, "POST", body(QStringLiteral("Two"), 2)))).value("id").toInteger();
    testsupport::runTask(call(request(personasPath + QStringLiteral("/by-index?persona_type=custom&persona_index=2"), "DELETE")));
    const QJsonObject again = testsupport::runTask(call(request(personasPath, "POST", body(QStringLiteral("Two"), 2))));
    EXPECT_GT(again.value("id").toInteger(), firstID);

    signIn(QStringLiteral("7"));
    const QJsonObject list = testsupport::runTask(call(request(personasPath + QStringLiteral("/v2"), "GET")));
    EXPECT_EQ(list.value("custom").toArray(), QJsonArray());
    EXPECT_EQ(list.value("builtin").toArray().size(), 7);

    signOut();
    const auto refused = expectError<OrvNetworkError>(call(request(personasPath + QStringLiteral("/v2"), "GET")));
    EXPECT_EQ(refused.kind(), OrvNetworkError::Kind::StatusCode);
}
