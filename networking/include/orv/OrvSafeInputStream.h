#pragma once

#include "orv/OrvExport.h"

#include <QByteArray>
#include <QIODevice>
#include <QUrl>

#include <functional>
#include <memory>

// A source of input streams that makes a new, unopened stream for every send, so that a repeated
// upload reads its content again from the start. The function must be callable from any thread.
class ORV_EXPORT OrvSafeInputStream
{
public:
    using Factory = std::function<std::unique_ptr<QIODevice>()>;

    explicit OrvSafeInputStream(Factory createStream);
    // Streams over a copy of the bytes.
    explicit OrvSafeInputStream(const QByteArray &data);
    // Streams reading the local file; a URL that names no local file gives empty streams.
    explicit OrvSafeInputStream(const QUrl &url);

    std::unique_ptr<QIODevice> createStream() const;

private:
    Factory m_createStream;
};
