#include "personas/PersonaConfigMapper.h"

#include "personas/PersonaInputValidator.h"

#include <QSet>

namespace {

bool isBuiltinKind(const Persona &persona, bool keyPresent)
{
    static const QSet<QString> customTypes = {QStringLiteral("custom"), QStringLiteral("custom_style"),
                                              QStringLiteral("customstyle")};
    static const QSet<QString> builtinTypes = {QStringLiteral("builtin"), QStringLiteral("default"),
                                               QStringLiteral("default_style"), QStringLiteral("defaultstyle")};
    const QString type = persona.personaType.value_or(QString()).trimmed().toLower();
    if (customTypes.contains(type))
        return false;
    if (builtinTypes.contains(type))
        return true;
    return keyPresent;
}

QString symbolName(const Persona &persona, const std::optional<QString> &builtinKey)
{
    const QString icon = persona.icon.trimmed();
    if (!icon.isEmpty())
        return PersonaConfig::iconSymbolAliases().value(icon, icon);
    if (builtinKey) {
        const QHash<QString, QString> &builtinSymbols = PersonaConfig::builtinSymbolNames();
        if (const auto found = builtinSymbols.constFind(*builtinKey); found != builtinSymbols.cend())
            return *found;
    }
    return PersonaInputValidator::defaultSymbolName;
}

} // namespace

PersonaConfig PersonaConfigMapper::map(const Persona &persona) const
{
    const bool keyPresent = persona.builtinKey && !persona.builtinKey->trimmed().isEmpty();
    PersonaConfig config;
    config.isBuiltin = isBuiltinKind(persona, keyPresent);
    if (config.isBuiltin) {
        // Any key the service sent, even a blank one, untrimmed: it is the persona's identity there.
        config.id = persona.builtinKey.value_or(persona.id);
        config.builtinKey = config.id;
    } else {
        config.id = persona.id;
    }
    config.symbolName = symbolName(persona, config.builtinKey);
    config.personaIndex = persona.personaIndex;
    config.name = persona.name;
    config.styleInstruction = persona.prompt;
    config.remark = persona.remark;
    return config;
}
