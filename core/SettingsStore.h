#pragma once

#include "core/HotwordCacheSnapshot.h"
#include "core/HotwordEntry.h"
#include "core/RodaLogger.h"
#include "core/VozoZovurido.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class KeychainService;
class UserDefaults;

// Owns the application's current settings record: loads it at start, repairs it in fixed
// steps, publishes every change and writes the whole record back after each one. Beside the
// record it keeps the per-user hot-word cache state, the signed-in user for per-user keys and
// the update-prompt records. Main thread only.
class SettingsStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(VozoZovurido settings READ settings NOTIFY settingsChanged)
    Q_PROPERTY(SaveStatus saveStatus READ saveStatus NOTIFY saveStatusChanged)

public:
    // Whether the record the user sees is the one on disk.
    enum class SaveStatus {
        Saved,
        // The last write failed: the record holds for this run only, until a write succeeds.
        Failed,
        // The settings file could not be read at start; it is left untouched and nothing is
        // written in this run.
        ReadOnly,
    };
    Q_ENUM(SaveStatus)

    static inline const QString settingsKey = QStringLiteral("zuru_zideradi_dirodez_ivu");
    // Where a stored record that could not be read completely is kept before it is rewritten
    // (StoredValues::backupKey of the record's key).
    static inline const QString settingsBackupKey = QStringLiteral("zuru_zideradi_dirodez_ivu.unreadable");
    static inline const QString apiKeyKey = QStringLiteral("roda_settings_api_key");
    static inline const QString polisherApiKeyKey = QStringLiteral("roda_settings_polisher_api_key");
    static inline const QString hotwordCacheUserKey = QStringLiteral("roda_hotword_cache_user");
    static inline const QString hotwordCachePrefix = QStringLiteral("zuzo_riridad_urivi_dizu_");
    static inline const QString recommendedVersionPromptTimestampPrefix = QStringLiteral("roda_version_prompt_user_");
    static inline const QString recommendedVersionPromptIdentifierPrefix = QStringLiteral("roda_version_prompt_identifier_user_");
    static constexpr qint64 defaultHotwordMaxCount = 500;

    SettingsStore(UserDefaults &defaults, KeychainService &keychain, HotwordNormalizer normalizeHotwords,
                  QObject *parent = nullptr);

    VozoZovurido settings() const { return m_settings; }
    SaveStatus saveStatus() const { return m_saveStatus; }

    // The one mutation path: copy, change, hotkey rule, publish, persist. The record is
    // published even when nothing changed, so that a control that showed the change at once
    // goes back when the hotkey rule undid it.
    void update(const std::function<void(VozoZovurido &)> &change);
    // Writes the current record to the user defaults; false when it did not reach the disk
    // (see saveStatus()).
    bool persist();

    void updateSelectedInputDeviceUID(const std::optional<QString> &uid);
    // Does nothing when the id is already active or no persona has it.
    void setActivePersona(const QString &id);
    void updatePersonas(const QList<PersonaConfig> &personas, const std::optional<QString> &activePersonaID);

    PersonaConfig activePersona() const;

    // At most one shortcut may be disabled: a disabled push-to-talk shortcut turns the Fn gesture
    // off, and when the hands-free shortcut is disabled too, push-to-talk returns to holding Fn.
    static void applyHotkeyRule(VozoZovurido &record);

    // The settings that the process environment overrode at start-up, by name ("asr.apiKey",
    // "polish.apiKey", "asr.model", "polish.model", "task.model"), in that order, with the value
    // in force ("(env)" for an API key); empty when nothing was overridden.
    const QList<QPair<QString, QString>> &environmentOverrides() const { return m_environmentOverrides; }

    std::optional<QString> activeUserID() const { return m_activeUserID; }
    void setActiveUserID(const std::optional<QString> &userID) { m_activeUserID = userID; }

    std::optional<QDateTime> recommendedVersionPromptDate() const;
    std::optional<QString> recommendedVersionPromptIdentifier() const;
    void setRecommendedVersionPromptDate(const std::optional<QDateTime> &date);
    void setRecommendedVersionPromptIdentifier(const std::optional<QString> &identifier);

    void setASRAPIKey(const std::optional<QString> &key);
    void setPolisherAPIKey(const std::optional<QString> &key);

    // Hot words. A cache that cannot be read is kept under its key's backup and counts as none.
    std::optional<HotwordCacheSnapshot> loadHotwordCache(const QString &userID) const;
    void applyHotwordSnapshot(const HotwordCacheSnapshot &snapshot, const QString &userID, bool persistCache);
    void replaceHotwords(const QStringList &texts);
    void clearActiveHotwords();
    std::optional<QString> activeHotwordUserID() const { return m_activeHotwordUserID; }
    qint64 hotwordUsedCount() const { return m_hotwordUsedCount; }
    qint64 hotwordMaxCount() const { return m_hotwordMaxCount; }

Q_SIGNALS:
    void settingsChanged(const VozoZovurido &settings);
    void saveStatusChanged(SettingsStore::SaveStatus status);

private:
    VozoZovurido load();
    // Keeps what was stored under the record's key, as it was, before anything overwrites it.
    void keepUnreadableRecord(const QByteArray &stored, const QString &problems);
    void publish(const VozoZovurido &record);
    void setSaveStatus(SaveStatus status);
    void applyAPIKeyOverrides();
    // Keeps a non-empty key in the keychain item; an absent or empty one deletes the item.
    void storeAPIKey(const std::optional<QString> &key, const QString &item, const QString &purpose);
    void overrideAPIKey(const QStringList &names, const QString &item, const QString &setting,
                        void (SettingsStore::*store)(const std::optional<QString> &));
    void applyModelOverrides(VozoZovurido &record);
    void saveHotwordCache(const HotwordCacheSnapshot &snapshot, const QString &userID);
    static HotwordReplacement makeHotwordReplacement(const HotwordEntry &entry,
                                                     const QHash<QString, HotwordReplacement> &existing);
    QString userKeySuffix() const;

    UserDefaults &m_defaults;
    KeychainService &m_keychain;
    QList<QPair<QString, QString>> m_environmentOverrides;
    HotwordNormalizer m_normalizeHotwords;
    RodaLogger m_logger{QStringLiteral("settings")};
    RodaLogger m_hotwordLogger{QStringLiteral("userprefs")};
    std::optional<QString> m_activeHotwordUserID;
    std::optional<QString> m_activeUserID;
    qint64 m_hotwordUsedCount = 0;
    qint64 m_hotwordMaxCount = defaultHotwordMaxCount;
    VozoZovurido m_settings;
    SaveStatus m_saveStatus = SaveStatus::Saved;
};
