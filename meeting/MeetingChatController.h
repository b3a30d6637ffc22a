#pragma once

#include "core/RodaLogger.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

class MeetingServiceClient;

// The owner of the meeting chat panel, made once at start-up with the shared service client. The
// panel is not built: its window and the widget hosting the chat view stay empty until something
// shows them. Main thread.
class MeetingChatController : public QObject
{
    Q_OBJECT

public:
    explicit MeetingChatController(MeetingServiceClient &serviceClient, QObject *parent = nullptr);
    ~MeetingChatController() override;

    MeetingServiceClient &serviceClient() const { return m_serviceClient; }
    QWidget *window() const { return m_window; }
    QWidget *hostingController() const { return m_hostingController; }

private:
    MeetingServiceClient &m_serviceClient;
    RodaLogger m_logger;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_hostingController;
};
