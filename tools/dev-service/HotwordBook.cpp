#include "tools/dev-service/HotwordBook.h"

#include "tools/dev-service/KeptJson.h"

#include <QDateTime>
#include <QJsonObject>

#include <algorithm>

namespace devservice {

QString HotwordBook::key(const QString &text)
{
    const QString decomposed = text.trimmed().normalized(QString::NormalizationForm_D);
    QString folded;
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            folded.append(c);
    }
    return folded.toCaseFolded();
}

bool HotwordBook::isSensitive(const QString &text)
{
    return text.contains(QString::fromUtf8(sensitiveMarker));
}

QList<DevHotword> HotwordBook::words(const QString &userID) const
{
    return m_words.value(userID);
}

std::optional<DevHotword> HotwordBook::add(const QString &userID, const QString &text, const std::optional<QString> &id)
{
    QList<DevHotword> &words = m_words[userID];
    const QString wordKey = key(text);
    const bool known = std::any_of(words.cbegin(), words.cend(),
                                   [&](const DevHotword &word) { return key(word.text) == wordKey; });
    if (wordKey.isEmpty() || known || words.size() >= limit)
        return std::nullopt;
    const DevHotword word{id.value_or(QStringLiteral("hw-%1").arg(m_nextID++)), text,
                          double(QDateTime::currentMSecsSinceEpoch())};
    words.append(word);
    return word;
}

HotwordBook::BatchResult HotwordBook::addAll(const QString &userID, const QStringList &texts)
{
    BatchResult result;
    for (const QString &text : texts)
        ++(add(userID, text) ? result.added : result.failed);
    return result;
}

std::optional<DevHotword> HotwordBook::update(const QString &userID, const QString &id, const QString &text)
{
    for (DevHotword &word : m_words[userID]) {
        if (word.id == id) {
            word.text = text;
            word.updatedAt = double(QDateTime::currentMSecsSinceEpoch());
            return word;
        }
    }
    return std::nullopt;
}

bool HotwordBook::remove(const QString &userID, const QString &id)
{
    return m_words[userID].removeIf([&](const DevHotword &word) { return word.id == id; }) > 0;
}

QJsonArray HotwordBook::keptJson(const QString &userID) const
{
    QJsonArray words;
    for (const DevHotword &word : m_words.value(userID))
        words.append(QJsonObject{{QStringLiteral("id"), word.id},
                                 {QStringLiteral("text"), word.text},
                                 {QStringLiteral("updated_at"), word.updatedAt}});
    return words;
}

std::optional<QList<DevHotword>> HotwordBook::fromKeptJson(const QJsonValue &words)
{
    return kept::list(words, [](const QJsonValue &value) -> std::optional<DevHotword> {
        const QJsonObject record = value.toObject();
        const std::optional<QString> id = kept::text(record, "id");
        const std::optional<QString> text = kept::text(record, "text");
        const std::optional<double> updatedAt = kept::number(record, "updated_at");
        if (!id || !text || !updatedAt)
            return std::nullopt;
        return DevHotword{*id, *text, *updatedAt};
    });
}

void HotwordBook::restore(const QString &userID, QList<DevHotword> words)
{
    m_words.insert(userID, std::move(words));
}

std::optional<HotwordBook::Failure> HotwordBook::takeFailure(const QString &id)
{
    if (!m_failures.contains(id))
        return std::nullopt;
    return m_failures.take(id);
}

} // namespace devservice
