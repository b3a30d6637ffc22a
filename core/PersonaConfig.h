#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One persona as stored in the settings: a named polishing style with its instruction and icon.
// Built-in personas use their catalogue key as id; personas from the server carry the server's
// id.
struct PersonaConfig
{
    QString id;
    std::optional<QString> builtinKey;
    std::optional<qint64> personaIndex;
    QString name;
    QString symbolName;
    QString styleInstruction;
    bool isBuiltin = false;
    std::optional<QString> remark;
    std::optional<QString> statusBarSuffix;
    bool allowBuiltinSync = false;

    QJsonObject toJson() const;
    // Absent when a required key is missing or has the wrong type.
    static std::optional<PersonaConfig> fromJson(const QJsonValue &json);

    // The seven built-in personas, with texts in the current application language; built anew
    // on every call.
    static QList<PersonaConfig> builtinPersonas();
    // The id of the catalogue's first persona, the active one of a fresh installation.
    static QString firstBuiltinPersonaID();
    // Whether the persona counts as built-in: by its flag, a non-blank built-in key, or an id
    // of the catalogue.
    bool isBuiltinPersona() const;
    // The id under which the server knows the persona: only a decimal 64-bit integer id of a
    // persona that is not built in.
    std::optional<QString> remotePersonaID() const;

    // Symbol name of each built-in persona by its key.
    static const QHash<QString, QString> &builtinSymbolNames();
    // Icon names the server or editor may give, mapped to the symbol names shown.
    static const QHash<QString, QString> &iconSymbolAliases();

    friend bool operator==(const PersonaConfig &, const PersonaConfig &) = default;
};
