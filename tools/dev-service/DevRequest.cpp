#include "tools/dev-service/DevRequest.h"

#include <QJsonDocument>

namespace devservice {

QByteArray DevRequest::header(QByteArrayView name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool DevRequest::hasHeader(QByteArrayView name) const
{
    for (const auto &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QJsonObject DevRequest::jsonBody() const
{
    return QJsonDocument::fromJson(body).object();
}

} // namespace devservice
