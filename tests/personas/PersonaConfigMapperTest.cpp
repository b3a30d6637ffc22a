#include "personas/PersonaConfigMapper.h"

#include <gtest/gtest.h>

namespace {

Persona persona(std::optional<QString> type, std::optional<QString> builtinKey, QString icon = QString(),
                QString id = QStringLiteral("17"))
{
    Persona result;
    result.id = std::move(id);
    result.personaType = std::move(type);
    result.builtinKey = std::move(builtinKey);
    result.icon = std::move(icon);
    return result;
}

} // namespace

TEST(PersonaConfigMapperTest, DecidesKindIdentityAndSymbolFromTypeKeyAndIcon)
{
    struct Case
    {
        const char *name;
        Persona persona;
        bool isBuiltin;
        QString id;
        std::optional<QString> builtinKey;
        QString symbolName;
    };
    const Case cases[] = {
        {"custom type wins over a key", persona("custom", "translator"), false, "17", std::nullopt, "person.crop.circle"},
        {"custom_style", persona("custom_style", std::nullopt, "briefcase"), false, "17", std::nullopt, "briefcase.fill"},
        {"CustomStyle", persona(" CustomStyle\n", "boss"), false, "17", std::nullopt, "person.crop.circle"},
        {"builtin type with a key", persona("builtin", "boss"), true, "boss", "boss", "briefcase.fill"},
        {"Default_Style without key takes the id", persona("  Default_Style ", std::nullopt, QString(), "translator"), true,
         "translator", "translator", "globe"},
        {"default type, id without symbol", persona("default", std::nullopt), true, "17", "17", "person.crop.circle"},
        {"defaultstyle", persona("DEFAULTSTYLE", "vibeCoding"), true, "vibeCoding", "vibeCoding",
         "chevron.left.slash.chevron.right"},
        {"builtin type with a blank key keeps it", persona("builtin", "  "), true, "  ", "  ", "person.crop.circle"},
        {"no type, a key", persona(std::nullopt, "translator"), true, "translator", "translator", "globe"},
        {"unknown type, a key", persona("system", "commandLineMaster"), true, "commandLineMaster", "commandLineMaster",
         "terminal.fill"},
        {"no type, a blank key", persona(std::nullopt, " \t"), false, "17", std::nullopt, "person.crop.circle"},
        {"no type, no key", persona(std::nullopt, std::nullopt), false, "17", std::nullopt, "person.crop.circle"},
        {"the key untrimmed", persona(std::nullopt, " boss "), true, " boss ", " boss ", "person.crop.circle"},
        {"an alias", persona("custom", std::nullopt, "code"), false, "17", std::nullopt, "chevron.left.slash.chevron.right"},
        {"aliases are case-sensitive, icons trimmed", persona("custom", std::nullopt, " Code "), false, "17", std::nullopt,
         "Code"},
        {"an icon without alias", persona("builtin", "boss", "star"), true, "boss", "boss", "star"},
        {"a blank icon", persona("custom", std::nullopt, " \n"), false, "17", std::nullopt, "person.crop.circle"},
    };
    const PersonaConfigMapper mapper;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PersonaConfig config = mapper.map(c.persona);
        EXPECT_EQ(config.isBuiltin, c.isBuiltin);
        EXPECT_EQ(config.id, c.id);
        EXPECT_EQ(config.builtinKey, c.builtinKey);
        EXPECT_EQ(config.symbolName, c.symbolName);
    }
}

TEST(PersonaConfigMapperTest, CarriesTheTextsAndIndexUntrimmedAndDropsTheServiceOnlyFields)
{
    const Persona record{"17", std::nullopt, "custom", 4, " Name ", "heart", " Style ", " note ", "c", "u"};
    const PersonaConfig config = PersonaConfigMapper().map(record);
    EXPECT_EQ(config,
              (PersonaConfig{"17", std::nullopt, 4, " Name ", "heart.fill", " Style ", false, " note ", std::nullopt, false}));
}
