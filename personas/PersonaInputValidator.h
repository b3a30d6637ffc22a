#pragma once

#include "personas/PersonaDomainError.h"

#include <QString>

#include <optional>

// Cleans and checks what the user typed into the persona editor.
class PersonaInputValidator
{
public:
    static constexpr int maxStyleInstructionLength = 5000; // characters as the user sees them
    static inline const QString defaultSymbolName = QStringLiteral("person.crop.circle");

    struct Input
    {
        QString name;
        QString symbolName;
        QString styleInstruction;

        friend bool operator==(const Input &, const Input &) = default;
    };

    // Name and symbol trimmed (a blank symbol becomes defaultSymbolName); the style trimmed and cut
    // to maxStyleInstructionLength characters.
    Input normalize(const QString &name, const QString &symbolName, const QString &styleInstruction) const;
    // ValidationFailed ("persona_name_required") for an empty name, otherwise nothing.
    std::optional<PersonaDomainError> validate(const QString &name, const QString &styleInstruction) const;
};
