#include "speech/ASRInstructionAction.h"

#include "services/JsonMembers.h"

#include <QJsonValue>

namespace {

template<typename T>
void put(QJsonObject &json, const char *key, const std::optional<T> &value)
{
    if (value)
        json.insert(QLatin1String(key), QJsonValue(*value));
}

void putMap(QJsonObject &json, const char *key, const std::optional<QMap<QString, QString>> &map)
{
    if (!map)
        return;
    QJsonObject object;
    for (auto it = map->cbegin(); it != map->cend(); ++it)
        object.insert(it.key(), it.value());
    json.insert(QLatin1String(key), object);
}

} // namespace

QJsonObject ASRInstructionAction::toJson() const
{
    QJsonObject json;
    put(json, "type", type);
    put(json, "builtin_key", builtinKey);
    put(json, "persona_id", personaID);
    put(json, "persona_mask", personaMask);
    put(json, "persona_instruction", personaInstruction);
    put(json, "custom_instruction", customInstruction);
    put(json, "prompt_type", promptType);
    put(json, "selection_available", selectionAvailable);
    put(json, "selection_text", selectionText);
    put(json, "instruction", instruction);
    put(json, "task_instruction", taskInstruction);
    putMap(json, "task_payload", taskPayload);
    put(json, "model", model);
    put(json, "temperature", temperature);
    put(json, "max_tokens", maxTokens);
    return json;
}

ASRInstructionAction ASRInstructionAction::fromJson(const QJsonObject &json)
{
    using namespace JsonMembers;
    const auto text = [&json](const char *key) { return optionalText(json, QLatin1String(key)); };
    ASRInstructionAction action;
    action.type = text("type");
    action.builtinKey = text("builtin_key");
    action.personaID = text("persona_id");
    action.personaMask = text("persona_mask");
    action.personaInstruction = text("persona_instruction");
    action.customInstruction = text("custom_instruction");
    action.promptType = text("prompt_type");
    action.selectionAvailable = optionalBool(json, QStringLiteral("selection_available"));
    action.selectionText = text("selection_text");
    action.instruction = text("instruction");
    action.taskInstruction = text("task_instruction");
    action.taskPayload = JsonMembers::optionalTextMap(json, QStringLiteral("task_payload"));
    action.model = text("model");
    action.temperature = JsonMembers::optionalNumber(json, QStringLiteral("temperature"));
    action.maxTokens = optionalInteger(json, QStringLiteral("max_tokens"));
    return action;
}
