#include "core/SettingsStore.h"

#include "core/KeychainService.h"
#include "core/StoredValues.h"
#include "core/UserDefaults.h"
#include "core/UserScopedKey.h"

#include <QJsonDocument>
#include <QUuid>

#include <algorithm>

namespace {

// The value of the first of the names that is set, even when empty.
std::optional<QString> firstSetVariable(const QStringList &names)
{
    for (const QString &name : names) {
        const QByteArray variable = name.toLocal8Bit();
        if (qEnvironmentVariableIsSet(variable.constData()))
            return qEnvironmentVariable(variable.constData());
    }
    return std::nullopt;
}

bool isControlSpace(const HotkeyDescriptor &hotkey)
{
    return hotkey.keyCode == 49 && hotkey.modifierFlags == 0x1000;
}

// At least one persona, and an active id that names one of them.
void ensureActivePersona(VozoZovurido &record)
{
    if (record.personas.isEmpty()) {
        record.personas = PersonaConfig::builtinPersonas();
        record.activePersonaID = PersonaConfig::firstBuiltinPersonaID();
        return;
    }
    const bool known = std::any_of(record.personas.cbegin(), record.personas.cend(),
                                   [&](const PersonaConfig &persona) { return persona.id == record.activePersonaID; });
    if (!known)
        record.activePersonaID = record.personas.first().id;
}

// With the Fn gesture on, a Control + Space shortcut is stored as the Fn value pair.
void convertControlSpaceHotkey(VozoZovurido &record)
{
    if (isControlSpace(record.hotkey) && record.useFnLongPress)
        record.hotkey = HotkeyDescriptor::fnKey();
}

// Meeting features start switched off at every launch.
void suspendMeetingFeatures(VozoZovurido &record)
{
    record.enableMeetingDetection = false;
    record.autoGenerateMeetingSummary = false;
    record.autoGenerateMeetingNotes = false;
}

} // namespace

