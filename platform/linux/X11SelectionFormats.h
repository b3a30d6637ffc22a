#pragma once

#include "platform/Pasteboard.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Which of the targets (formats) that the owner of an X selection offers a read asks for, and
// under which MIME type each is kept. The plain text is asked for once, in the best encoding
// offered, and kept as UTF-8 "text/plain"; a picture, which toolkits offer in a dozen formats and
// encode anew for each request, once, as PNG where that is offered; the selection protocol's own
// targets never.
namespace X11SelectionFormats {

struct Wanted
{
    QByteArray target;
    QString type;
    // The data comes in ISO 8859-1 (the STRING target) and is kept as UTF-8.
    bool latin1 = false;

    friend bool operator==(const Wanted &, const Wanted &) = default;
};

// The targets to ask for, in the order offered (the text first).
QList<Wanted> choose(const QList<QByteArray> &offered, Pasteboard::ReadScope scope);

} // namespace X11SelectionFormats
