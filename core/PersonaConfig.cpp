#include "core/PersonaConfig.h"

#include "core/Localization.h"
#include "core/LocalizationManager.h"

#include <orv/OrvJSONValue.h>

namespace {

struct CatalogueEntry
{
    const char *key;
    const char *symbolName;
    const char *textKey; // the entry's texts are "persona_builtin_<textKey>_name", "_prompt", "_suffix"
    bool hasSuffix;
};

constexpr CatalogueEntry catalogue[] = {
    {"default", "sparkles", "default", false},
    {"translator", "globe", "translator", true},
    {"commandLineMaster", "terminal.fill", "command_line", true},
    {"boss", "briefcase.fill", "boss", true},
    {"partner", "heart.fill", "partner", true},
    {"coworker", "person.2.fill", "coworker", true},
    {"vibeCoding", "chevron.left.slash.chevron.right", "vibe_coding", true},
};

// Looks a catalogue text up in the current language, reading the language for each text.
QString catalogueText(const char *textKey, const char *part)
{
    const QString key = QStringLiteral("persona_builtin_%1_%2").arg(QLatin1String(textKey), QLatin1String(part));
    return localizedStringIfPresent(key, LocalizationManager::shared().language()).value_or(key);
}

std::optional<QString> optionalString(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

} // namespace

QJsonObject PersonaConfig::toJson() const
{
    QJsonObject json{{QStringLiteral("id"), id},
                     {QStringLiteral("name"), name},
                     {QStringLiteral("symbolName"), symbolName},
                     {QStringLiteral("styleInstruction"), styleInstruction},
                     {QStringLiteral("isBuiltin"), isBuiltin},
                     {QStringLiteral("allowBuiltinSync"), allowBuiltinSync}};
    if (builtinKey)
        json.insert(QStringLiteral("builtinKey"), *builtinKey);
    if (personaIndex)
        json.insert(QStringLiteral("personaIndex"), *personaIndex);
    if (remark)
        json.insert(QStringLiteral("remark"), *remark);
    if (statusBarSuffix)
        json.insert(QStringLiteral("statusBarSuffix"), *statusBarSuffix);
    return json;
}

std::optional<PersonaConfig> PersonaConfig::fromJson(const QJsonValue &value)
{
    const QJsonObject json = value.toObject();
    for (const char *key : {"id", "name", "symbolName", "styleInstruction"}) {
        if (!json.value(QLatin1String(key)).isString())
            return std::nullopt;
    }
    for (const char *key : {"isBuiltin", "allowBuiltinSync"}) {
        if (!json.value(QLatin1String(key)).isBool())
            return std::nullopt;
    }
    PersonaConfig persona;
    persona.id = json.value(QStringLiteral("id")).toString();
    persona.builtinKey = optionalString(json, QStringLiteral("builtinKey"));
    persona.personaIndex = OrvJSONValue::integerValue(json.value(QStringLiteral("personaIndex")));
    persona.name = json.value(QStringLiteral("name")).toString();
    persona.symbolName = json.value(QStringLiteral("symbolName")).toString();
    persona.styleInstruction = json.value(QStringLiteral("styleInstruction")).toString();
    persona.isBuiltin = json.value(QStringLiteral("isBuiltin")).toBool();
    persona.remark = optionalString(json, QStringLiteral("remark"));
    persona.statusBarSuffix = optionalString(json, QStringLiteral("statusBarSuffix"));
    persona.allowBuiltinSync = json.value(QStringLiteral("allowBuiltinSync")).toBool();
    return persona;
}

QList<PersonaConfig> PersonaConfig::builtinPersonas()
{
    QList<PersonaConfig> personas;
    qint64 index = 0;
    for (const CatalogueEntry &entry : catalogue) {
        PersonaConfig persona;
        persona.id = QString::fromLatin1(entry.key);
        persona.builtinKey = persona.id;
        persona.personaIndex = index++;
        persona.name = catalogueText(entry.textKey, "name");
        persona.symbolName = QString::fromLatin1(entry.symbolName);
        persona.styleInstruction = catalogueText(entry.textKey, "prompt");
        persona.isBuiltin = true;
        if (entry.hasSuffix)
            persona.statusBarSuffix = catalogueText(entry.textKey, "suffix");
        persona.allowBuiltinSync = true;
        personas.append(persona);
    }
    return personas;
}

QString PersonaConfig::firstBuiltinPersonaID()
{
    return QString::fromLatin1(catalogue[0].key);
}

bool PersonaConfig::isBuiltinPersona() const
{
    if (isBuiltin)
        return true;
    if (builtinKey && !builtinKey->trimmed().isEmpty())
        return true;
    for (const CatalogueEntry &entry : catalogue) {
        if (id == QLatin1String(entry.key))
            return true;
    }
    return false;
}

std::optional<QString> PersonaConfig::remotePersonaID() const
{
    if (isBuiltin || id.isEmpty())
        return std::nullopt;
    qsizetype digitsFrom = (id.startsWith(QLatin1Char('+')) || id.startsWith(QLatin1Char('-'))) ? 1 : 0;
    if (digitsFrom == id.size())
        return std::nullopt;
    for (qsizetype i = digitsFrom; i < id.size(); ++i) {
        if (id.at(i) < QLatin1Char('0') || id.at(i) > QLatin1Char('9'))
            return std::nullopt;
    }
    bool fits = false;
    id.toLongLong(&fits);
    if (!fits)
        return std::nullopt;
    return id;
}

const QHash<QString, QString> &PersonaConfig::builtinSymbolNames()
{
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> result;
        for (const PersonaConfig &persona : builtinPersonas()) {
            if (persona.isBuiltin)
                result.insert(persona.builtinKey.value_or(persona.id), persona.symbolName);
        }
        return result;
    }();
    return names;
}

const QHash<QString, QString> &PersonaConfig::iconSymbolAliases()
{
    static const QHash<QString, QString> aliases{
        {QStringLiteral("sparkles"), QStringLiteral("sparkles")},
        {QStringLiteral("briefcase"), QStringLiteral("briefcase.fill")},
        {QStringLiteral("heart"), QStringLiteral("heart.fill")},
        {QStringLiteral("users"), QStringLiteral("person.2.fill")},
        {QStringLiteral("languages"), QStringLiteral("globe")},
        {QStringLiteral("code"), QStringLiteral("chevron.left.slash.chevron.right")},
        {QStringLiteral("terminal"), QStringLiteral("terminal.fill")},
        {QStringLiteral("bolt"), QStringLiteral("bolt.fill")},
        {QStringLiteral("flame"), QStringLiteral("flame.fill")},
        {QStringLiteral("crown"), QStringLiteral("crown.fill")},
        {QStringLiteral("antenna"), QStringLiteral("antenna.radiowaves.left.and.right")},
        {QStringLiteral("mic"), QStringLiteral("mic.fill")},
        {QStringLiteral("paintbrush"), QStringLiteral("paintbrush.fill")},
        {QStringLiteral("leaf"), QStringLiteral("leaf.fill")},
    };
    return aliases;
}
