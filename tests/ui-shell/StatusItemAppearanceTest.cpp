#include "ui/shell/StatusItemAppearance.h"

#include "core/AppLanguage.h"
#include "core/LocalizationManager.h"

#include <gtest/gtest.h>

namespace {

using Image = StatusItemAppearance::Image;

PersonaConfig persona(const QString &id, std::optional<QString> builtinKey, bool isBuiltin,
                      const QString &symbolName = QStringLiteral("globe"))
{
    PersonaConfig persona;
    persona.id = id;
    persona.builtinKey = std::move(builtinKey);
    persona.isBuiltin = isBuiltin;
    persona.name = QStringLiteral("Name ") + id;
    persona.symbolName = symbolName;
    return persona;
}

class StatusItemAppearanceTest : public ::testing::Test
{
protected:
    void SetUp() override { LocalizationManager::shared().setLanguage(AppLanguage::en); }
    void TearDown() override { LocalizationManager::resetSharedForTesting(); }
};

TEST_F(StatusItemAppearanceTest, DefaultPersonaIsTheCatalogueFirstByIdOrByKey)
{
    struct Case
    {
        const char *name;
        std::optional<PersonaConfig> persona;
        bool isDefault;
    };
    const Case cases[] = {
        {"absent", std::nullopt, true},
        {"the catalogue's first id", persona(QStringLiteral("default"), std::nullopt, false), true},
        {"its key, padded and in capitals", persona(QStringLiteral("42"), QStringLiteral(" Default "), false), true},
        {"a built-in id without key", persona(QStringLiteral("DEFAULT"), std::nullopt, true), true},
        {"another built-in", persona(QStringLiteral("translator"), QStringLiteral("translator"), true), false},
        {"a custom persona", persona(QStringLiteral("42"), std::nullopt, false), false},
        {"a blank key", persona(QStringLiteral("42"), QStringLiteral(" "), false), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StatusItemAppearance::isDefaultPersona(c.persona), c.isDefault);
    }
}

TEST_F(StatusItemAppearanceTest, LogoForTheDefaultPersonaSymbolOtherwiseEachStandingInForTheOther)
{
    const PersonaConfig defaultPersona = persona(QStringLiteral("default"), QStringLiteral("default"), true,
                                                 QStringLiteral("sparkles"));
    const PersonaConfig translator = persona(QStringLiteral("translator"), QStringLiteral("translator"), true);
    const PersonaConfig blank = persona(QStringLiteral("42"), std::nullopt, false, QStringLiteral("  "));
    const PersonaConfig unknownSymbol = persona(QStringLiteral("43"), std::nullopt, false, QStringLiteral("no.such.symbol"));
    struct Case
    {
        const char *name;
        std::optional<PersonaConfig> persona;
        bool logoAvailable;
        Image image;
        QString symbolName;
    };
    const Case cases[] = {
        {"default persona", defaultPersona, true, Image::Logo, {}},
        {"no active persona", std::nullopt, true, Image::Logo, {}},
        {"default persona without logo", defaultPersona, false, Image::PersonaSymbol, QStringLiteral("sparkles")},
        {"another built-in", translator, true, Image::PersonaSymbol, QStringLiteral("globe")},
        {"a blank symbol", blank, true, Image::Logo, {}},
        {"an unknown symbol", unknownSymbol, true, Image::Logo, {}},
        {"a blank symbol without logo", blank, false, Image::None, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const StatusItemAppearance appearance = StatusItemAppearance::make(c.persona, QStringLiteral("Shown"), c.logoAvailable);
        EXPECT_EQ(appearance.image, c.image);
        EXPECT_EQ(appearance.symbolName, c.symbolName);
        EXPECT_EQ(appearance.toolTip, QStringLiteral("Current persona: Shown"));
    }
}

} // namespace
