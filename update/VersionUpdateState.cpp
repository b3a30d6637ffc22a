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
    case Kind::Installed:
        return localizedString(QStringLiteral("version_update_prompt_restart_now"));
    case Kind::Success:
    case Kind::Installing:
        break;
    }
    return {};
}
