#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace devservice {

// One hot word on the dev service.
struct DevHotword
{
    QString id;
    QString text;
    double updatedAt = 0; // milliseconds since 1970
};

// Each user's hot words on the dev service, kept as the service keeps them: ids are strings that
// are never reused, a user has at most `limit` words and no two of one key (trimmed, accents
// removed, case folded). Tests place words, switch the answers' spelling and make single calls
// fail through it. Used on the service's thread only.
class HotwordBook
{
public:
    static constexpr int limit = 500;
    // A text that contains the marker is refused as sensitive content, with this code and message.
    static constexpr const char *sensitiveMarker = "违禁词";
    static constexpr int sensitiveContentCode = 650013;
    static constexpr const char *sensitiveContentMessage = "内容包含敏感信息，请修改后重试";
    // The business code of a call that names an id the user does not have.
    static constexpr int unknownHotwordCode = 404001;

    struct BatchResult
    {
        int added = 0;
        int failed = 0;
    };

    struct Failure
    {
        int code = 0;
        QString message;
    };

    // The user's words, oldest first.
    QList<DevHotword> words(const QString &userID) const;
    // Adds the text with `id` (a new one when absent); nothing when the user's list is full or
    // already has the text's key.
    std::optional<DevHotword> add(const QString &userID, const QString &text, const std::optional<QString> &id = {});
    BatchResult addAll(const QString &userID, const QStringList &texts);
    // The changed word; nothing for an id the user does not have.
    std::optional<DevHotword> update(const QString &userID, const QString &id, const QString &text);
    bool remove(const QString &userID, const QString &id);

    static bool isSensitive(const QString &text);

    // The user's words as the service keeps them across restarts, and back: fromKeptJson() reads
    // what keptJson() wrote and refuses anything else, restore() puts the words in place of the
    // user's.
    QJsonArray keptJson(const QString &userID) const;
    static std::optional<QList<DevHotword>> fromKeptJson(const QJsonValue &words);
    void restore(const QString &userID, QList<DevHotword> words);
    // The number in the next new id, kept too, so that no id comes back after a restart.
    qint64 nextID() const { return m_nextID; }
    void setNextID(qint64 nextID) { m_nextID = nextID; }

    // While set, answers use the snake_case spellings ("used_count", "updated_at", ...).
    bool snakeCase() const { return m_snakeCase; }
    void setSnakeCase(bool snakeCase) { m_snakeCase = snakeCase; }

    // The next change or deletion of `id` is refused with this business error instead.
    void failNextCallFor(const QString &id, Failure failure) { m_failures.insert(id, std::move(failure)); }
    // The failure set for `id`, used up.
    std::optional<Failure> takeFailure(const QString &id);

private:
    static QString key(const QString &text);

    QHash<QString, QList<DevHotword>> m_words;
    QHash<QString, Failure> m_failures;
    qint64 m_nextID = 1;
    bool m_snakeCase = false;
};

} // namespace devservice
