#pragma once

#include "meeting/MeetingContext.h"

#include "core/RodaLogger.h"

#include <QFile>
#include <QString>

#include <memory>

// The local transcript file of one meeting: UTF-8 lines appended as they come, closed by an end
// marker when the meeting ends. The file is opened for appending when the controller is made
// (created when missing), so a transcript that is already there keeps its earlier lines. Write
// failures are logged and the line is lost; after finish() nothing more is written. Main thread.
class MeetingSessionController
{
public:
    // Opens `filePath`; when it cannot be opened, that is logged and every append is dropped.
    MeetingSessionController(QString filePath, MeetingContext context);
    ~MeetingSessionController();

    MeetingSessionController(const MeetingSessionController &) = delete;
    MeetingSessionController &operator=(const MeetingSessionController &) = delete;

    // Writes `line` and a line feed.
    void appendLine(const QString &line);
    // Writes a blank line, "---" and the localized end marker as the last line, then closes the
    // file. A second call does nothing.
    void finish();

    const MeetingContext &context() const { return m_context; }
    const QString &filePath() const { return m_filePath; }
    bool isOpen() const { return m_file != nullptr; }

private:
    MeetingContext m_context;
    RodaLogger m_logger;
    QString m_filePath;
    std::unique_ptr<QFile> m_file; // null once finished, or when the file could not be opened
};
