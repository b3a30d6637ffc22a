#pragma once

#include "platform/NetworkPath.h"

#include <QObject>

// Watches the machine's network path. After start() it announces the path each time it
// changes; currentPath() answers at any time (a status of requiresConnection before the first
// look). Lives on the thread that made it.
class NetworkPathMonitor : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void start() = 0;
    // Stops watching for good; no pathUpdated follows.
    virtual void cancel() = 0;
    virtual NetworkPath currentPath() const = 0;

Q_SIGNALS:
    void pathUpdated(const NetworkPath &path);
};
