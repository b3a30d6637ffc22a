#include "meeting/MeetingChatViewModel.h"

MeetingChatViewModel::MeetingChatViewModel(MeetingChatSession session, MeetingServiceClient &serviceClient, RodaLogger logger,
                                           QObject *parent)
    : QObject(parent)
    , m_session(std::move(session))
    , m_serviceClient(serviceClient)
    , m_logger(std::move(logger))
{
}

MeetingChatViewModel::~MeetingChatViewModel() = default;

void MeetingChatViewModel::setMessages(const QList<MeetingChatMessage> &messages)
{
    if (m_messages == messages)
        return;
    m_messages = messages;
    Q_EMIT messagesChanged();
}

void MeetingChatViewModel::setInput(const QString &input)
{
    if (m_input == input)
        return;
    m_input = input;
    Q_EMIT inputChanged();
}

void MeetingChatViewModel::setSending(bool sending)
{
    if (m_isSending == sending)
        return;
    m_isSending = sending;
    Q_EMIT isSendingChanged();
}

void MeetingChatViewModel::setErrorMessage(const std::optional<QString> &message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = message;
    Q_EMIT errorMessageChanged();
}

#include "moc_MeetingChatViewModel.cpp"
