#include "ui/overlays/MeetingPromptController.h"

MeetingPromptController::MeetingPromptController()
    : m_logger(QStringLiteral("meeting.prompt"))
{
}
