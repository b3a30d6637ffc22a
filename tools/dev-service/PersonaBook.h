#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace devservice {

// Each user's personas on the dev service: the seven built-in ones, less those the user hid, and
// the user's custom ones. Custom personas get integer ids that are never reused and keep the index
// they were created with; an index identifies one custom persona of its user.
//
// Sensitive content: a name or prompt that contains sensitiveMarker is refused with business code
// sensitiveContentCode and sensitiveRefusalMessage, as the service refuses words it does not
// accept.
class PersonaBook
{
public:
    static constexpr const char *sensitiveMarker = "违禁词";
    static constexpr const char *sensitiveRefusalMessage = "内容包含敏感词，请修改后重试";
    static constexpr int sensitiveContentCode = 650013;
    static constexpr int unknownPersonaCode = 404;
    static constexpr int indexInUseCode = 409;

    // Why the book refused a change: a business code and its message.
    struct Refusal
    {
        int code;
        QString message;
    };

    // What a create or update sets.
    struct Texts
    {
        QString name;
        QString icon;
        QString prompt;
        QString remark;
    };

    struct CustomPersona
    {
        qint64 id = 0;
        qint64 personaIndex = 0;
        Texts texts;
        QString createdAt;
        QString updatedAt;

        // The record as the list and the create answer carry it (camel-case keys).
        QJsonObject toJson() const;
        // The record as the update answer carries it (snake_case keys).
        QJsonObject toSnakeCaseJson() const;
    };

    // What one user has: custom personas, and the keys of the built-in ones hidden.
    struct UserPersonas
    {
        QList<CustomPersona> custom;
        QStringList hiddenKeys;
    };

    enum class BuiltinMember {
        List,   // "builtin": [...]
        Absent, // no "builtin" member
        Null,   // "builtin": null
    };

    // The list answer: {"builtin": [...], "custom": [...]}, shaped by the switches below.
    QJsonObject listAnswer(const QString &userID) const;
    // Refused for sensitive content or an index the user already uses.
    std::variant<CustomPersona, Refusal> create(const QString &userID, qint64 personaIndex, const Texts &texts);
    // Refused for sensitive content or an unknown index.
    std::variant<CustomPersona, Refusal> update(const QString &userID, qint64 personaIndex, const Texts &texts);
    // Refused for an unknown index.
    std::optional<Refusal> remove(const QString &userID, qint64 personaIndex);
    // Hides built-in personas by key and by id (a built-in persona's id is its index); refused
    // when one is not a built-in persona. The answer {"builtinKeys": [...], "builtinIDs": [...]}
    // lists every persona the user has hidden.
    std::variant<QJsonObject, Refusal> hide(const QString &userID, const QStringList &keys, const QList<qint64> &ids);

    // For tests: a custom persona put in place without a request (with any remark), and what
    // the user has.
    CustomPersona add(const QString &userID, qint64 personaIndex, const Texts &texts);
    QList<CustomPersona> customPersonas(const QString &userID) const;
    QStringList hiddenBuiltinKeys(const QString &userID) const;

    // The user's personas as the service keeps them across restarts, and back: fromKeptJson()
    // reads what keptJson() wrote and refuses anything else, restore() puts them in place of the
    // user's.
    QJsonObject keptJson(const QString &userID) const;
    static std::optional<UserPersonas> fromKeptJson(const QJsonValue &personas);
    void restore(const QString &userID, UserPersonas personas);
    // The next custom persona's id, kept too, so that no id comes back after a restart.
    qint64 nextID() const { return m_nextID; }
    void setNextID(qint64 nextID) { m_nextID = nextID; }

    // Switches for tests, shaping the list answer of every user.
    bool answerEmptyList = false; // both lists empty
    BuiltinMember builtinMember = BuiltinMember::List;
    bool customBeforeBuiltin = false; // the built-in records follow the custom ones in "custom"
    bool unsortedIndexes = false;     // custom records in descending index order
    QJsonArray extraBuiltinRecords;   // appended to "builtin" as given
    QJsonArray extraCustomRecords;    // appended to "custom" as given

private:
    QJsonArray builtinRecords(const UserPersonas &user) const;
    QJsonArray customRecords(const UserPersonas &user) const;
    CustomPersona *find(const QString &userID, qint64 personaIndex);

    QHash<QString, UserPersonas> m_users;
    qint64 m_nextID = 1001;
};

} // namespace devservice
