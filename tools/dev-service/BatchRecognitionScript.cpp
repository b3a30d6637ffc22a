#include "tools/dev-service/BatchRecognitionScript.h"

#include "tools/dev-service/DevService.h"

namespace devservice {

BatchRecognitionAnswer BatchRecognitionAnswer::transcript(const QString &text)
{
    BatchRecognitionAnswer answer;
    answer.transcriptText = text;
    return answer;
}

BatchRecognitionAnswer BatchRecognitionAnswer::businessError(int code, const QString &message)
{
    BatchRecognitionAnswer answer;
    answer.businessCode = code;
    answer.businessMessage = message;
    return answer;
}

BatchRecognitionAnswer &BatchRecognitionAnswer::withDelay(std::chrono::milliseconds value)
{
    delay = value;
    return *this;
}

BatchRecognitionScript::BatchRecognitionScript(DevService &service)
    : QObject(&service)
{
}

BatchRecognitionScript &BatchRecognitionScript::of(DevService &service)
{
    auto *script = service.findChild<BatchRecognitionScript *>(QString(), Qt::FindDirectChildrenOnly);
    Q_ASSERT(script);
    return *script;
}

BatchRecognitionAnswer BatchRecognitionScript::takeNext(qsizetype size)
{
    if (m_answers.empty())
        return BatchRecognitionAnswer::transcript(QStringLiteral("batch transcript of %1 bytes").arg(size));
    BatchRecognitionAnswer answer = std::move(m_answers.front());
    m_answers.pop_front();
    return answer;
}

} // namespace devservice

#include "moc_BatchRecognitionScript.cpp"
