#include "ui/shell/StatusItemController.h"

#include "tests/support/LogCapture.h"

#include "core/AppLanguage.h"
#include "core/LocalizationManager.h"
#include "core/VozoZovurido.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

namespace {

PersonaConfig builtin(int index)
{
    return PersonaConfig::builtinPersonas().at(index);
}

PersonaConfig custom(const QString &id, const QString &symbolName)
{
    PersonaConfig persona;
    persona.id = id;
    persona.name = QStringLiteral("Name ") + id;
    persona.symbolName = symbolName;
    return persona;
}

VozoZovurido settingsWith(QList<PersonaConfig> personas, const QString &activeID)
{
    VozoZovurido settings;
    settings.personas = std::move(personas);
    settings.activePersonaID = activeID;
    return settings;
}

// The actions of the menu that carry a persona id.
QList<QAction *> personaActions(const QMenu &menu)
{
    QList<QAction *> actions;
    for (QAction *action : menu.actions()) {
        if (action->data().isValid())
            actions.append(action);
    }
    return actions;
}

QAction *actionTitled(const QMenu &menu, const QString &title)
{
    for (QAction *action : menu.actions()) {
        if (action->text() == title)
            return action;
    }
    return nullptr;
}

QSize iconSize(const QSystemTrayIcon &item)
{
    const QList<QSize> sizes = item.icon().availableSizes();
    return sizes.isEmpty() ? QSize() : sizes.first();
}

class StatusItemControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LocalizationManager::shared().setLanguage(AppLanguage::en);
        personas = {builtin(0), builtin(1), custom(QStringLiteral("42"), QStringLiteral(" "))};
    }
    void TearDown() override { LocalizationManager::resetSharedForTesting(); }

    QList<PersonaConfig> personas;
};

TEST_F(StatusItemControllerTest, WithoutATrayThereIsNoItemAndTheLogSaysSoOnce)
{
    const LogCapture capture;
    StatusItemController controller(false);
    controller.setupStatusItem(settingsWith(personas, builtin(0).id));
    controller.setupStatusItem(settingsWith(personas, builtin(0).id));
    controller.rebuildStatusMenu(settingsWith(personas, builtin(1).id));

    EXPECT_FALSE(controller.isAvailable());
    EXPECT_EQ(controller.statusItem(), nullptr);
    EXPECT_EQ(controller.statusMenu(), nullptr);
    const QStringList lines = capture.messages(QStringLiteral("com.kesto.agent.app.status_item"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().contains(QStringLiteral("No system tray"))) << lines.first().toStdString();
}

TEST_F(StatusItemControllerTest, MenuShowsThePersonasWithTheActiveCheckedAndTheFixedEntries)
{
    StatusItemController controller(true);
    controller.setupStatusItem(settingsWith(personas, builtin(1).id));
    ASSERT_NE(controller.statusItem(), nullptr);
    ASSERT_NE(controller.statusMenu(), nullptr);

    const QList<QAction *> actions = controller.statusMenu()->actions();
    QStringList shape;
    for (const QAction *action : actions)
        shape.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    const QStringList expected = {QStringLiteral("Current persona: ") + builtin(1).name,
                                  QStringLiteral("-"),
                                  builtin(0).name,
                                  builtin(1).name,
                                  QStringLiteral("Name 42"),
                                  QStringLiteral("-"),
                                  QStringLiteral("Open Vendral"),
                                  QStringLiteral("-"),
                                  QStringLiteral("Quit Vendral")};
    EXPECT_EQ(shape, expected);
    EXPECT_FALSE(actions.first()->isEnabled());

    const QList<QAction *> entries = personaActions(*controller.statusMenu());
    ASSERT_EQ(entries.size(), 3);
    EXPECT_FALSE(entries.at(0)->isChecked());
    EXPECT_TRUE(entries.at(1)->isChecked());
    EXPECT_FALSE(entries.at(2)->isChecked());
    EXPECT_FALSE(entries.at(0)->icon().isNull());
    EXPECT_TRUE(entries.at(2)->icon().isNull()) << "a blank symbol has no icon";
    EXPECT_EQ(controller.statusItem()->toolTip(), QStringLiteral("Current persona: ") + builtin(1).name);
}

TEST_F(StatusItemControllerTest, IconIsTheLogoForTheDefaultPersonaAndTheSymbolOtherwise)
{
    struct Case
    {
        const char *name;
        QString activeID;
        QSize size;
    };
    const Case cases[] = {
        {"default persona: logo", builtin(0).id, QSize(18, 18)},
        {"unknown id: logo", QStringLiteral("gone"), QSize(18, 18)},
        {"another built-in: its symbol", builtin(1).id, QSize(14, 14)},
        {"a blank symbol: the logo stands in", QStringLiteral("42"), QSize(18, 18)},
    };
    StatusItemController controller(true);
    controller.setupStatusItem(settingsWith(personas, builtin(0).id));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        controller.rebuildStatusMenu(settingsWith(personas, c.activeID));
        EXPECT_EQ(iconSize(*controller.statusItem()), c.size);
    }
}

TEST_F(StatusItemControllerTest, EntriesReportTheirActionsAndARebuildMovesTheCheckMark)
{
    StatusItemController controller(true);
    QSignalSpy selected(&controller, &StatusItemController::selectPersona);
    QSignalSpy shown(&controller, &StatusItemController::showDashboard);
    QSignalSpy quit(&controller, &StatusItemController::quit);
    controller.setupStatusItem(settingsWith(personas, builtin(0).id));

    personaActions(*controller.statusMenu()).at(1)->trigger();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().first().toString(), builtin(1).id);

    QAction *withoutID = personaActions(*controller.statusMenu()).at(2);
    withoutID->setData(QVariant());
    withoutID->trigger();
    EXPECT_EQ(selected.size(), 1) << "an entry without a persona id chooses nothing";

    actionTitled(*controller.statusMenu(), QStringLiteral("Open Vendral"))->trigger();
    actionTitled(*controller.statusMenu(), QStringLiteral("Quit Vendral"))->trigger();
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(quit.size(), 1);

    const QMenu *before = controller.statusMenu();
    controller.rebuildStatusMenu(settingsWith(personas, builtin(1).id));
    EXPECT_NE(controller.statusMenu(), before);
    EXPECT_EQ(controller.statusItem()->contextMenu(), controller.statusMenu());
    EXPECT_TRUE(personaActions(*controller.statusMenu()).at(1)->isChecked());
    EXPECT_FALSE(personaActions(*controller.statusMenu()).at(0)->isChecked());
}

} // namespace
