#pragma once

#include "platform/UrlOpener.h"

#include <QList>

// Remembers the addresses it was asked to open.
class RecordingUrlOpener final : public UrlOpener
{
public:
    bool open(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }

    QList<QUrl> opened;
};
