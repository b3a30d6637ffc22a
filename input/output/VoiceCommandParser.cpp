#include "input/output/VoiceCommandParser.h"

#include <QRegularExpression>

const QString VoiceCommandParser::wakeWordPattern = QStringLiteral(
    "^\\s*(?:嘿|hey|hi|嗨)?\\s*罗达(?:[，,。！？!\\?:：:、\\s]+)?");

namespace {

// What follows the wake word, trimmed; absent when the text does not begin with it.
std::optional<QString> afterWakeWord(const QString &text)
{
    // Unicode properties, so that \s also takes the ideographic and other non-ASCII spaces.
    static const QRegularExpression wakeWord(VoiceCommandParser::wakeWordPattern,
                                             QRegularExpression::CaseInsensitiveOption
                                                 | QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch match = wakeWord.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return text.mid(match.capturedEnd()).trimmed();
}

} // namespace

std::optional<VoiceCommand> VoiceCommandParser::parse(const QString &transcript, bool hasSelection)
{
    const QString text = transcript.trimmed();
    const std::optional<QString> instruction = afterWakeWord(text);
    // With a selection, a transcript without the wake word is the instruction as it stands.
    if (hasSelection && !instruction)
        return VoiceCommand{text, false};
    if (!instruction || instruction->isEmpty())
        return std::nullopt;
    return VoiceCommand{*instruction, !hasSelection};
}
