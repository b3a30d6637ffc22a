#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <chrono>
#include <deque>
#include <optional>

namespace devservice {

class DevService;

// One answer of the batch recognition route: a transcript (with the polish and task outcomes
// when given), or a business error; either after a delay.
struct BatchRecognitionAnswer
{
    QString transcriptText;
    std::optional<QString> normalizedText;
    std::optional<QJsonObject> polish; // {"status", "text", "error_code", "error_message"}
    std::optional<QJsonObject> task;
    std::optional<int> businessCode;
    QString businessMessage;
    std::chrono::milliseconds delay{0};

    static BatchRecognitionAnswer transcript(const QString &text);
    static BatchRecognitionAnswer businessError(int code, const QString &message);
    BatchRecognitionAnswer &withDelay(std::chrono::milliseconds value);
};

// What the batch recognition route answers next, scripted by tests. It lives as a child of the
// service, made when the route is installed. Without a scripted answer the route transcribes every
// stored clip as "batch transcript of N bytes".
class BatchRecognitionScript : public QObject
{
    Q_OBJECT

public:
    explicit BatchRecognitionScript(DevService &service);

    // The script of a service whose routes are installed.
    static BatchRecognitionScript &of(DevService &service);

    // Scripted answers are used up in the order given.
    void scriptNext(BatchRecognitionAnswer answer) { m_answers.push_back(std::move(answer)); }
    // The next scripted answer, or the default one for an object of `size` bytes.
    BatchRecognitionAnswer takeNext(qsizetype size);

private:
    std::deque<BatchRecognitionAnswer> m_answers;
};

} // namespace devservice
