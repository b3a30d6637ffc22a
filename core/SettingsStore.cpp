#include "core/SettingsStore.h"

#include "core/KeychainService.h"
#include "core/UserDefaults.h"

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

} // namespace

SettingsStore::SettingsStore(UserDefaults &defaults, KeychainService &keychain, HotwordNormalizer normalizeHotwords,
                             QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_keychain(keychain)
    , m_normalizeHotwords(std::move(normalizeHotwords))
{
    load();
    m_activeHotwordUserID = m_defaults.string(hotwordCacheUserKey);
    ensureActivePersona();
    convertControlSpaceHotkey();
    normalizeHotkeys();
    applyEnvironmentOverrides();
    suspendMeetingFeatures();
}

void SettingsStore::load()
{
    m_settings = VozoZovurido::defaultValue();
    const std::optional<QByteArray> stored = m_defaults.data(settingsKey);
    if (!stored)
        return;
    const QJsonDocument document = QJsonDocument::fromJson(*stored);
    QStringList problems;
    if (document.isObject()) {
        VozoZovurido::Decoded decoded = VozoZovurido::decode(document.object());
        m_settings = decoded.record;
        problems = decoded.problems;
    } else {
        problems.append(QStringLiteral("not a JSON object"));
    }
    if (problems.isEmpty())
        return;
    // What this version cannot read stays available (for a later version, or by hand) instead
    // of being lost at the next write.
    m_defaults.setData(settingsBackupKey, *stored);
    m_logger.error(QStringLiteral("Stored settings read with defaults for: ") + problems.join(QStringLiteral(", "))
                   + QStringLiteral("; the stored record is kept under ") + settingsBackupKey);
}

void SettingsStore::publish(const VozoZovurido &record)
{
    if (record == m_settings)
        return;
    m_settings = record;
    Q_EMIT settingsChanged(m_settings);
}

void SettingsStore::persist()
{
    m_defaults.setData(settingsKey, QJsonDocument(m_settings.toJson()).toJson(QJsonDocument::Compact));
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

void SettingsStore::ensureActivePersona()
{
    if (m_settings.personas.isEmpty()) {
        VozoZovurido record = m_settings;
        record.personas = PersonaConfig::builtinPersonas();
        record.activePersonaID = PersonaConfig::firstBuiltinPersonaID();
        publish(record);
        persist();
        return;
    }
    for (const PersonaConfig &persona : m_settings.personas) {
        if (persona.id == m_settings.activePersonaID)
            return;
    }
    VozoZovurido record = m_settings;
    record.activePersonaID = record.personas.first().id;
    publish(record);
    persist();
}

void SettingsStore::convertControlSpaceHotkey()
{
    if (!isControlSpace(m_settings.hotkey) || !m_settings.useFnLongPress)
        return;
    VozoZovurido record = m_settings;
    record.hotkey = HotkeyDescriptor::fnKey();
    publish(record);
    persist();
}

void SettingsStore::normalizeHotkeys()
{
    VozoZovurido copy = m_settings;
    applyHotkeyRule(copy);
    if (copy.hotkey == m_settings.hotkey && copy.useFnLongPress == m_settings.useFnLongPress)
        return;
    publish(copy);
    persist();
}

void SettingsStore::overrideAPIKey(const QStringList &names, const QString &item,
                                   void (SettingsStore::*store)(const std::optional<QString> &))
{
    const std::optional<QString> value = firstSetVariable(names);
    if (!value || value->isEmpty())
        return;
    try {
        if (m_keychain.read(item) == value)
            return;
    } catch (const KeychainError &) {
        // An unreadable item counts as different: the override is written.
    }
    (this->*store)(value);
}

void SettingsStore::applyEnvironmentOverrides()
{
    overrideAPIKey({QStringLiteral("PELLIN_ASR_MODEL_KEY"), QStringLiteral("pellin_asr_modelkey"),
                    QStringLiteral("pellin_asr_model_key")},
                   apiKeyKey, &SettingsStore::setASRAPIKey);
    overrideAPIKey({QStringLiteral("PELLIN_POLISH_MODEL_KEY"), QStringLiteral("pellin_polish_modelkey"),
                    QStringLiteral("pellin_polish_model_key")},
                   polisherApiKeyKey, &SettingsStore::setPolisherAPIKey);

    VozoZovurido copy = m_settings;
    const auto overrideModel = [](const QStringList &names, QString &field) {
        const std::optional<QString> value = firstSetVariable(names);
        if (value && !value->isEmpty() && *value != field)
            field = *value;
    };
    overrideModel({QStringLiteral("PELLIN_ASR_MODEL"), QStringLiteral("pellin_asr_model")}, copy.modelName);
    overrideModel({QStringLiteral("PELLIN_POLISH_MODEL"), QStringLiteral("pellin_polish_model")}, copy.polisherModelName);
    overrideModel({QStringLiteral("PELLIN_TASK_MODEL"), QStringLiteral("pellin_task_model")}, copy.taskAgentModelName);
    if (copy == m_settings)
        return;
    publish(copy);
    persist();
    ensureActivePersona();
}

void SettingsStore::suspendMeetingFeatures()
{
    bool changed = false;
    for (bool VozoZovurido::*flag : {&VozoZovurido::enableMeetingDetection, &VozoZovurido::autoGenerateMeetingSummary,
                                     &VozoZovurido::autoGenerateMeetingNotes}) {
        if (m_settings.*flag) {
            VozoZovurido record = m_settings;
            record.*flag = false;
            publish(record);
            changed = true;
        }
    }
    if (changed)
        persist();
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
        const bool keep = activePersonaID && std::any_of(personas.cbegin(), personas.cend(), [&](const PersonaConfig &p) {
                              return p.id == *activePersonaID;
                          });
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
    const std::optional<QByteArray> data = m_defaults.data(hotwordCachePrefix + userID);
    if (!data)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(*data);
    if (std::optional<HotwordCacheSnapshot> snapshot = HotwordCacheSnapshot::fromJson(document.object());
        snapshot && document.isObject())
        return snapshot;
    if (std::optional<QList<HotwordEntry>> entries = HotwordCacheSnapshot::entriesFromJson(document.array());
        entries && document.isArray())
        return HotwordCacheSnapshot{entries->size(), m_hotwordMaxCount, *entries};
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
    update([&](VozoZovurido &record) {
        record.polisherHotwords.clear();
        record.hotwordReplacements.clear();
        for (const HotwordEntry &item : snapshot.items) {
            record.polisherHotwords.append(item.text);
            record.hotwordReplacements.append(makeHotwordReplacement(item, existing));
        }
    });
    m_hotwordUsedCount = snapshot.usedCount;
    m_hotwordMaxCount = snapshot.maxCount;
    m_activeHotwordUserID = userID;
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
    m_defaults.setData(hotwordCachePrefix + userID, QJsonDocument(snapshot.toJson()).toJson(QJsonDocument::Compact));
    m_defaults.setString(hotwordCacheUserKey, userID);
}

void SettingsStore::replaceHotwords(const QStringList &texts)
{
    QList<HotwordEntry> entries;
    for (const QString &text : texts)
        entries.append(HotwordEntry{std::nullopt, text, std::nullopt, false});
    const QList<HotwordEntry> normalized = m_normalizeHotwords(entries);
    if (m_activeHotwordUserID) {
        applyHotwordSnapshot(HotwordCacheSnapshot{normalized.size(), m_hotwordMaxCount, normalized},
                             *m_activeHotwordUserID, true);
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
        m_defaults.remove(hotwordCachePrefix + *m_activeHotwordUserID);
    m_defaults.remove(hotwordCacheUserKey);
    m_activeHotwordUserID.reset();
    m_hotwordUsedCount = 0;
    m_hotwordMaxCount = defaultHotwordMaxCount;
    update([](VozoZovurido &record) {
        record.polisherHotwords.clear();
        record.hotwordReplacements.clear();
    });
}
