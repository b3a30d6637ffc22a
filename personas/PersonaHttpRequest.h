#pragma once

#include "personas/PersonaRequestServicing.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// The client of the service's persona endpoints: each operation sends one request through the
// request layer (domain key "asrApiKey", which adds the user's credentials) and returns the
// decoded answer. Keeps no state.
class PersonaHttpRequest final : public PersonaRequestServicing
{
public:
    static inline const QString listPath = QStringLiteral("/agent-asr/user/personas/v2");
    static inline const QString personasPath = QStringLiteral("/agent-asr/user/personas");
    static inline const QString deleteByIndexPath = QStringLiteral("/agent-asr/user/personas/by-index");
    static inline const QString hiddenPath = QStringLiteral("/agent-asr/user/personas/hidden");

    // The answer of the list request; a missing or null member is an absent list.
    struct PersonaListV2Response
    {
        std::optional<QList<Persona>> builtin;
        std::optional<QList<Persona>> custom;

        // Throws OrvJSONCodingError when the value is not an object, a present member is not a
        // list, or an element is not an object.
        static PersonaListV2Response fromJson(const QJsonValue &json);
    };

    // The body of the hide request. A list is left out when absent; an empty one goes out as [].
    struct HiddenPayload
    {
        std::optional<QStringList> builtinKeys;  // "builtin_keys"
        std::optional<QList<qint64>> builtinIDs; // "builtin_i_ds", the service's spelling

        QJsonObject toJson() const;
    };

    // The answer of the delete request: nothing is read from it.
    struct DeleteResponse
    {
        static DeleteResponse fromJson(const QJsonValue &) { return {}; }
    };

    // The body of the list and delete requests: an empty object.
    struct HTTPEmptyBody
    {
        QJsonObject toJson() const { return {}; }
    };

    // GET listPath.
    QCoro::Task<QList<Persona>> fetchPersonas() override;
    // POST personasPath.
    QCoro::Task<Persona> createPersona(PersonaCreatePayload payload) override;
    // PUT personasPath?persona_type=<the payload's type>&persona_index=<index>; the answer's
    // snake_case keys are read as camel case.
    QCoro::Task<Persona> updatePersona(qint64 personaIndex, PersonaCreatePayload payload) override;
    // DELETE deleteByIndexPath?persona_type=custom&persona_index=<index>.
    QCoro::Task<void> deletePersona(qint64 personaIndex) override;
    // POST hiddenPath.
    QCoro::Task<BuiltinPersonaHiddenResponse> hideBuiltinPersonas(std::optional<QStringList> builtinKeys,
                                                                  std::optional<QList<qint64>> builtinIDs) override;

    // `path` with the query items persona_type and persona_index, percent-encoded.
    static QString indexedPath(const QString &path, const std::optional<QString> &personaType, qint64 personaIndex);
};
