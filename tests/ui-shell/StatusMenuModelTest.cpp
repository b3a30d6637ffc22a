#include "ui/shell/StatusMenuModel.h"

#include "core/AppLanguage.h"
#include "core/LocalizationManager.h"
#include "core/VozoZovurido.h"

#include <gtest/gtest.h>

namespace {

using Kind = StatusMenuEntry::Kind;

PersonaConfig menuPersona(const QString &id, const QString &symbolName)
{
    PersonaConfig persona;
    persona.id = id;
    persona.name = QStringLiteral("Name ") + id;
    persona.symbolName = symbolName;
    return persona;
}

StatusMenuEntry entry(Kind kind, const QString &title = {})
{
    return {kind, title, {}, false, {}};
}

StatusMenuEntry personaEntry(const QString &id, bool checked, const QString &symbolName)
{
    return {Kind::Persona, QStringLiteral("Name ") + id, id, checked, symbolName};
}

const StatusMenuEntry separator = entry(Kind::Separator);
const StatusMenuEntry open = entry(Kind::OpenDashboard, QStringLiteral("Open Vendral"));
const StatusMenuEntry quit = entry(Kind::Quit, QStringLiteral("Quit Vendral"));

class StatusMenuModelTest : public ::testing::Test
{
protected:
    void SetUp() override { LocalizationManager::shared().setLanguage(AppLanguage::en); }
    void TearDown() override { LocalizationManager::resetSharedForTesting(); }
};

TEST_F(StatusMenuModelTest, ListsTheStoredPersonasBetweenTheHeaderAndTheFixedEntries)
{
    const QList<PersonaConfig> stored = {menuPersona(QStringLiteral("a"), QStringLiteral("globe")),
                                         menuPersona(QStringLiteral("b"), QStringLiteral("  ")),
                                         menuPersona(QStringLiteral("c"), QStringLiteral(" heart.fill "))};
    struct Case
    {
        const char *name;
        QList<PersonaConfig> personas;
        QString activeID;
        QString header;
        QList<StatusMenuEntry> personaEntries;
        bool hasActivePersona;
    };
    const Case cases[] = {
        {"no personas", {}, QStringLiteral("a"), QStringLiteral("Current persona: Default"), {}, false},
        {"the second active",
         stored,
         QStringLiteral("b"),
         QStringLiteral("Current persona: Name b"),
         {personaEntry(QStringLiteral("a"), false, QStringLiteral("globe")), personaEntry(QStringLiteral("b"), true, {}),
          personaEntry(QStringLiteral("c"), false, QStringLiteral("heart.fill"))},
         true},
        {"an unknown active id",
         stored,
         QStringLiteral("gone"),
         QStringLiteral("Current persona: Default"),
         {personaEntry(QStringLiteral("a"), false, QStringLiteral("globe")), personaEntry(QStringLiteral("b"), false, {}),
          personaEntry(QStringLiteral("c"), false, QStringLiteral("heart.fill"))},
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VozoZovurido settings;
        settings.personas = c.personas;
        settings.activePersonaID = c.activeID;

        QList<StatusMenuEntry> expected = {entry(Kind::Header, c.header)};
        if (!c.personaEntries.isEmpty())
            expected << separator << c.personaEntries;
        expected << separator << open << separator << quit;

        const StatusMenuModel model = StatusMenuModel::from(settings);
        EXPECT_EQ(model.entries, expected);
        EXPECT_EQ(model.activePersona.has_value(), c.hasActivePersona);
        EXPECT_EQ(QStringLiteral("Current persona: ") + model.activePersonaName, c.header);
    }
}

TEST_F(StatusMenuModelTest, FollowsTheApplicationLanguage)
{
    LocalizationManager::shared().setLanguage(AppLanguage::zhHans);
    VozoZovurido settings;
    settings.personas.clear();
    const StatusMenuModel model = StatusMenuModel::from(settings);
    ASSERT_EQ(model.entries.size(), 5);
    EXPECT_EQ(model.entries.first().title, QStringLiteral("当前人设：默认"));
    EXPECT_EQ(model.entries.last().title, QStringLiteral("退出 Vendral"));
}

} // namespace
