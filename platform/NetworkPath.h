#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// What the machine's network offers at one moment: whether a usable path exists and over which
// interfaces.
struct NetworkPath
{
    enum class Status {
        satisfied,          // connections can be made
        unsatisfied,        // no usable interface
        requiresConnection, // nothing known yet
    };

    enum class InterfaceType {
        wifi,
        wiredEthernet,
        cellular,
        loopback,
        other,
    };

    struct Interface
    {
        QString name; // "eth0", "wlp2s0", "tun0"
        InterfaceType type = InterfaceType::other;

        friend bool operator==(const Interface &, const Interface &) = default;
    };

    Status status = Status::requiresConnection;
    // The interfaces a connection may use now, in the system's order.
    QList<Interface> availableInterfaces;

    bool usesInterfaceType(InterfaceType type) const;

    friend bool operator==(const NetworkPath &, const NetworkPath &) = default;
};

Q_DECLARE_METATYPE(NetworkPath)
