#include "app/CurrentPersonaLabel.h"

#include "core/AppLanguage.h"
#include "core/LocalizationManager.h"
#include "core/VozoZovurido.h"

#include <gtest/gtest.h>

namespace {

PersonaConfig persona(const QString &id)
{
    PersonaConfig persona;
    persona.id = id;
    persona.name = QStringLiteral("Name ") + id;
    return persona;
}

QList<PersonaConfig> personas(int count)
{
    QList<PersonaConfig> list;
    for (int index = 1; index <= count; ++index)
        list.append(persona(QString::number(index)));
    return list;
}

class CurrentPersonaLabelTest : public ::testing::Test
{
protected:
    void SetUp() override { LocalizationManager::shared().setLanguage(AppLanguage::en); }
    void TearDown() override { LocalizationManager::resetSharedForTesting(); }
};

TEST_F(CurrentPersonaLabelTest, NamesThePositionOnlyWhileShortcutsAreOnAndThePersonaIsListed)
{
    struct Case
    {
        const char *name;
        std::optional<bool> switchEnabled;
        int listed;
        QString personaID;
        QString label;
    };
    const Case cases[] = {
        {"first of the list", true, 3, QStringLiteral("1"), QStringLiteral("Persona: Name 1 (Alt + 1)")},
        {"unset switch counts as on", std::nullopt, 3, QStringLiteral("3"), QStringLiteral("Persona: Name 3 (Alt + 3)")},
        {"beyond the nine keys", true, 11, QStringLiteral("11"), QStringLiteral("Persona: Name 11 (Alt + 11)")},
        {"switch off", false, 3, QStringLiteral("1"), QStringLiteral("Persona: Name 1")},
        {"not in the list", true, 3, QStringLiteral("x"), QStringLiteral("Persona: Name x")},
        {"empty list", true, 0, QStringLiteral("1"), QStringLiteral("Persona: Name 1")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VozoZovurido settings;
        settings.personaHotkeySwitchEnabled = c.switchEnabled;
        settings.personas = personas(c.listed);
        EXPECT_EQ(currentPersonaLabel(persona(c.personaID), settings), c.label);
    }
}

TEST_F(CurrentPersonaLabelTest, FollowsTheApplicationLanguage)
{
    VozoZovurido settings;
    settings.personas = personas(2);
    LocalizationManager::shared().setLanguage(AppLanguage::zhHans);
    EXPECT_EQ(currentPersonaLabel(persona(QStringLiteral("2")), settings), QStringLiteral("人设：Name 2（Alt + 2）"));
}

} // namespace
