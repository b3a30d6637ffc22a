#include "ui/dashboard/home/HomeHeroFeed.h"

#include "account/UserAuthManager.h"
#include "core/LocalizationManager.h"
#include "settings/SettingsViewModel.h"

HomeHeroFeed::HomeHeroFeed(SettingsViewModel &settings, UserAuthManager &auth, LocalizationManager &localization,
                           std::function<void(const HomeHeroInputs &)> onInputs, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_auth(auth)
    , m_onInputs(std::move(onInputs))
{
    const auto resend = [this, &localization] { send(localization.language()); };
    connect(&settings, &SettingsViewModel::changed, this, resend);
    connect(&auth, &UserAuthManager::stateChanged, this, resend);
    // Announced before it takes effect: the new language comes with the signal.
    connect(&localization, &LocalizationManager::languageChanged, this, &HomeHeroFeed::send);
    send(localization.language());
}

void HomeHeroFeed::send(AppLanguage language)
{
    m_onInputs({{m_settings.hotkeyDescriptor(), m_settings.hotkeyDescription(), m_settings.handsFreeHotkeyDescriptor()},
                m_settings.personas(),
                m_settings.activePersonaID(),
                m_auth.state(),
                language});
}

#include "moc_HomeHeroFeed.cpp"
