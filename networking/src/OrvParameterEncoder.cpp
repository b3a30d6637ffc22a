#include "orv/OrvParameterEncoder.h"

#include "orv/OrvJSONCodingError.h"

#include <QLocale>

namespace {

QByteArray escape(const QString &text)
{
    // Everything but the unreserved characters and "?" and "/" is percent-encoded, so that
    // values holding "&", "=" or "+" reach the server unchanged.
    return QUrl::toPercentEncoding(text, "/?");
}

QString scalarText(const OrvJSONValue &value)
{
    switch (value.kind()) {
    case OrvJSONValue::Kind::String:
        return value.toString();
    case OrvJSONValue::Kind::Int:
        return QString::number(value.toInt());
    case OrvJSONValue::Kind::Double:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case OrvJSONValue::Kind::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return {};
    }
}

void appendComponents(const QString &key, const OrvJSONValue &value, QList<QByteArray> &components)
{
    switch (value.kind()) {
    case OrvJSONValue::Kind::Object: {
        const auto members = value.members();
        for (auto member = members.cbegin(); member != members.cend(); ++member)
            appendComponents(key + QLatin1Char('[') + member.key() + QLatin1Char(']'), member.value(), components);
        return;
    }
    case OrvJSONValue::Kind::Array:
        for (const OrvJSONValue &element : value.elements())
            appendComponents(key + QStringLiteral("[]"), element, components);
        return;
    default:
        components.append(escape(key) + '=' + escape(scalarText(value)));
    }
}

QByteArray formQuery(const OrvJSONValue &parameters)
{
    if (!parameters.isObject())
        throw OrvJSONCodingError::invalidValue(QStringLiteral("URL-encoded form parameters must be a JSON object"));
    QList<QByteArray> components;
    // Dates and bytes as a default JSON encoder writes them; the manager's parameters have
    // already been through the request's encoder and hold none.
    const auto members = OrvJSONValue(parameters.toJsonValue()).members();
    for (auto member = members.cbegin(); member != members.cend(); ++member)
        appendComponents(member.key(), member.value(), components);
    return components.join('&');
}

bool goesIntoQuery(const OrvHTTPMethod &method)
{
    return method == OrvHTTPMethod::get() || method == OrvHTTPMethod::head() || method == OrvHTTPMethod::deleteMethod();
}

} // namespace

OrvParameterEncoder::OrvParameterEncoder(Kind kind, std::shared_ptr<OrvJSONEncoder> jsonEncoder)
    : m_kind(kind)
    , m_jsonEncoder(std::move(jsonEncoder))
{
}

OrvParameterEncoder OrvParameterEncoder::urlEncodedForm()
{
    return {Kind::URLEncodedForm, nullptr};
}

OrvParameterEncoder OrvParameterEncoder::json(std::shared_ptr<OrvJSONEncoder> encoder)
{
    return {Kind::JSON, encoder ? std::move(encoder) : OrvJSONEncoder::make()};
}

void OrvParameterEncoder::encode(OrvURLRequest &request, const OrvJSONValue &parameters) const
{
    if (m_kind == Kind::JSON) {
        request.body = m_jsonEncoder->encode(parameters);
        if (!request.headers.contains(u"Content-Type"))
            request.headers.update(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
        return;
    }
    const QByteArray query = formQuery(parameters);
    if (goesIntoQuery(request.method)) {
        if (query.isEmpty())
            return;
        const QByteArray existing = request.url.query(QUrl::FullyEncoded).toLatin1();
        request.url.setQuery(QString::fromLatin1(existing.isEmpty() ? query : existing + '&' + query));
        return;
    }
    request.body = query;
    if (!request.headers.contains(u"Content-Type"))
        request.headers.update(QStringLiteral("Content-Type"),
                               QStringLiteral("application/x-www-form-urlencoded; charset=utf-8"));
}
