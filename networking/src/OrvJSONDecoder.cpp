#include "orv/OrvJSONDecoder.h"

namespace {

QJsonValue convertKeys(const QJsonValue &value)
{
    if (value.isObject()) {
        QJsonObject converted;
        const QJsonObject object = value.toObject();
        for (auto member = object.constBegin(); member != object.constEnd(); ++member)
            converted.insert(OrvJSONDecoder::convertFromSnakeCase(member.key()), convertKeys(member.value()));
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

OrvJSONDecoder::OrvJSONDecoder(KeyDecodingStrategy keyDecodingStrategy)
    : m_keyDecodingStrategy(keyDecodingStrategy)
{
}

std::shared_ptr<OrvJSONDecoder> OrvJSONDecoder::make(KeyDecodingStrategy keyDecodingStrategy)
{
    return std::make_shared<OrvJSONDecoder>(keyDecodingStrategy);
}

QJsonValue OrvJSONDecoder::parse(const QByteArray &text) const
{
    const QJsonValue value = OrvJSONValue::fromJsonText(text).toJsonValue();
    if (m_keyDecodingStrategy == KeyDecodingStrategy::ConvertFromSnakeCase)
        return convertKeys(value);
    return value;
}

QString OrvJSONDecoder::convertFromSnakeCase(const QString &key)
{
    // Leading and trailing underscores stay; the words between are joined, each after the first
    // capitalised ("user_id" -> "userId", "_private_key_" -> "_privateKey_").
    qsizetype first = 0;
    while (first < key.size() && key.at(first) == QLatin1Char('_'))
        ++first;
    if (first == key.size())
        return key;
    qsizetype last = key.size() - 1;
    while (last > first && key.at(last) == QLatin1Char('_'))
        --last;
    const QStringList words = key.mid(first, last - first + 1).split(QLatin1Char('_'), Qt::SkipEmptyParts);
    if (words.size() < 2)
        return key;
    QString result = key.left(first) + words.first();
    for (qsizetype i = 1; i < words.size(); ++i)
        result += words.at(i).left(1).toUpper() + words.at(i).mid(1).toLower();
    return result + key.mid(last + 1);
}
