#pragma once

#include <QMap>
#include <QString>

class RodaCoordinator;
struct ProcessingRun;

// What the capsule and the failure row of an offline copy say, and what they say instead when the
// recording could not be kept: nothing may then promise a retry.
struct OfflineCopyMessages
{
    QString panel;
    QString history;
    QString panelNotKept;
    QString historyNotKept;
};

// A dictation that could not be recognised because the network was down or the stream was lost:
// its recording is kept in the offline store, a failure row points to it, and a retry payload is
// registered so that the history page can recognise it again later.
class OfflineCopies
{
public:
    explicit OfflineCopies(RodaCoordinator &coordinator);

    // Traces, logs and records the reason, keeps the recording with a failure row and its retry
    // payload, and shows the panel message in the capsule unless a later dictation has taken it
    // over. Leaves the target application and the live text as they are. Never fails: audio that
    // cannot be written still leaves the failure row, without a retry id and with the messages
    // for a recording not kept.
    void persistOfflineRecording(const ProcessingRun &run, const QString &reason, const QString &logStep,
                                 QMap<QString, QString> extra, const OfflineCopyMessages &messages);

private:
    RodaCoordinator &m_coordinator;
};
