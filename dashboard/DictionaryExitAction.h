#pragma once

// What to do once the user agrees to leave an unsaved dictionary draft.
enum class DictionaryExitAction {
    closeWindow,
    terminateApp,
};
