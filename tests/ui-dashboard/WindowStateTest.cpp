#include "tests/ui-dashboard/DashboardWindowFixture.h"

#include "dashboard/HomeStatTexts.h"
#include "dashboard/SidebarRoute.h"

#include "core/Localization.h"
#include "core/LocalizationManager.h"

using WindowStateTest = DashboardWindowFixture;

TEST_F(WindowStateTest, TheAdvancedSettingsSwitchIsKeptInTheUserDefaults)
{
    EXPECT_FALSE(state->advancedSettingsEnabled());
    state->setAdvancedSettingsEnabled(true);
    EXPECT_TRUE(state->advancedSettingsEnabled());
    const UserDefaults reread(folder.filePath(QStringLiteral("defaults.json")));
    EXPECT_EQ(reread.boolean(QStringLiteral("roda_dashboard_show_advanced_settings")), true);
}

TEST_F(WindowStateTest, ThePersonaViewModelIsMadeOnceAndLivesWithTheWindow)
{
    int made = 0;
    const auto make = [&made](QObject *owner) {
        ++made;
        return new QObject(owner);
    };
    QObject &first = state->personaViewModel(make);
    EXPECT_EQ(&state->personaViewModel(make), &first);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(first.parent(), state.get());
}

TEST_F(WindowStateTest, EveryImageTheWindowNamesIsInTheResources)
{
    QStringList names = {QStringLiteral("sidebar_logo"), QStringLiteral("dictionary_network_error"),
                         QStringLiteral("dictionary_modification_success")};
    for (SidebarRoute route : sidebarroute::allCases())
        names.append(sidebarroute::iconAssetName(route));
    for (const HomeStatCardModel &card : homestattexts::makeHomeStatCardModels(0, 0, 0, 0, AppLanguage::en))
        names.append(card.imageName);
    for (AppLanguage language : {AppLanguage::en, AppLanguage::zhHans}) {
        LocalizationManager::shared().setLanguage(language);
        for (const QString &name : std::as_const(names))
            EXPECT_FALSE(localizedImage(name).isNull()) << name.toStdString();
    }
}
