#include "meeting/MeetingChatController.h"

MeetingChatController::MeetingChatController(MeetingServiceClient &serviceClient, QObject *parent)
    : QObject(parent)
    , m_serviceClient(serviceClient)
    , m_logger(QStringLiteral("meeting.chat"))
{
}

MeetingChatController::~MeetingChatController() = default;

#include "moc_MeetingChatController.cpp"
