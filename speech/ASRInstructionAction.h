#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>

#include <optional>

// The instruction that travels with a recognition request: the active persona's polishing
// instruction, a spoken command on selected text, or a task for the server's agent. Every field
// is optional; an absent field writes no key at all (never a JSON null).
struct ASRInstructionAction
{
    std::optional<QString> type;
    std::optional<QString> builtinKey;
    std::optional<QString> personaID;
    std::optional<QString> personaMask;
    std::optional<QString> personaInstruction;
    std::optional<QString> customInstruction;
    std::optional<QString> promptType;
    std::optional<bool> selectionAvailable;
    std::optional<QString> selectionText;
    std::optional<QString> instruction;
    std::optional<QString> taskInstruction;
    std::optional<QMap<QString, QString>> taskPayload;
    std::optional<QString> model;
    std::optional<double> temperature;
    std::optional<qint64> maxTokens;

    QJsonObject toJson() const;
    // A missing key or a JSON null leaves its field absent; a value of the wrong JSON type throws
    // OrvJSONCodingError, so the whole instruction is refused.
    static ASRInstructionAction fromJson(const QJsonObject &json);

    friend bool operator==(const ASRInstructionAction &, const ASRInstructionAction &) = default;
};
