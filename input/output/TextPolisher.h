#pragma once

#include <QString>

class SettingsStore;

// The local clean-up of a transcript: white space always collapses to single spaces; the space
// before punctuation goes and the first letter is capitalised when the settings ask for it.
class TextPolisher
{
public:
    // `settingsStore` outlives the polisher; each step reads the setting of the moment.
    explicit TextPolisher(const SettingsStore &settingsStore);

    QString polish(const QString &text) const;

private:
    const SettingsStore &m_settingsStore;
};
