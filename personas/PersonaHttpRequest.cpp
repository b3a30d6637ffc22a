#include "personas/PersonaHttpRequest.h"

#include "services/AppDomainKey.h"
#include "services/AppNetworkService.h"
#include "services/HTTPAPIRequest.h"
#include "services/JsonMembers.h"

#include "orv/OrvJSONCodingError.h"

#include <QJsonArray>
#include <QUrl>
#include <QUrlQuery>

namespace {

const QString customType = QStringLiteral("custom");

std::optional<QList<Persona>> optionalPersonas(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isArray())
        throw OrvJSONCodingError::typeMismatch(QStringLiteral("\"%1\" is not an array").arg(key));
    QList<Persona> personas;
    for (const QJsonValue &element : value.toArray())
        personas.append(Persona::fromJson(element));
    return personas;
}

HTTPAPIRequest personaRequest(QString path, OrvHTTPMethod method, QJsonObject body, AppJSONDecoderStrategy decoder)
{
    return HTTPAPIRequest(AppDomainKey::asrApiKey, std::move(path), std::move(method), std::move(body), decoder);
}

} // namespace

PersonaHttpRequest::PersonaListV2Response PersonaHttpRequest::PersonaListV2Response::fromJson(const QJsonValue &json)
{
    const QJsonObject object = JsonMembers::object(json, QStringLiteral("persona list"));
    return {optionalPersonas(object, QStringLiteral("builtin")), optionalPersonas(object, QStringLiteral("custom"))};
}

QJsonObject PersonaHttpRequest::HiddenPayload::toJson() const
{
    QJsonObject json;
    if (builtinKeys)
        json.insert(QStringLiteral("builtin_keys"), QJsonArray::fromStringList(*builtinKeys));
    if (builtinIDs) {
        QJsonArray ids;
        for (const qint64 id : *builtinIDs)
            ids.append(id);
        json.insert(QStringLiteral("builtin_i_ds"), ids);
    }
    return json;
}

QString PersonaHttpRequest::indexedPath(const QString &path, const std::optional<QString> &personaType, qint64 personaIndex)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("persona_type"), personaType.value_or(QString()));
    query.addQueryItem(QStringLiteral("persona_index"), QString::number(personaIndex));
    const QString encoded = query.query(QUrl::FullyEncoded);
    return encoded.isEmpty() ? path : path + QLatin1Char('?') + encoded;
}

QCoro::Task<QList<Persona>> PersonaHttpRequest::fetchPersonas()
{
    HTTPAPIRequest request = personaRequest(listPath, OrvHTTPMethod::get(), HTTPEmptyBody().toJson(),
                                            AppJSONDecoderStrategy::useDefaultKeys);
    PersonaListV2Response answer = co_await AppNetworkService::sendRequest<PersonaListV2Response>(std::move(request));
    QList<Persona> personas = answer.builtin.value_or(QList<Persona>());
    personas.append(answer.custom.value_or(QList<Persona>()));
    co_return personas;
}

QCoro::Task<Persona> PersonaHttpRequest::createPersona(PersonaCreatePayload payload)
{
    HTTPAPIRequest request = personaRequest(personasPath, OrvHTTPMethod::post(), payload.toJson(),
                                            AppJSONDecoderStrategy::useDefaultKeys);
    co_return co_await AppNetworkService::sendRequest<Persona>(std::move(request));
}

QCoro::Task<Persona> PersonaHttpRequest::updatePersona(qint64 personaIndex, PersonaCreatePayload payload)
{
    // The service answers this one request with snake_case keys.
    HTTPAPIRequest request = personaRequest(indexedPath(personasPath, payload.personaType, personaIndex), OrvHTTPMethod::put(),
                                            payload.toJson(), AppJSONDecoderStrategy::snakeCase);
    co_return co_await AppNetworkService::sendRequest<Persona>(std::move(request));
}

QCoro::Task<void> PersonaHttpRequest::deletePersona(qint64 personaIndex)
{
    HTTPAPIRequest request = personaRequest(indexedPath(deleteByIndexPath, customType, personaIndex),
                                            OrvHTTPMethod::deleteMethod(), HTTPEmptyBody().toJson(),
                                            AppJSONDecoderStrategy::useDefaultKeys);
    co_await AppNetworkService::sendRequest<DeleteResponse>(std::move(request));
}

QCoro::Task<BuiltinPersonaHiddenResponse> PersonaHttpRequest::hideBuiltinPersonas(std::optional<QStringList> builtinKeys,
                                                                                  std::optional<QList<qint64>> builtinIDs)
{
    const HiddenPayload payload{std::move(builtinKeys), std::move(builtinIDs)};
    HTTPAPIRequest request = personaRequest(hiddenPath, OrvHTTPMethod::post(), payload.toJson(),
                                            AppJSONDecoderStrategy::useDefaultKeys);
    co_return co_await AppNetworkService::sendRequest<BuiltinPersonaHiddenResponse>(std::move(request));
}
