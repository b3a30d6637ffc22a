#pragma once

#include "ui/dashboard/home/HomeHeroInputs.h"

#include <QObject>

#include <functional>

class LocalizationManager;
class SettingsViewModel;
class UserAuthManager;

// Hands the home page new greeting inputs whenever the shortcuts, the personas, the sign-in state
// or the application language change, and once at the start.
class HomeHeroFeed final : public QObject
{
    Q_OBJECT

public:
    HomeHeroFeed(SettingsViewModel &settings, UserAuthManager &auth, LocalizationManager &localization,
                 std::function<void(const HomeHeroInputs &)> onInputs, QObject *parent = nullptr);

private:
    void send(AppLanguage language);

    SettingsViewModel &m_settings;
    UserAuthManager &m_auth;
    const std::function<void(const HomeHeroInputs &)> m_onInputs;
};
