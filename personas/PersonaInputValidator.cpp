#include "personas/PersonaInputValidator.h"

#include "core/GraphemeText.h"
#include "core/Localization.h"

PersonaInputValidator::Input PersonaInputValidator::normalize(const QString &name, const QString &symbolName,
                                                              const QString &styleInstruction) const
{
    const QString symbol = symbolName.trimmed();
    return {name.trimmed(), symbol.isEmpty() ? defaultSymbolName : symbol,
            GraphemeText::prefix(styleInstruction.trimmed(), maxStyleInstructionLength)};
}

std::optional<PersonaDomainError> PersonaInputValidator::validate(const QString &name, const QString &) const
{
    if (name.isEmpty())
        return PersonaDomainError::validationFailed(localizedString(QStringLiteral("persona_name_required")));
    return std::nullopt;
}
