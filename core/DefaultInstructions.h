#pragma once

#include <QString>

// The default instructions of the settings record.
namespace DefaultInstructions {

// The English clean-up instruction of polishing.
QString polisherBaseInstruction();
// The Chinese system instruction for spoken commands on selected text.
QString voiceCommandSystemInstruction();
// The Chinese system instruction of wake-word tasks.
QString taskAgentSystemInstruction();

} // namespace DefaultInstructions
