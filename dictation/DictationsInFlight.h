#pragma once

#include "dictation/ProcessingRun.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

// The dictations being processed and the retries under way, each with the user it was started
// for. When the coordinator stops (its user signs out, another signs in, the program quits) it
// closes them all: a dictation that has no outcome yet is then kept as an offline copy of its own
// user, before that user's data may be purged, and whatever a closed one still tries to write
// afterwards is dropped, so that nothing of it reaches the next user. Main thread.
class DictationsInFlight
{
public:
    using Ticket = quint64;

    // A run of the processing; its working values as far as they are settled.
    Ticket openRun(const ProcessingRun &run);
    // A retry of a kept recording, under its own request id.
    Ticket openRetry(const QString &requestID, const std::optional<QString> &userID);
    // The run's working values once they are all settled (the instruction comes after a wait).
    void update(Ticket ticket, const ProcessingRun &run);
    // The work has ended; the ticket is forgotten.
    void end(Ticket ticket);

    // Whether the work is still open, and for `userID`.
    bool isOpen(Ticket ticket, const std::optional<QString> &userID) const;
    // Whether a write for the request may go ahead: false when it belongs to work that was closed
    // or that was started for another user than `userID`. Requests of no open work may write.
    bool mayRecord(const QString &requestID, const std::optional<QString> &userID) const;
    // The request's outcome is written: a later close keeps no offline copy of it.
    void markOutcomeRecorded(const QString &requestID);
    // The application that had focus when the request's dictation began, when it is a run.
    std::optional<RunningApplication> targetApplication(const QString &requestID) const;

    // The open runs that have no outcome yet, one per request: what a stop keeps as offline copies
    // before it closes them.
    std::vector<ProcessingRun> runsWithoutOutcome() const;
    // Closes every open work: nothing of it may write any more.
    void closeAll();
    // Whether some run (not a retry) has not ended.
    bool hasRunsInProgress() const;

private:
    struct Entry
    {
        Ticket ticket = 0;
        QString requestID;
        std::optional<QString> userID;
        std::optional<ProcessingRun> run; // absent for a retry
        bool closed = false;
        bool outcomeRecorded = false;
    };

    Ticket open(Entry entry);
    Entry *find(Ticket ticket);
    const Entry *find(Ticket ticket) const;

    std::vector<Entry> m_entries;
    Ticket m_nextTicket = 1;
};
