#include "meeting/MeetingSessionController.h"

#include "core/Localization.h"

MeetingSessionController::MeetingSessionController(QString filePath, MeetingContext context)
    : m_context(std::move(context))
    , m_logger(QStringLiteral("meeting.session"))
    , m_filePath(std::move(filePath))
    , m_file(std::make_unique<QFile>(m_filePath))
{
    // Unbuffered, so that a failing write is reported by the append that made it.
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        m_logger.error(QStringLiteral("Failed to open meeting transcript: ") + m_file->errorString());
        m_file.reset();
    }
}

MeetingSessionController::~MeetingSessionController() = default;

void MeetingSessionController::appendLine(const QString &line)
{
    if (!m_file)
        return;
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    if (m_file->write(bytes) != bytes.size())
        m_logger.error(QStringLiteral("Failed to append meeting transcript: ") + m_file->errorString());
}

void MeetingSessionController::finish()
{
    appendLine(QStringLiteral("\n---\n") + localizedString(QStringLiteral("meeting_session_end_marker")));
    // Closing drops any close error: the handle is released either way.
    m_file.reset();
}
