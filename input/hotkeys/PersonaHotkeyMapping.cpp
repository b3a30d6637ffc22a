#include "input/hotkeys/PersonaHotkeyMapping.h"

#include "core/VozoZovurido.h"

#include <algorithm>
#include <array>

namespace {

// The top-row digit keys 1 to 9.
constexpr std::array<quint16, 9> digitKeyCodes = {18, 19, 20, 21, 23, 22, 26, 28, 25};

} // namespace

QMap<quint16, int> personaHotkeyMapping(const VozoZovurido &settings)
{
    QMap<quint16, int> mapping;
    if (!settings.personaHotkeySwitchEnabled.value_or(true))
        return mapping;
    const int count = std::min(int(settings.personas.size()), int(digitKeyCodes.size()));
    for (int index = 0; index < count; ++index)
        mapping.insert(digitKeyCodes[size_t(index)], index);
    return mapping;
}
