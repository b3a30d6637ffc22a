#include "orv/OrvHTTPHeaders.h"

#include <algorithm>

OrvHTTPHeaders::OrvHTTPHeaders(std::initializer_list<Header> headers)
{
    for (const Header &header : headers)
        update(header.first, header.second);
}

OrvHTTPHeaders OrvHTTPHeaders::fromDictionary(const QHash<QString, QString> &dictionary)
{
    OrvHTTPHeaders headers;
    for (auto entry = dictionary.cbegin(); entry != dictionary.cend(); ++entry)
        headers.update(entry.key(), entry.value());
    return headers;
}

OrvHTTPHeaders OrvHTTPHeaders::fromDictionary(const QMap<QString, QString> &dictionary)
{
    OrvHTTPHeaders headers;
    for (auto entry = dictionary.cbegin(); entry != dictionary.cend(); ++entry)
        headers.update(entry.key(), entry.value());
    return headers;
}

void OrvHTTPHeaders::update(const QString &name, const QString &value)
{
    for (Header &header : m_headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            header = {name, value};
            return;
        }
    }
    m_headers.append({name, value});
}

void OrvHTTPHeaders::remove(QStringView name)
{
    m_headers.removeIf([name](const Header &header) { return header.first.compare(name, Qt::CaseInsensitive) == 0; });
}

std::optional<QString> OrvHTTPHeaders::value(QStringView name) const
{
    const auto found = std::find_if(m_headers.cbegin(), m_headers.cend(), [name](const Header &header) {
        return header.first.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (found == m_headers.cend())
        return std::nullopt;
    return found->second;
}
