#pragma once

#include <QString>

struct PersonaConfig;
struct VozoZovurido;

// The capsule's line naming the current persona, in the application language. While persona
// shortcuts are on (an unset switch counts as on) and the persona is in the settings' list, the
// line carries its position counted from 1 (the digit of its Alt shortcut; positions beyond nine
// are shown too, though they have no key); otherwise only its name.
QString currentPersonaLabel(const PersonaConfig &persona, const VozoZovurido &settings);
