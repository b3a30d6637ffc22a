#pragma once

#include <QString>

// Applies a spoken instruction to the text selected in another application.
class VoiceCommandProcessor
{
public:
    virtual ~VoiceCommandProcessor() = default;

    // The selection as the instruction changes it, trimmed. A result equal to the trimmed
    // selection means the instruction was not applied. Throws PolisherError.
    virtual QString processVoiceCommand(const QString &selection, const QString &instruction) const = 0;
};
