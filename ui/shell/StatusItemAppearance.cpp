#include "ui/shell/StatusItemAppearance.h"

#include "core/Localization.h"
#include "ui/widgets/SymbolImage.h"

namespace {

std::optional<QString> builtinKeyOf(const PersonaConfig &persona)
{
    if (persona.builtinKey)
        return *persona.builtinKey;
    if (persona.isBuiltin)
        return persona.id;
    return std::nullopt;
}

} // namespace

StatusItemAppearance StatusItemAppearance::make(const std::optional<PersonaConfig> &activePersona, const QString &title,
                                                bool logoAvailable)
{
    StatusItemAppearance appearance;
    appearance.toolTip = localizedFormat(QStringLiteral("app_current_persona_active"), {title});
    const std::optional<QString> symbol = personaSymbol(activePersona);
    const bool preferLogo = isDefaultPersona(activePersona);
    if (logoAvailable && (preferLogo || !symbol)) {
        appearance.image = Image::Logo;
    } else if (symbol) {
        appearance.image = Image::PersonaSymbol;
        appearance.symbolName = *symbol;
    }
    return appearance;
}

bool StatusItemAppearance::isDefaultPersona(const std::optional<PersonaConfig> &persona)
{
    if (!persona)
        return true;
    const PersonaConfig reference = PersonaConfig::builtinPersonas().first();
    if (persona->id == reference.id)
        return true;
    const std::optional<QString> key = builtinKeyOf(*persona);
    const std::optional<QString> referenceKey = builtinKeyOf(reference);
    if (!key && !referenceKey)
        return true;
    if (!key || !referenceKey)
        return false;
    return key->trimmed().toLower() == referenceKey->toLower();
}

std::optional<QString> StatusItemAppearance::personaSymbol(const std::optional<PersonaConfig> &persona)
{
    if (!persona)
        return std::nullopt;
    const QString name = persona->symbolName.trimmed();
    if (name.isEmpty() || !SymbolImage::exists(name))
        return std::nullopt;
    return name;
}
