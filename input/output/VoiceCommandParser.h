#pragma once

#include <QString>

#include <optional>

// A command found in a final transcript.
struct VoiceCommand
{
    QString instruction;
    // Spoken with the wake word and no selection (a task for the agent), rather than an
    // instruction for the selected text.
    bool isWakeWordTask = false;

    friend bool operator==(const VoiceCommand &, const VoiceCommand &) = default;
};

// Decides whether a final transcript is a spoken command. With a selection every transcript is
// an instruction for it, a leading wake word ("罗达", optionally after a greeting) stripped;
// without one only a transcript that begins with the wake word is a command.
class VoiceCommandParser
{
public:
    static std::optional<VoiceCommand> parse(const QString &transcript, bool hasSelection);

    // The wake word with its optional greeting and the punctuation or spaces after it.
    static const QString wakeWordPattern;
};
