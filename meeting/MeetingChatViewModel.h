#pragma once

#include "meeting/MeetingChatMessage.h"
#include "meeting/MeetingChatSession.h"

#include "core/RodaLogger.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class MeetingServiceClient;

// The state of one meeting chat: the conversation in order, the text being typed, whether a
// question is being answered and the last failure. Each change is published through its signal,
// and only a real change is. Main thread.
class MeetingChatViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<MeetingChatMessage> messages READ messages WRITE setMessages NOTIFY messagesChanged)
    Q_PROPERTY(QString input READ input WRITE setInput NOTIFY inputChanged)
    Q_PROPERTY(bool isSending READ isSending WRITE setSending NOTIFY isSendingChanged)
    Q_PROPERTY(std::optional<QString> errorMessage READ errorMessage WRITE setErrorMessage NOTIFY errorMessageChanged)

public:
    MeetingChatViewModel(MeetingChatSession session, MeetingServiceClient &serviceClient, RodaLogger logger,
                         QObject *parent = nullptr);
    ~MeetingChatViewModel() override;

    const QList<MeetingChatMessage> &messages() const { return m_messages; }
    void setMessages(const QList<MeetingChatMessage> &messages);
    const QString &input() const { return m_input; }
    void setInput(const QString &input);
    bool isSending() const { return m_isSending; }
    void setSending(bool sending);
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    void setErrorMessage(const std::optional<QString> &message);

    const MeetingChatSession &session() const { return m_session; }
    MeetingServiceClient &serviceClient() const { return m_serviceClient; }

Q_SIGNALS:
    void messagesChanged();
    void inputChanged();
    void isSendingChanged();
    void errorMessageChanged();

private:
    QList<MeetingChatMessage> m_messages;
    QString m_input;
    bool m_isSending = false;
    std::optional<QString> m_errorMessage;
    MeetingChatSession m_session;
    MeetingServiceClient &m_serviceClient;
    RodaLogger m_logger;
};
