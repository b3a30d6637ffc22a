#pragma once

#include "dashboard/RodaMessage.h"

#include <QList>
#include <QString>

// One day of the history list; the label is also its identity.
struct MessageSection
{
    QString label;
    QList<RodaMessage> messages;

    friend bool operator==(const MessageSection &, const MessageSection &) = default;
};
