#pragma once

// The tabs of the settings panel.
enum class AccountPanelNav {
    account,
    settings,
    about,
};
