#include "personas/Persona.h"

#include "orv/OrvJSONCodingError.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

Persona decode(const QByteArray &text)
{
    return Persona::fromJson(QJsonDocument::fromJson(text).object());
}

bool isLowerCaseUuid(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    return form.match(text).hasMatch();
}

} // namespace

TEST(PersonaTest, ReadsEveryMemberOfACompleteRecord)
{
    const Persona persona = decode(R"({"id": "p-1", "builtinKey": "boss", "personaType": "builtin", "personaIndex": 3,
        "name": "Boss", "icon": "briefcase", "prompt": "Report.", "remark": "r", "createdAt": "c", "updatedAt": "u"})");
    EXPECT_EQ(persona, (Persona{"p-1", "boss", "builtin", 3, "Boss", "briefcase", "Report.", "r", "c", "u"}));
}

TEST(PersonaTest, MembersThatAreMissingNullOrOfAnotherTypeTakeTheirFallbacks)
{
    for (const QByteArray &text :
         {QByteArray(R"({"id": 17})"), QByteArray(R"({"id": 17, "builtinKey": null, "personaType": 1, "personaIndex": "3",
                                       "name": null, "icon": 2, "prompt": [], "remark": {}, "createdAt": 5, "updatedAt": true})")}) {
        SCOPED_TRACE(text.constData());
        EXPECT_EQ(decode(text), (Persona{"17", {}, {}, {}, "", "", "", {}, {}, {}}));
    }
}

TEST(PersonaTest, AnIndexOutsideSixtyFourBitsOrWithAFractionIsAbsent)
{
    struct Case
    {
        const char *json;
        std::optional<qint64> index;
    };
    const Case cases[] = {
        {R"({"personaIndex": 9223372036854775807})", 9223372036854775807LL},
        {R"({"personaIndex": -9223372036854775808})", std::numeric_limits<qint64>::min()},
        {R"({"personaIndex": 9223372036854775808})", std::nullopt},
        {R"({"personaIndex": 18446744073709551616})", std::nullopt},
        {R"({"personaIndex": 1e300})", std::nullopt},
        {R"({"personaIndex": 2.5})", std::nullopt},
        {R"({"personaIndex": 4.0})", 4},
        {R"({"personaIndex": true})", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(decode(c.json).personaIndex, c.index);
    }
}

TEST(PersonaTest, WithoutAUsableIdEachDecodingGetsAFreshLowerCaseUuid)
{
    for (const char *json : {R"({"name": "n"})", R"({"id": null})", R"({"id": 1.5})", R"({"id": 1e30})", R"({"id": false})"}) {
        SCOPED_TRACE(json);
        const QString first = decode(json).id;
        const QString second = decode(json).id;
        EXPECT_TRUE(isLowerCaseUuid(first)) << first.toStdString();
        EXPECT_NE(first, second);
    }
    EXPECT_EQ(decode(R"({"id": -4})").id, QStringLiteral("-4"));
}

TEST(PersonaTest, FailsOnlyForAValueThatIsNoObject)
{
    for (const QJsonValue &value : {QJsonValue(QJsonArray()), QJsonValue(QStringLiteral("p")), QJsonValue(), QJsonValue(3)}) {
        SCOPED_TRACE(value.type());
        EXPECT_THROW(Persona::fromJson(value), OrvJSONCodingError);
    }
}
