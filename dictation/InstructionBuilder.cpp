#include "dictation/InstructionBuilder.h"

#include "core/GraphemeText.h"
#include "core/SettingsStore.h"

namespace {

std::optional<QString> nonEmpty(QString text)
{
    return text.isEmpty() ? std::nullopt : std::optional(std::move(text));
}

// The key of the persona's built-in catalogue entry: its own key, else the id of a built-in one.
std::optional<QString> builtinKeyOf(const PersonaConfig &persona)
{
    if (persona.builtinKey && !persona.builtinKey->isEmpty())
        return persona.builtinKey;
    if (persona.isBuiltin)
        return persona.id;
    return std::nullopt;
}

void fillPersona(ASRInstructionAction &action, const PersonaConfig &persona)
{
    action.builtinKey = builtinKeyOf(persona);
    action.personaID = persona.remotePersonaID();
    // The service knows a built-in or numbered persona by itself; any other sends its style.
    if (!action.builtinKey && !action.personaID)
        action.personaInstruction = nonEmpty(
            GraphemeText::prefix(persona.styleInstruction.trimmed(), InstructionBuilder::maxPersonaInstructionLength));
}

} // namespace

namespace InstructionBuilder {

ASRInstructionAction makeInstructionAction(const SettingsStore &settings, std::optional<QString> selectionText)
{
    const bool commandMode = selectionText && !selectionText->trimmed().isEmpty();
    ASRInstructionAction action;
    action.type = commandMode ? QStringLiteral("command") : QStringLiteral("polish");
    action.promptType = commandMode ? QStringLiteral("voice-command") : QStringLiteral("transcript-polish");
    action.selectionAvailable = commandMode;
    if (commandMode)
        action.selectionText = std::move(selectionText);
    fillPersona(action, settings.activePersona());
    action.customInstruction = nonEmpty(settings.settings().polisherCustomInstruction.trimmed());
    return action;
}

} // namespace InstructionBuilder
