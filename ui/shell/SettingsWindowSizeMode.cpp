#include "ui/shell/SettingsWindowSizeMode.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace settingswindowsize {

QSizeF minimumSize(SettingsWindowSizeMode mode)
{
    return mode == SettingsWindowSizeMode::Compact ? QSizeF(980, 420) : QSizeF(980, 800);
}

QSizeF maximumSize(SettingsWindowSizeMode mode)
{
    return mode == SettingsWindowSizeMode::Compact ? standardSize : QSizeF(std::numeric_limits<double>::max(), 800);
}

QSizeF clampedResize(SettingsWindowSizeMode mode, const QSizeF &proposed)
{
    const QSizeF minimum = minimumSize(mode);
    const QSizeF maximum = maximumSize(mode);
    return {std::min(maximum.width(), std::max(minimum.width(), proposed.width())),
            std::min(maximum.height(), std::max(minimum.height(), proposed.height()))};
}

bool differsFromStandardSize(const QSizeF &size)
{
    return std::abs(size.width() - standardSize.width()) > standardSizeTolerance
        || std::abs(size.height() - standardSize.height()) > standardSizeTolerance;
}

SettingsWindowSizeMode modeFor(UserAuthState::Kind state, SettingsWindowSizeMode preferred)
{
    switch (state) {
    case UserAuthState::Kind::Authenticated:
        return SettingsWindowSizeMode::Expanded;
    case UserAuthState::Kind::Loading:
        return preferred;
    case UserAuthState::Kind::Unauthenticated:
    case UserAuthState::Kind::Authorizing:
        break;
    }
    return SettingsWindowSizeMode::Compact;
}

} // namespace settingswindowsize
