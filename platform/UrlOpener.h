#pragma once

#include <QUrl>

// Opens an address in the program the desktop chooses for it: a web page in the user's browser.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    // False when the desktop found nothing to open it with.
    virtual bool open(const QUrl &url) = 0;
};