SettingsStore::SettingsStore(UserDefaults &defaults, KeychainService &keychain, HotwordNormalizer normalizeHotwords,
                             QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_keychain(keychain)
    , m_normalizeHotwords(std::move(normalizeHotwords))
{
    if (m_defaults.isReadOnly()) {
        m_saveStatus = SaveStatus::ReadOnly;
        m_logger.error(QStringLiteral("The settings file could not be read: it is left as it is, and settings changes "
                                      "are not saved in this run"));
    }
    m_settings = load();
    m_activeHotwordUserID = m_defaults.string(hotwordCacheUserKey);
    // The repairs work on one copy, so that a repaired record is published and written once.
    VozoZovurido record = m_settings;
    ensureActivePersona(record);
    convertControlSpaceHotkey(record);
    applyHotkeyRule(record);
    applyAPIKeyOverrides();
    applyModelOverrides(record);
    suspendMeetingFeatures(record);
    if (record != m_settings) {
        publish(record);
        persist();
    }
}

VozoZovurido SettingsStore::load()
{
    if (const std::optional<QByteArray> stored = m_defaults.data(settingsKey)) {
        VozoZovurido::Decoded decoded = VozoZovurido::decode(*stored);
        if (!decoded.problems.isEmpty())
            keepUnreadableRecord(*stored,
                                 QStringLiteral("Stored settings read with defaults for: ")
                                     + decoded.problems.join(QStringLiteral(", ")));
        return decoded.record;
    }
    // Something else under the record's key (written by hand or by another program) is no
    // record, but it is still the user's.
    if (const std::optional<QByteArray> entry = m_defaults.storedEntry(settingsKey))
        keepUnreadableRecord(*entry, QStringLiteral("Stored settings are not stored as data; the defaults are used"));
    return VozoZovurido::defaultValue();
}

void SettingsStore::keepUnreadableRecord(const QByteArray &stored, const QString &problems)
{
    StoredValues::keepAside(m_defaults, settingsKey, stored, problems, m_logger);
}

void SettingsStore::publish(const VozoZovurido &record)
{
    m_settings = record;
    Q_EMIT settingsChanged(m_settings);
}

bool SettingsStore::persist()
{
    if (m_saveStatus == SaveStatus::ReadOnly)
        return false;
    // JSON would turn such a number into null, and the next launch would find its own record damaged.
    if (const QStringList fields = m_settings.unencodableFields(); !fields.isEmpty()) {
        m_logger.error(QStringLiteral("Settings not saved: no JSON form for the value of ") + fields.join(QStringLiteral(", ")));
        setSaveStatus(SaveStatus::Failed);
        return false;
    }
    const bool written = m_defaults.setData(settingsKey, QJsonDocument(m_settings.toJson()).toJson(QJsonDocument::Compact));
    setSaveStatus(written ? SaveStatus::Saved : SaveStatus::Failed);
    return written;
}

void SettingsStore::setSaveStatus(SaveStatus status)
{
    if (m_saveStatus == status)
        return;
    m_saveStatus = status;
    if (status == SaveStatus::Failed)
        m_logger.error(QStringLiteral("Settings could not be saved: changes hold until the program ends, unless a later "
                                      "save succeeds"));
    Q_EMIT saveStatusChanged(status);
}

void SettingsStore::update(const std::function<void(VozoZovurido &)> &change)
{
    VozoZovurido copy = m_settings;
    change(copy);
    applyHotkeyRule(copy);
    publish(copy);
    persist();
}

void SettingsStore::applyHotkeyRule(VozoZovurido &record)
{
    if (!record.hotkey.isDisabled())
        return;
    record.useFnLongPress = false;
    if (record.handsFreeHotkey.isDisabled()) {
        record.hotkey = VozoZovurido::defaultValue().hotkey;
        record.useFnLongPress = VozoZovurido::defaultValue().useFnLongPress;
    }
}

void SettingsStore::overrideAPIKey(const QStringList &names, const QString &item, const QString &setting,
                                   void (SettingsStore::*store)(const std::optional<QString> &))
{
    const std::optional<QString> value = firstSetVariable(names);
    if (!value || value->isEmpty())
        return;
    // The key itself stays in the keychain; the list only says that the environment set it.
    m_environmentOverrides.append({setting, QStringLiteral("(env)")});
    try {
        if (m_keychain.read(item) == value)
            return;
    } catch (const KeychainError &) {
        // An unreadable item counts as different: the override is written.
    }
    (this->*store)(value);
}

void SettingsStore::applyModelOverrides(VozoZovurido &record)
{
    const auto overrideModel = [this](const QStringList &names, const QString &setting, QString &field) {
        const std::optional<QString> value = firstSetVariable(names);
        if (!value || value->isEmpty())
            return;
        field = *value;
        m_environmentOverrides.append({setting, *value});
    };
    overrideModel({QStringLiteral("PELLIN_ASR_MODEL"), QStringLiteral("pellin_asr_model")}, QStringLiteral("asr.model"),
                  record.modelName);
    overrideModel({QStringLiteral("PELLIN_POLISH_MODEL"), QStringLiteral("pellin_polish_model")}, QStringLiteral("polish.model"),
                  record.polisherModelName);
    overrideModel({QStringLiteral("PELLIN_TASK_MODEL"), QStringLiteral("pellin_task_model")}, QStringLiteral("task.model"),
                  record.taskAgentModelName);
}

void SettingsStore::applyAPIKeyOverrides()
{
    overrideAPIKey(
        {QStringLiteral("PELLIN_ASR_MODEL_KEY"), QStringLiteral("pellin_asr_modelkey"), QStringLiteral("pellin_asr_model_key")},
        apiKeyKey, QStringLiteral("asr.apiKey"), &SettingsStore::setASRAPIKey);
    overrideAPIKey({QStringLiteral("PELLIN_POLISH_MODEL_KEY"), QStringLiteral("pellin_polish_modelkey"),
                    QStringLiteral("pellin_polish_model_key")},
                   polisherApiKeyKey, QStringLiteral("polish.apiKey"), &SettingsStore::setPolisherAPIKey);
}

void SettingsStore::setASRAPIKey(const std::optional<QString> &key)
{
    storeAPIKey(key, apiKeyKey, QStringLiteral("recognition"));
}

void SettingsStore::setPolisherAPIKey(const std::optional<QString> &key)
{
    storeAPIKey(key, polisherApiKeyKey, QStringLiteral("polishing"));
}

void SettingsStore::storeAPIKey(const std::optional<QString> &key, const QString &item, const QString &purpose)
{
    if (!key || key->isEmpty()) {
        m_keychain.remove(item);
        return;
    }
    try {
        m_keychain.save(*key, item);
    } catch (const KeychainError &error) {
        m_logger.error(QStringLiteral("Could not keep the %1 API key, keychain status %2").arg(purpose).arg(error.status()));
    }
}

void SettingsStore::updateSelectedInputDeviceUID(const std::optional<QString> &uid)
{
    update([&](VozoZovurido &record) { record.selectedInputDeviceUID = uid; });
}

void SettingsStore::setActivePersona(const QString &id)
{
    if (id == m_settings.activePersonaID)
        return;
    const bool known = std::any_of(m_settings.personas.cbegin(), m_settings.personas.cend(),
                                   [&](const PersonaConfig &persona) { return persona.id == id; });
    if (!known)
        return;
    update([&](VozoZovurido &record) { record.activePersonaID = id; });
}

void SettingsStore::updatePersonas(const QList<PersonaConfig> &personas, const std::optional<QString> &activePersonaID)
{
    update([&](VozoZovurido &record) {
        record.personas = personas;
        const bool keep = activePersonaID
            && std::any_of(personas.cbegin(), personas.cend(), [&](const PersonaConfig &p) { return p.id == *activePersonaID; });
        if (keep) {
            record.activePersonaID = *activePersonaID;
        } else if (!personas.isEmpty()) {
            record.activePersonaID = personas.first().id;
        } else {
            record.activePersonaID = PersonaConfig::firstBuiltinPersonaID();
        }
    });
}

PersonaConfig SettingsStore::activePersona() const
{
    for (const PersonaConfig &persona : m_settings.personas) {
        if (persona.id == m_settings.activePersonaID)
            return persona;
    }
    if (!m_settings.personas.isEmpty())
        return m_settings.personas.first();
    return PersonaConfig::builtinPersonas().first();
}

QString SettingsStore::userKeySuffix() const
{
    return m_activeUserID.value_or(QStringLiteral("default"));
}

std::optional<QDateTime> SettingsStore::recommendedVersionPromptDate() const
{
    return m_defaults.date(recommendedVersionPromptTimestampPrefix + userKeySuffix());
}

std::optional<QString> SettingsStore::recommendedVersionPromptIdentifier() const
{
    return m_defaults.string(recommendedVersionPromptIdentifierPrefix + userKeySuffix());
}

void SettingsStore::setRecommendedVersionPromptDate(const std::optional<QDateTime> &date)
{
    const QString key = recommendedVersionPromptTimestampPrefix + userKeySuffix();
    if (date)
        m_defaults.setDate(key, *date);
    else
        m_defaults.remove(key);
}

void SettingsStore::setRecommendedVersionPromptIdentifier(const std::optional<QString> &identifier)
{
    const QString key = recommendedVersionPromptIdentifierPrefix + userKeySuffix();
    const QString trimmed = identifier.value_or(QString()).trimmed();
    if (trimmed.isEmpty())
        m_defaults.remove(key);
    else
        m_defaults.setString(key, trimmed);
}

std::optional<HotwordCacheSnapshot> SettingsStore::loadHotwordCache(const QString &userID) const
{
    const QString key = userScopedKey(hotwordCachePrefix, userID);
    const std::optional<QByteArray> data = m_defaults.data(key);
    if (!data) {
        if (const std::optional<QByteArray> entry = m_defaults.storedEntry(key))
            StoredValues::keepAside(m_defaults, key, *entry, QStringLiteral("Stored hot-word cache is not stored as data"),
                                    m_hotwordLogger);
        return std::nullopt;
    }
    const QJsonDocument document = QJsonDocument::fromJson(*data);
    if (std::optional<HotwordCacheSnapshot> snapshot = HotwordCacheSnapshot::fromJson(document.object());
        snapshot && document.isObject())
        return snapshot;
    if (std::optional<QList<HotwordEntry>> entries = HotwordCacheSnapshot::entriesFromJson(document.array());
        entries && document.isArray())
        return HotwordCacheSnapshot{entries->size(), m_hotwordMaxCount, *entries};
    StoredValues::keepAside(m_defaults, key, *data, QStringLiteral("Stored hot-word cache is unreadable"), m_hotwordLogger);
    return std::nullopt;
}

HotwordReplacement SettingsStore::makeHotwordReplacement(const HotwordEntry &entry,
                                                         const QHash<QString, HotwordReplacement> &existing)
{
    HotwordReplacement replacement;
    const auto known = entry.serverID ? existing.constFind(*entry.serverID) : existing.constEnd();
    replacement.id = known != existing.constEnd() ? known->id : QUuid::createUuid();
    replacement.serverID = entry.serverID;
    replacement.original = entry.text;
    replacement.replacement = entry.text;
    replacement.source = entry.isAuto ? HotwordSource::automatic : HotwordSource::manual;
    replacement.updatedAt = entry.updatedAt;
    return replacement;
}

void SettingsStore::applyHotwordSnapshot(const HotwordCacheSnapshot &snapshot, const QString &userID, bool persistCache)
{
    QHash<QString, HotwordReplacement> existing;
    for (const HotwordReplacement &entry : m_settings.hotwordReplacements) {
        if (entry.serverID && !existing.contains(*entry.serverID))
            existing.insert(*entry.serverID, entry);
    }
    // The counts and the owner are in place before the change is announced, so that observers of
    // the settings read the new counts with the new words.
    m_hotwordUsedCount = snapshot.usedCount;
    m_hotwordMaxCount = snapshot.maxCount;
    m_activeHotwordUserID = userID;
    update([&](VozoZovurido &record) {
        record.polisherHotwords.clear();
        record.hotwordReplacements.clear();
        for (const HotwordEntry &item : snapshot.items) {
            record.polisherHotwords.append(item.text);
            record.hotwordReplacements.append(makeHotwordReplacement(item, existing));
        }
    });
    if (persistCache)
        saveHotwordCache(snapshot, userID);
    const qsizetype manual = std::count_if(snapshot.items.cbegin(), snapshot.items.cend(),
                                           [](const HotwordEntry &item) { return !item.isAuto; });
    m_hotwordLogger.info(QStringLiteral("Applied hotword snapshot count=%1 manual=%2 auto=%3 used=%4 max=%5")
                             .arg(snapshot.items.size())
                             .arg(manual)
                             .arg(snapshot.items.size() - manual)
                             .arg(snapshot.usedCount)
                             .arg(snapshot.maxCount));
    m_hotwordLogger.info(QStringLiteral("SettingsStore polisherHotwords=%1 replacements=%2")
                             .arg(m_settings.polisherHotwords.size())
                             .arg(m_settings.hotwordReplacements.size()));
}

void SettingsStore::saveHotwordCache(const HotwordCacheSnapshot &snapshot, const QString &userID)
{
    m_defaults.setData(userScopedKey(hotwordCachePrefix, userID),
                       QJsonDocument(snapshot.toJson()).toJson(QJsonDocument::Compact));
    m_defaults.setString(hotwordCacheUserKey, userID);
}

void SettingsStore::replaceHotwords(const QStringList &texts)
{
    QList<HotwordEntry> entries;
    for (const QString &text : texts)
        entries.append(HotwordEntry{std::nullopt, text, std::nullopt, false});
    const QList<HotwordEntry> normalized = m_normalizeHotwords(entries);
    if (m_activeHotwordUserID) {
        applyHotwordSnapshot(HotwordCacheSnapshot{normalized.size(), m_hotwordMaxCount, normalized}, *m_activeHotwordUserID,
                             true);
        return;
    }
    update([&](VozoZovurido &record) {
        record.polisherHotwords.clear();
        record.hotwordReplacements.clear();
        for (const HotwordEntry &entry : normalized) {
            record.polisherHotwords.append(entry.text);
            record.hotwordReplacements.append(makeHotwordReplacement(entry, {}));
        }
    });
}

void SettingsStore::clearActiveHotwords()
{
    if (m_activeHotwordUserID)
        m_defaults.remove(userScopedKey(hotwordCachePrefix, *m_activeHotwordUserID));
    m_defaults.remove(hotwordCacheUserKey);
    m_activeHotwordUserID.reset();
    m_hotwordUsedCount = 0;
    m_hotwordMaxCount = defaultHotwordMaxCount;
    update([](VozoZovurido &record) {
        record.polisherHotwords.clear();
        record.hotwordReplacements.clear();
    });
}

#include "moc_SettingsStore.cpp"
