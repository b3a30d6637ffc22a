#include "orv/OrvJSONEncoder.h"

namespace {

QJsonValue convertKeys(const QJsonValue &value)
{
    if (value.isObject()) {
        QJsonObject converted;
        const QJsonObject object = value.toObject();
        for (auto member = object.constBegin(); member != object.constEnd(); ++member)
            converted.insert(OrvJSONEncoder::convertToSnakeCase(member.key()), convertKeys(member.value()));
        return converted;
    }
    if (value.isArray()) {
        QJsonArray converted;
        for (const QJsonValue &element : value.toArray())
            converted.append(convertKeys(element));
        return converted;
    }
    return value;
}

} // namespace

OrvJSONEncoder::OrvJSONEncoder(KeyEncodingStrategy keyEncodingStrategy)
    : m_keyEncodingStrategy(keyEncodingStrategy)
{
}

std::shared_ptr<OrvJSONEncoder> OrvJSONEncoder::make(KeyEncodingStrategy keyEncodingStrategy)
{
    return std::make_shared<OrvJSONEncoder>(keyEncodingStrategy);
}

QJsonValue OrvJSONEncoder::encodeValue(const OrvJSONValue &value) const
{
    if (m_keyEncodingStrategy == KeyEncodingStrategy::ConvertToSnakeCase)
        return convertKeys(value.toJsonValue());
    return value.toJsonValue();
}

QByteArray OrvJSONEncoder::encode(const OrvJSONValue &value) const
{
    return OrvJSONValue(encodeValue(value)).toJsonText();
}

QString OrvJSONEncoder::convertToSnakeCase(const QString &key)
{
    // A new word starts at a capital that follows a small letter or digit ("userId"), and at the
    // last capital of an acronym that a small letter follows ("URLKey" -> "url_key").
    QString result;
    result.reserve(key.size() + 4);
    for (qsizetype i = 0; i < key.size(); ++i) {
        const QChar c = key.at(i);
        if (!c.isUpper()) {
            result.append(c);
            continue;
        }
        const bool afterSmall = i > 0 && (key.at(i - 1).isLower() || key.at(i - 1).isDigit());
        const bool endsAcronym = i > 0 && key.at(i - 1).isUpper() && i + 1 < key.size() && key.at(i + 1).isLower();
        if (afterSmall || endsAcronym)
            result.append(QLatin1Char('_'));
        result.append(c.toLower());
    }
    return result;
}
