#pragma once

#include "ui/dashboard/home/HomeGreeting.h"

// What the home page's greeting line and persona button are made from.
struct HomeHeroInputs
{
    homegreeting::Hotkeys hotkeys;
    QList<PersonaConfig> personas;
    QString activePersonaID;
    UserAuthState authState;
    AppLanguage language = AppLanguage::zhHans;
};
