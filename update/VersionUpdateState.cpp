#include "update/VersionUpdateState.h"

#include "core/Localization.h"

QString VersionUpdateState::primaryButtonTitle() const
{
    switch (kind) {
    case Kind::Downloading:
        return localizedString(QStringLiteral("account_panel_update_button_downloading"));
    case Kind::Failed:
        return localizedString(QStringLiteral("account_panel_update_button_retry"));
    case Kind::Prompt:
        return localizedString(QStringLiteral("account_panel_update_button_download_now"));
    case Kind::Success:
        break;
    }
    return {};
}
