#pragma once

#include "core/AppLanguage.h"

#include <QObject>

#include <atomic>

// Holds the application language. Every launch starts in Simplified Chinese; nothing is
// stored. The language is set on the main thread and read by lookups on any thread.
class LocalizationManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(AppLanguage language READ language WRITE setLanguage NOTIFY languageChanged)

public:
    // Made on first use; safe when first used from several threads.
    static LocalizationManager &shared();
    // Replaces the shared instance with a new one, as at process start. For tests only.
    static void resetSharedForTesting();

    AppLanguage language() const { return m_language.load(); }
    void setLanguage(AppLanguage language);

Q_SIGNALS:
    // Announced before the change takes effect: receivers use the argument and must not read
    // language() back.
    void languageChanged(AppLanguage newLanguage);

private:
    LocalizationManager() = default;

    std::atomic<AppLanguage> m_language = AppLanguage::zhHans;
};
