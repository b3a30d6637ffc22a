#include "core/PersonaConfig.h"
#include "core/LocalizationManager.h"

#include <gtest/gtest.h>

namespace {

class PersonaConfigTest : public ::testing::Test
{
protected:
    void SetUp() override { LocalizationManager::resetSharedForTesting(); }
    void TearDown() override { LocalizationManager::resetSharedForTesting(); }
};

PersonaConfig custom(const QString &id)
{
    PersonaConfig persona;
    persona.id = id;
    persona.name = QStringLiteral("Mine");
    persona.symbolName = QStringLiteral("person.crop.circle");
    persona.styleInstruction = QStringLiteral("Be brief.");
    return persona;
}

} // namespace

TEST_F(PersonaConfigTest, CatalogueHasSevenEntriesInBothLanguages)
{
    struct Expected
    {
        const char *id;
        const char *symbol;
        bool hasSuffix;
        const char *zhName;
        const char *enName;
    };
    const Expected expected[] = {
        {"default", "sparkles", false, "默认", "Default"},
        {"translator", "globe", true, "翻译官", "Translator"},
        {"commandLineMaster", "terminal.fill", true, "命令行大师", "Command-line master"},
        {"boss", "briefcase.fill", true, "汇报老板", "Report to the boss"},
        {"partner", "heart.fill", true, "亲密伴侣", "Partner"},
        {"coworker", "person.2.fill", true, "同事沟通", "Coworker"},
        {"vibeCoding", "chevron.left.slash.chevron.right", true, "氛围编程", "Vibe coding"},
    };
    const QList<PersonaConfig> chinese = PersonaConfig::builtinPersonas();
    LocalizationManager::shared().setLanguage(AppLanguage::en);
    const QList<PersonaConfig> english = PersonaConfig::builtinPersonas();
    ASSERT_EQ(chinese.size(), 7);
    ASSERT_EQ(english.size(), 7);
    EXPECT_EQ(PersonaConfig::firstBuiltinPersonaID(), chinese.first().id);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(expected[i].id);
        for (const PersonaConfig &persona : {chinese[i], english[i]}) {
            EXPECT_EQ(persona.id, QString::fromLatin1(expected[i].id));
            EXPECT_EQ(persona.builtinKey, persona.id);
            EXPECT_EQ(persona.personaIndex, i);
            EXPECT_EQ(persona.symbolName, QString::fromLatin1(expected[i].symbol));
            EXPECT_TRUE(persona.isBuiltin);
            EXPECT_TRUE(persona.allowBuiltinSync);
            EXPECT_EQ(persona.remark, std::nullopt);
            EXPECT_EQ(persona.statusBarSuffix.has_value(), expected[i].hasSuffix);
            EXPECT_FALSE(persona.styleInstruction.isEmpty());
        }
        EXPECT_EQ(chinese[i].name, QString::fromUtf8(expected[i].zhName));
        EXPECT_EQ(english[i].name, QString::fromUtf8(expected[i].enName));
        EXPECT_NE(chinese[i].styleInstruction, english[i].styleInstruction);
    }
}

TEST_F(PersonaConfigTest, JsonRoundTripAndRequiredKeys)
{
    for (const PersonaConfig &persona : PersonaConfig::builtinPersonas())
        EXPECT_EQ(PersonaConfig::fromJson(persona.toJson()), persona);
    const QJsonObject defaultJson = PersonaConfig::builtinPersonas().first().toJson();
    EXPECT_FALSE(defaultJson.contains(QStringLiteral("statusBarSuffix")));
    EXPECT_FALSE(defaultJson.contains(QStringLiteral("remark")));

    QJsonObject minimal{{QStringLiteral("id"), QStringLiteral("42")},
                        {QStringLiteral("name"), QStringLiteral("n")},
                        {QStringLiteral("symbolName"), QStringLiteral("s")},
                        {QStringLiteral("styleInstruction"), QStringLiteral("i")},
                        {QStringLiteral("isBuiltin"), false}};
    EXPECT_FALSE(PersonaConfig::fromJson(minimal)) << "allowBuiltinSync is required";
    minimal.insert(QStringLiteral("allowBuiltinSync"), false);
    minimal.insert(QStringLiteral("remark"), QJsonValue::Null);
    minimal.insert(QStringLiteral("later"), 1);
    const std::optional<PersonaConfig> decoded = PersonaConfig::fromJson(minimal);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->builtinKey, std::nullopt);
    EXPECT_EQ(decoded->personaIndex, std::nullopt);
    EXPECT_EQ(decoded->remark, std::nullopt);
    EXPECT_EQ(decoded->statusBarSuffix, std::nullopt);
    minimal.insert(QStringLiteral("name"), 3);
    EXPECT_FALSE(PersonaConfig::fromJson(minimal)) << "a mistyped required key fails";
}

TEST_F(PersonaConfigTest, BuiltinPredicateAndRemoteId)
{
    EXPECT_TRUE(custom(QStringLiteral("boss")).isBuiltinPersona()) << "a catalogue id counts as built-in";
    PersonaConfig blankKey = custom(QStringLiteral("42"));
    blankKey.builtinKey = QStringLiteral("   ");
    EXPECT_FALSE(blankKey.isBuiltinPersona());
    blankKey.builtinKey = QStringLiteral("x");
    EXPECT_TRUE(blankKey.isBuiltinPersona());

    const std::pair<const char *, std::optional<QString>> cases[] = {
        {"123", QStringLiteral("123")},
        {"+7", QStringLiteral("+7")},
        {"-5", QStringLiteral("-5")},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"12a", std::nullopt},
        {" 12", std::nullopt},
        {"9223372036854775807", QStringLiteral("9223372036854775807")},
        {"9223372036854775808", std::nullopt},
        {"--1", std::nullopt},
    };
    for (const auto &[id, expected] : cases) {
        SCOPED_TRACE(id);
        EXPECT_EQ(custom(QString::fromLatin1(id)).remotePersonaID(), expected);
    }
    PersonaConfig flagged = custom(QStringLiteral("123"));
    flagged.isBuiltin = true;
    EXPECT_EQ(flagged.remotePersonaID(), std::nullopt);
}

TEST_F(PersonaConfigTest, SymbolTables)
{
    EXPECT_EQ(PersonaConfig::builtinSymbolNames().size(), 7);
    EXPECT_EQ(PersonaConfig::builtinSymbolNames().value(QStringLiteral("vibeCoding")),
              QStringLiteral("chevron.left.slash.chevron.right"));
    EXPECT_EQ(PersonaConfig::iconSymbolAliases().size(), 14);
    EXPECT_EQ(PersonaConfig::iconSymbolAliases().value(QStringLiteral("antenna")),
              QStringLiteral("antenna.radiowaves.left.and.right"));
    EXPECT_EQ(PersonaConfig::iconSymbolAliases().value(QStringLiteral("languages")), QStringLiteral("globe"));
    EXPECT_FALSE(PersonaConfig::iconSymbolAliases().contains(QStringLiteral("globe")));
}
