#pragma once

#include "orv/OrvExport.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <initializer_list>
#include <optional>
#include <utility>

// An ordered list of HTTP header fields. Names are compared without regard to case: updating a
// header whose name is present in another spelling replaces that entry (its name too) in place.
class ORV_EXPORT OrvHTTPHeaders
{
public:
    using Header = std::pair<QString, QString>;

    OrvHTTPHeaders() = default;
    OrvHTTPHeaders(std::initializer_list<Header> headers);
    static OrvHTTPHeaders fromDictionary(const QHash<QString, QString> &dictionary);
    static OrvHTTPHeaders fromDictionary(const QMap<QString, QString> &dictionary);

    // Appends the header, or replaces name and value of the entry with the same name.
    void update(const QString &name, const QString &value);
    void remove(QStringView name);
    std::optional<QString> value(QStringView name) const;
    bool contains(QStringView name) const { return value(name).has_value(); }

    const QList<Header> &list() const { return m_headers; }
    QList<Header>::const_iterator begin() const { return m_headers.cbegin(); }
    QList<Header>::const_iterator end() const { return m_headers.cend(); }
    qsizetype size() const { return m_headers.size(); }
    bool isEmpty() const { return m_headers.isEmpty(); }

    friend bool operator==(const OrvHTTPHeaders &, const OrvHTTPHeaders &) = default;

private:
    QList<Header> m_headers;
};
