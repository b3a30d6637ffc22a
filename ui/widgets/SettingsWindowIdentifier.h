#pragma once

// The identifier the application gives its settings window, so that the shell can tell that
// window from the others.
inline constexpr char settingsWindowIdentifier[] = "com.kesto.agent.settings";
