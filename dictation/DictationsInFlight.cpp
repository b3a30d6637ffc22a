#include "dictation/DictationsInFlight.h"

#include <QSet>

#include <algorithm>

DictationsInFlight::Ticket DictationsInFlight::openRun(const ProcessingRun &run)
{
    Entry entry;
    entry.requestID = run.requestID();
    entry.userID = run.userID;
    entry.run = run;
    return open(std::move(entry));
}

DictationsInFlight::Ticket DictationsInFlight::openRetry(const QString &requestID, const std::optional<QString> &userID)
{
    Entry entry;
    entry.requestID = requestID;
    entry.userID = userID;
    return open(std::move(entry));
}

DictationsInFlight::Ticket DictationsInFlight::open(Entry entry)
{
    entry.ticket = m_nextTicket++;
    m_entries.push_back(std::move(entry));
    return m_entries.back().ticket;
}

void DictationsInFlight::update(Ticket ticket, const ProcessingRun &run)
{
    if (Entry *entry = find(ticket); entry && entry->run)
        entry->run = run;
}

void DictationsInFlight::end(Ticket ticket)
{
    std::erase_if(m_entries, [ticket](const Entry &entry) { return entry.ticket == ticket; });
}

bool DictationsInFlight::isOpen(Ticket ticket, const std::optional<QString> &userID) const
{
    const Entry *entry = find(ticket);
    return entry && !entry->closed && entry->userID == userID;
}

bool DictationsInFlight::mayRecord(const QString &requestID, const std::optional<QString> &userID) const
{
    return std::none_of(m_entries.cbegin(), m_entries.cend(), [&](const Entry &entry) {
        return entry.requestID == requestID && (entry.closed || entry.userID != userID);
    });
}

void DictationsInFlight::markOutcomeRecorded(const QString &requestID)
{
    for (Entry &entry : m_entries) {
        if (entry.requestID == requestID)
            entry.outcomeRecorded = true;
    }
}

std::optional<RunningApplication> DictationsInFlight::targetApplication(const QString &requestID) const
{
    const auto found = std::find_if(m_entries.cbegin(), m_entries.cend(),
                                    [&](const Entry &entry) { return entry.requestID == requestID && entry.run; });
    if (found == m_entries.cend())
        return std::nullopt;
    return found->run->request.targetApp;
}

std::vector<ProcessingRun> DictationsInFlight::runsWithoutOutcome() const
{
    std::vector<ProcessingRun> runs;
    QSet<QString> requests;
    for (const Entry &entry : m_entries) {
        if (entry.closed || !entry.run || entry.outcomeRecorded || requests.contains(entry.requestID))
            continue;
        requests.insert(entry.requestID);
        runs.push_back(*entry.run);
    }
    return runs;
}

void DictationsInFlight::closeAll()
{
    for (Entry &entry : m_entries)
        entry.closed = true;
}

bool DictationsInFlight::hasRunsInProgress() const
{
    return std::any_of(m_entries.cbegin(), m_entries.cend(), [](const Entry &entry) { return entry.run.has_value(); });
}

DictationsInFlight::Entry *DictationsInFlight::find(Ticket ticket)
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [ticket](const Entry &entry) { return entry.ticket == ticket; });
    return found == m_entries.end() ? nullptr : &*found;
}

const DictationsInFlight::Entry *DictationsInFlight::find(Ticket ticket) const
{
    const auto found = std::find_if(m_entries.cbegin(), m_entries.cend(),
                                    [ticket](const Entry &entry) { return entry.ticket == ticket; });
    return found == m_entries.cend() ? nullptr : &*found;
}
