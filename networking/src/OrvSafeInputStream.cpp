#include "orv/OrvSafeInputStream.h"

#include <QBuffer>
#include <QFile>

OrvSafeInputStream::OrvSafeInputStream(Factory createStream)
    : m_createStream(std::move(createStream))
{
}

OrvSafeInputStream::OrvSafeInputStream(const QByteArray &data)
    : m_createStream([data] {
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(data);
        return std::unique_ptr<QIODevice>(std::move(buffer));
    })
{
}

OrvSafeInputStream::OrvSafeInputStream(const QUrl &url)
    : m_createStream([url]() -> std::unique_ptr<QIODevice> {
        if (!url.isLocalFile())
            return std::make_unique<QBuffer>();
        return std::make_unique<QFile>(url.toLocalFile());
    })
{
}

std::unique_ptr<QIODevice> OrvSafeInputStream::createStream() const
{
    return m_createStream();
}
