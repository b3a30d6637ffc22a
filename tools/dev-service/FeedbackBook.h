#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <deque>
#include <optional>

namespace devservice {

// The feedback reports the dev service accepted, kept so that tests can read back what a client
// sent, and the answers tests script for the next reports. Used on the service's thread only.
class FeedbackBook
{
public:
    struct Report
    {
        QString userID; // of the bearer token; empty for a report sent signed out
        QJsonObject body;
    };

    // A scripted answer: a business error, or (with no code) data saying "ok": false.
    struct Failure
    {
        std::optional<int> code;
        QString message;
    };

    const QList<Report> &reports() const { return m_reports; }
    // Keeps the report and gives its new id.
    QString accept(Report report);

    // The next report is refused with this business error instead of being kept.
    void failNext(int code, const QString &message) { m_failures.push_back({code, message}); }
    // The next report is answered with "ok": false (and an id) instead of being kept.
    void refuseNext() { m_failures.push_back({std::nullopt, QString()}); }
    // The scripted answer for this report, used up.
    std::optional<Failure> takeFailure();

private:
    QList<Report> m_reports;
    std::deque<Failure> m_failures;
};

} // namespace devservice
