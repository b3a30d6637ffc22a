#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace devservice {

// The members a JSON request body must have, so that a route refuses any other body: a member
// missing, one it does not know, or one of another JSON type.
struct BodyMember
{
    enum class Type {
        String,
        Integer,
        Number,
        StringArray,
        Object,
        StringMap, // an object whose members are all strings
    };

    QString key;
    Type type;
    bool optional = false;
};

// What is wrong with the body ("missing device_id", "unexpected phone_number", "code is not a
// string"), or nothing when it has exactly these members.
std::optional<QString> bodyMismatch(const QJsonObject &body, const QList<BodyMember> &members);

} // namespace devservice
